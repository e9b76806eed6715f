// SPDX-License-Identifier: GPL-3.0-or-later
// Translate: the hook through which the core's user-visible texts reach the user's language (identity until one is
// installed).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Answers the translation of `text` in `context`, or an empty string when there is none. The Qt
/// application installs one (Translations in the toolkit); the core never sees Qt.
using TTranslator = std::string (*)(const char *context, const char *text);

/// Installs `translator` for every later Translate(); nullptr puts back the identity. Call it before
/// worker threads start (at program start-up or in a test), not while they may translate.
void SetTranslator(TTranslator translator);

/// The text in the user's language: the installed translator's answer, or `text` itself when no
/// translator is installed or it knows no translation. Any thread may call it. The translation
/// tools find the calls by this name (lupdate's alias of translate), so both arguments must be
/// string literals.
std::string Translate(const char *context, const char *text);

/// `pattern` with %1 ... %9 replaced by args[0] ... args[8], in one pass (a replaced text is never
/// searched again); a placeholder without an argument, and any other %, stay as they are. The
/// core's translated texts carry their figures this way, so a translation may reorder them.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

/// Marks a literal for the translation tools without translating it, for texts kept in tables or
/// constants; pass the same context and literal to Translate() where the text is shown.
#define VORLANT_TRANSLATE_NOOP(context, text) text
