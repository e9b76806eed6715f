#!/usr/bin/env bash
# Starts the real vorlant under Xvfb with the desktop's accessibility bus (AT-SPI, what screen
# readers listen to) on a generated folder, and reads its ranking from outside the process
# (atspi_ranking.py): the chart must be a list of entries named by rank, size and path.
# Usage: tests/e2e/atspi.sh [VORLANT]
# Needs Xvfb, dbus-run-session, at-spi2-core and python3-pyatspi (scripts/deps.sh test); exits 77
# (skipped) without them or when the bus cannot start.
set -euo pipefail

bin=$(realpath "${1:-build/dev/src/app/vorlant}")
here=$(cd "$(dirname "$0")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher
skip() { echo "atspi.sh: skipped: $*" >&2; exit 77; }
# Debian's Python, which has pyatspi, even when another python3 comes first in PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
for tool in Xvfb dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh test)"
done
[ -x "$launcher" ] || skip "at-spi2-core is missing (scripts/deps.sh test)"
"$py" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is missing (scripts/deps.sh test)"
[ -x "$bin" ] || { echo "atspi.sh: no program at $bin" >&2; exit 1; }

if [ -z "${ATSPI_INSIDE:-}" ]; then
    work=$(mktemp -d)
    xvfb_pid=""
    cleanup() {
        local rc=$?
        set +e
        [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
        rm -rf "$work"
        exit "$rc"
    }
    trap cleanup EXIT
    # Five files of clearly different sizes (sparse), one folder deep.
    tree="$work/Ranked"
    mkdir -p "$tree/sub"
    truncate -s 900M "$tree/sub/big.bin"
    for n in 1 2 3 4; do truncate -s "$((n * 10))M" "$tree/file$n.dat"; done
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "atspi.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$work/display")"
    # A session bus of our own, which the accessibility bus launcher joins.
    ATSPI_INSIDE=1 ATSPI_TREE="$tree" ATSPI_WORK="$work" dbus-run-session -- "$0" "$bin" 2> >(grep -v "^dbus-daemon" >&2)
    exit $?
fi

# Inside the session bus.
work=$ATSPI_WORK
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
launcher_pid=$!
app_pid=""
cleanup_inside() {
    local rc=$?
    set +e
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    kill "$launcher_pid" 2>/dev/null && wait "$launcher_pid" 2>/dev/null
    exit "$rc"
}
trap cleanup_inside EXIT
bus=""
for _ in $(seq 100); do
    bus=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null \
        | sed -n 's/^ *string "\(.*\)"$/\1/p') || true
    [ -n "$bus" ] && break
    sleep 0.1
done
[ -n "$bus" ] || skip "the accessibility bus did not start ($(head -c 300 "$work/launcher.log"))"

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin" "$ATSPI_TREE" >"$work/vorlant.log" 2>&1 &
app_pid=$!
if ! "$py" "$here/atspi_ranking.py" "sub/big.bin" 60; then
    echo "atspi.sh: vorlant's output:" >&2
    head -c 2000 "$work/vorlant.log" >&2
    exit 1
fi
