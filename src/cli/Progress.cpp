// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include "platform/forms/Application.h"
#include "platform/os/Console.h"
#include "scan/diskthreadun.h"

#include <cstdio>

TProgress::TProgress()
    : FEnabled(IsTerminal(stderr))
{
}

void TProgress::Show(const TDiskThread &worker)
{
    if (!FEnabled || TickCount() - FLast < 100)
        return;
    FLast = TickCount();
    std::string folder = Readable(worker.CurrentFolder());
    if (folder.size() > 50)
        folder = "..." + folder.substr(folder.size() - 47);
    std::fprintf(
        stderr, "\r\033[K%llu files, %s", static_cast<unsigned long long>(worker.FilesSoFar()), folder.c_str());
    std::fflush(stderr);
    FShown = true;
}

void TProgress::Clear()
{
    if (FShown)
        std::fprintf(stderr, "\r\033[K");
    FShown = false;
}

void ScanWithProgress(TDiskThread &worker, const std::function<bool()> &interrupted)
{
    bool done = false;
    worker.SetOnDone([&done](TObject *) { done = true; });
    TProgress progress;
    worker.Resume();
    bool stopped = false;
    while (!done) {
        Application().WaitForMessages(50);
        if (!stopped && interrupted && interrupted()) {
            worker.Stop();
            stopped = true;
        }
        progress.Show(worker);
    }
    progress.Clear();
    worker.SetOnDone(nullptr);
}

size_t Utf8Length(const std::string &s, size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 0;
    const auto c1 = static_cast<unsigned char>(s[i + (n > 1 ? 1 : 0)]);
    if ((n == 2 && c < 0xC2) || (n == 3 && c == 0xE0 && c1 < 0xA0) || (n == 3 && c == 0xED && c1 >= 0xA0)
        || (n == 4 && c == 0xF0 && c1 < 0x90) || (n == 4 && (c > 0xF4 || (c == 0xF4 && c1 >= 0x90))))
        return 0;
    return n;
}

std::string Readable(const std::string &s)
{
    std::string out;
    out.reserve(s.size());
    char hex[8];
    const auto plain = [](char b) { return b >= 0x20 && b < 0x7F; }; // signed char or not, 0x80 and up fail
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (plain(s[i])) { // printable ASCII, the usual case, taken as a run
            size_t end = i + 1;
            while (end < s.size() && plain(s[end]))
                ++end;
            out.append(s, i, end - i);
            i = end;
            continue;
        }
        const size_t n = Utf8Length(s, i);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (n == 0 || c < 0x20 || c == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.append(s, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out;
}
