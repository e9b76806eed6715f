// SPDX-License-Identifier: GPL-3.0-or-later
// TestHistory: TTestHistory, a history database of a test program's own.
#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

/// Points VORLANT_HISTORY_FILE into a temporary folder for the object's lifetime, so that the scans
/// a test's windows record go there and not into the history of the user who runs the tests. One
/// per test program, made before any window: `const TTestHistory TestHistory;` at namespace scope.
struct TTestHistory
{
    QTemporaryDir Folder;
    TTestHistory() { qputenv("VORLANT_HISTORY_FILE", Folder.filePath("history.sqlite").toUtf8()); }
};
