// SPDX-License-Identifier: GPL-3.0-or-later
// Paths: the native path rules (separator, clean-up, folder and file parts, trailing separator,
// absolute folder texts) in one place; the Windows and POSIX clean-ups are callable everywhere.
#pragma once

#include <string>
#include <string_view>

/// The native folder separator: "\" on Windows, "/" elsewhere.
#ifdef _WIN32
constexpr char PathSeparator = '\\';
#else
constexpr char PathSeparator = '/';
#endif

/// True when `c` separates folders in a native path: "\" or "/" on Windows, "/" elsewhere (where
/// "\" is an ordinary file-name character).
bool IsPathSeparator(char c);

/// Path clean-up with the Windows rules, on every platform: a text with neither "\" nor ":", or
/// shorter than 3 characters, stays as it is; otherwise, after the first two characters, every run
/// of separators ("\" or "/", mixed) becomes its last character, one trailing "\" is dropped, and
/// every "/" becomes "\". So "C:\" becomes "C:" and "C:/Windows//system32" "C:\Windows\system32".
std::string CleanWindowsPath(std::string_view path);

/// Path clean-up with the POSIX rules, on every platform: every run of "/" becomes one, and one
/// trailing "/" is dropped unless the result is the root "/" itself. "\" is an ordinary character.
std::string CleanPosixPath(std::string_view path);

/// The clean-up for this platform's paths: CleanWindowsPath on Windows, CleanPosixPath elsewhere.
/// Works only on its argument, so any thread may call it at any time.
std::string CleanPath(std::string_view path);

/// The part of `path` up to and including its last separator (IsPathSeparator; on Windows also the
/// drive's ":"); empty when it has none. "/home/user/file.txt" gives "/home/user/".
std::string ExtractFolder(std::string_view path);

/// The part of `path` after its last separator (as ExtractFolder finds it); all of it when it has
/// none, empty when it ends in one.
std::string ExtractFileName(std::string_view path);

/// `path` with the extension of its file-name part (from its last ".") replaced by `ext`, which
/// brings its own "."; `ext` is appended when the name has none. A "." in a folder name never
/// counts: "/a.b/c" with ".res" gives "/a.b/c.res".
std::string ChangeFileExt(std::string_view path, std::string_view ext);

/// `path` ending in a separator: unchanged when its last character is one (IsPathSeparator),
/// otherwise with PathSeparator appended; the empty text gives PathSeparator alone.
std::string IncludeTrailingSeparator(std::string_view path);

/// `path` with one trailing separator (IsPathSeparator) dropped, if it ends in one; a root folder
/// ("/", "C:\") loses it too.
std::string ExcludeTrailingSeparator(std::string_view path);

/// `path` made absolute against the current folder and cleaned lexically, as the system's
/// file-name expansion does: "." and ".." resolved, runs of separators folded, native separators;
/// a trailing separator stays. Nothing is looked up on disk, so links stay as written. When the
/// system cannot tell the current folder (or `path` is empty), `path` comes back unchanged.
std::string ExpandPath(const std::string &path);

/// The folder text for a path a user gave (a command-line argument, an offered folder):
/// CleanPath(ExpandPath(path)), so absolute, cleaned and without a trailing separator unless it is
/// a root. "/tmp/../home//user/" gives "/home/user".
std::string AbsolutePath(const std::string &path);

/// `path` as the platform compares file names: lower-cased on Windows, whose names compare without
/// case; unchanged elsewhere, where case is part of the name.
std::string FoldPathCase(std::string path);
