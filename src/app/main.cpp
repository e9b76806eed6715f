// SPDX-License-Identifier: GPL-3.0-or-later
// Vorlant: shows what fills each drive. With options it works headless; without, it opens the window.
#include "cli/CommandLine.h"
#ifdef VORLANT_HAS_GUI
#include "cli/ReportCommand.h"
#include "toolkit/Translations.h"
#include "ui/WindowMain.h"
#endif

int main(int argc, char **argv)
{
#ifdef VORLANT_HAS_GUI
    // The messages and help of every command line in the user's language (the Windows core build
    // has no translations and keeps the texts as written).
    InstallTranslations();
    if (IsReportCommand(argc, argv))
        return RunReportCommand(argc, argv);
    if (!IsCommandLine(argc, argv))
        return RunWindow(argc, argv);
#endif
    return RunCommandLine(argc, argv);
}
