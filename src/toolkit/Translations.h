// SPDX-License-Identifier: GPL-3.0-or-later
// Translations: loads the program's translation (and Qt's own) for a locale and hands it to Qt and to the core's
// Translate hook.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

/// The folders searched for vorlant_<language>.qm, in order: the installed location beside the
/// executable (<bin>/../share/vorlant/translations) and the build tree's translations folder (so
/// the program and the tests find them before installation).
QStringList TranslationFolders();

/// Puts the translation for `locale` in force: the first of locale.uiLanguages() that has a
/// vorlant_<language>.qm (de, en) wins, and Qt's own qtbase translation for it joins when the
/// system has one. The C and POSIX locales, and languages without a translation, pick none: then
/// every text stays as the code writes it. Any earlier translation is removed first, so a call with
/// QLocale::c() undoes one. The core's Translate() uses it at once, so the command line may call
/// this without an application object; tr() and QCoreApplication::translate use it when a
/// QCoreApplication exists at the call (so the window calls it right after making its own). GUI
/// thread only, before workers start; widgets made before the call keep their texts.
/// Returns the language picked ("de", "en"), empty when none.
QString InstallTranslations(const QLocale &locale = QLocale::system());
