// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <string>

#include "platform/forms/Application.h"
#include "platform/os/Translate.h"

#ifndef VORLANT_BUILD_TRANSLATIONS
// With this empty default, TranslationFolders adds no build-tree folder.
#define VORLANT_BUILD_TRANSLATIONS ""
#endif

namespace {

// File-static and owned here: installed into the application object, never freed while it may
// still ask them.
std::unique_ptr<QTranslator> Program;
std::unique_ptr<QTranslator> QtBase;

// This hook is handed to the core. It returns an empty string while no program translation is
// loaded; otherwise it returns the program translator's text for the context as a std::string.
std::string CoreTranslate(const char *context, const char *text)
{
    if (!Program)
        return {};
    return Program->translate(context, text).toStdString();
}

void Remove(std::unique_ptr<QTranslator> &translator)
{
    // The translator is taken out of the application only when an application exists; either way
    // it is then freed, and a null pointer is left as it is.
    if (translator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

} // namespace

QStringList TranslationFolders()
{
    QStringList folders;
    const QString exe = QString::fromStdString(ExecutablePath());
    if (!exe.isEmpty())
        folders << QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/../share/vorlant/translations"));
    if (const QString built = QStringLiteral(VORLANT_BUILD_TRANSLATIONS); !built.isEmpty())
        folders << built;
    return folders;
}

QString InstallTranslations(const QLocale &locale)
{
    // The core hook is cleared first, so the core stops asking Program before Program is freed;
    // both translators are removed after that.
    SetTranslator(nullptr);
    Remove(Program);
    Remove(QtBase);
    // The C locale stops here, leaving no translation in force and returning an empty language.
    if (locale.language() == QLocale::C)
        return {};

    auto program = std::make_unique<QTranslator>();
    bool loaded = false;
    // The first folder where load succeeds wins; load itself tries the locale's UI languages in
    // turn.
    for (const QString &folder : TranslationFolders())
        if ((loaded = program->load(locale, QStringLiteral("vorlant"), QStringLiteral("_"), folder)))
            break;
    // Without a program translation, Qt's own translation is not loaded either.
    if (!loaded)
        return {};
    Program = std::move(program);
    SetTranslator(&CoreTranslate);

    // Qt's own dialogs (file and print dialogs, standard buttons) in the same language, if installed.
    auto qtBase = std::make_unique<QTranslator>();
    if (qtBase->load(
            locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QtBase = std::move(qtBase);

    // Without an application object only the core hook is in place. Qt asks the most recently
    // installed translator first, so Program takes precedence over qtbase.
    if (QCoreApplication::instance()) {
        if (QtBase)
            QCoreApplication::installTranslator(QtBase.get());
        QCoreApplication::installTranslator(Program.get());
    }
    // Only the language part of the loaded file's language is returned: "de_DE" becomes "de".
    return Program->language().section(QLatin1Char('_'), 0, 0);
}
