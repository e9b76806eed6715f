// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMain.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/os/Console.h"
#include "platform/os/Paths.h"
#include "platform/os/Translate.h"
#include "platform/os/UserFolders.h"
#include "scanfile/ScanFileReader.h"
#include "toolkit/QtApplication.h"
#include "toolkit/Translations.h"
#include "ui/mainun.h"

std::vector<std::string> OfferedFolders(int argc, char **argv)
{
    std::vector<std::string> offered;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        if (!optionsEnded && std::strcmp(argv[i], "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // The name's bytes, as the file system has them: a name need not be valid UTF-8.
        std::error_code ec;
        if (!std::filesystem::is_directory(argv[i], ec) && !IsScanFilePath(argv[i]))
            throw std::runtime_error(
                FormatText(Translate("CommandLine", "%1: not a folder or a saved scan (.json)"), { argv[i] }));
        // Absolute, so that labels and "open folder" do not depend on where vorlant was started.
        offered.push_back(AbsolutePath(argv[i]));
    }
    return offered;
}

namespace {

// VORLANT_COLOR_SCHEME=dark or high-contrast: the Fusion style with such a palette, whatever the
// desktop says; for trying and testing the window under schemes this desktop does not have.
void ApplyColourSchemeOverride()
{
    const QByteArray scheme = qgetenv("VORLANT_COLOR_SCHEME");
    if (scheme != "dark" && scheme != "high-contrast")
        return;
    const bool contrast = scheme == "high-contrast";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window = contrast ? QColor(Qt::black) : QColor(0x35, 0x35, 0x35);
    const QColor text = contrast ? QColor(Qt::yellow) : QColor(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, contrast ? QColor(Qt::black) : QColor(0x26, 0x26, 0x26));
    p.setColor(QPalette::AlternateBase, contrast ? QColor(Qt::black) : QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Text, contrast ? QColor(Qt::white) : text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, contrast ? QColor(Qt::cyan) : QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, contrast ? QColor(Qt::cyan) : QColor(0x6c, 0xb4, 0xff));
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(p);
}

} // namespace

int RunWindow(int argc, char **argv)
{
    CatchInterrupts(); // before anything is made that a kill would leave behind
    TRuntimeFolder runtimeFolder; // before Qt starts: no complaint about a missing runtime folder
    TApplication app(argc, argv); // takes Qt's own options out of argc/argv
    TQtApplicationScope services;
    QApplication::setApplicationName(QStringLiteral("Vorlant"));
    InstallTranslations(); // the window's texts, Qt's dialogs and the core's texts in the user's language
    ApplyColourSchemeOverride();

    // Ctrl+C or a kill ends the window at once, as it did before they were caught, but through the
    // returns below, so that the workers stop and the runtime folder goes. Every event loop ends,
    // an open dialog's too.
    QTimer interruptWatch;
    interruptWatch.callOnTimeout(&app, [&app] {
        if (const int signal = InterruptSignal())
            app.exit(128 + signal);
    });
    interruptWatch.start(100);

    // `vorlant PATH...`: offer these folders instead of the drives.
    std::vector<std::string> offered;
    try {
        offered = OfferedFolders(argc, argv);
    } catch (const std::runtime_error &e) {
        TApplication::ShowException(e);
        return 2;
    }

    auto form = std::make_unique<TVorlantMainform>(offered);
    services.Services().SetMainForm(form.get());
    form->show();
    int rc = app.exec();
    services.Services().SetMainForm(nullptr);
    form.reset(); // stops and frees every worker while the application still runs
    return rc;
}
