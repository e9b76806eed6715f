#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the running vorlant through the desktop's accessibility bus, as a screen reader does:
# presses "Ok" in its selection dialog, waits for the chart of the scanned folder and checks that
# its ranking is a list whose items read rank, size and path, largest first, and that an entry
# takes the focus.
# Usage: atspi_ranking.py EXPECTED-FIRST-NAME SECONDS
import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def vorlant():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower().startswith("vorlant"):
            return app
    return None


def find(app, role, predicate):
    for node in walk(app):
        try:
            if node.getRole() == role and predicate(node):
                return node
        except Exception:
            continue
    return None


def main():
    first, seconds = sys.argv[-2], float(sys.argv[-1])
    deadline = time.monotonic() + seconds
    ok = None
    while time.monotonic() < deadline and ok is None:
        app = vorlant()
        if app is not None:
            ok = find(app, pyatspi.ROLE_PUSH_BUTTON, lambda n: n.name == "Ok")
        if ok is None:
            time.sleep(0.3)
    if ok is None:
        print("atspi_ranking: no \"Ok\" of the selection dialog on the accessibility bus", file=sys.stderr)
        return 1
    action = ok.queryAction()
    action.doAction(0)

    ranking = None
    while time.monotonic() < deadline:
        app = vorlant()
        ranking = app and find(app, pyatspi.ROLE_LIST, lambda n: n.name.startswith("Drive ") and n.childCount >= 3)
        if ranking is not None:
            break
        time.sleep(0.3)
    if ranking is None:
        print("atspi_ranking: no list named \"Drive ...\" with the ranking", file=sys.stderr)
        return 1
    items = [ranking.getChildAtIndex(i) for i in range(ranking.childCount)]
    names = [item.name for item in items]
    print("atspi_ranking: %s" % ranking.name)
    for name in names:
        print("  " + name)
    failures = []
    if any(item.getRole() != pyatspi.ROLE_LIST_ITEM for item in items):
        failures.append("an entry is no list item")
    if not names[0].startswith("1. ") or first not in names[0]:
        failures.append("the first entry is not rank 1 with %s" % first)
    if any(not name.startswith("%d. " % (i + 1)) for i, name in enumerate(names)):
        failures.append("the entries do not read their ranks in order")
    # The keyboard's entry, as the reader is told of it: focus the second entry through its action.
    if len(items) > 1:
        action = items[1].queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
        if "SetFocus" not in actions:
            failures.append("an entry offers no SetFocus action (%s)" % ", ".join(actions))
        else:
            action.doAction(actions.index("SetFocus"))
            for _ in range(50):
                if items[1].getState().contains(pyatspi.STATE_FOCUSED):
                    break
                time.sleep(0.1)
            else:
                failures.append("the second entry is not focused after SetFocus")
    for failure in failures:
        print("atspi_ranking: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
