// SPDX-License-Identifier: GPL-3.0-or-later
// A small RTF reader for tests: checks the group structure, decodes the body text and counts the
// pictures a word processor would show.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct TRtfContent
{
    bool Balanced = false; ///< every group closed, nothing after the outer group
    QString Text; ///< body text; \par and \line as "\n"
    int Pictures = 0; ///< pictures shown (alternatives in \nonshppict not counted)
    QStringList Blips; ///< picture kinds in order, e.g. "emfblip"
    QStringList Words; ///< every control word, in order (without the backslash)
    QByteArray FirstPictureData; ///< the shown first picture, decoded from hex
};

// Returns as soon as the structure breaks (a stray closing brace, a trailing backslash, or text
// after the outer group), leaving Balanced false and keeping whatever was gathered up to that
// point.
inline TRtfContent ReadRtf(const QByteArray &rtf)
{
    TRtfContent out;
    // Each open group carries two flags, and a new group starts as a copy of its parent's, so a
    // skipped destination or picture stays skipped in every group nested inside it.
    struct Group
    {
        bool skip = false;
        bool picture = false;
    };
    // Empty before the outer group opens and again once it closes.
    std::vector<Group> stack;
    int ucSkip = 0;
    bool firstPicture = true;
    // The letters and digits of the current shown picture's data, emptied at each shown \pict.
    QByteArray hex;
    qsizetype i = 0;
    bool done = false;
    auto skipping = [&] { return !stack.empty() && stack.back().skip; };
    while (i < rtf.size()) {
        const char c = rtf[i];
        // Once the outer group has closed, only whitespace may follow; anything else returns with
        // Balanced still false.
        if (done) {
            if (!QChar::fromLatin1(c).isSpace())
                return out; // text after the document
            ++i;
            continue;
        }
        if (c == '{') {
            stack.push_back(stack.empty() ? Group {} : stack.back());
            ++i;
            continue;
        }
        if (c == '}') {
            if (stack.empty())
                return out;
            // Only the first shown picture that has data is kept; later pictures still fill hex
            // but are never stored.
            if (stack.back().picture && firstPicture && !hex.isEmpty()) {
                out.FirstPictureData = QByteArray::fromHex(hex);
                firstPicture = false;
            }
            const bool wasPicture = stack.back().picture;
            stack.pop_back();
            // Closing a group with the picture flag also clears that flag in the enclosing group,
            // so no further hex is gathered there.
            if (wasPicture && !stack.empty())
                stack.back().picture = false;
            if (stack.empty())
                done = true;
            ++i;
            continue;
        }
        if (c == '\\') {
            ++i;
            // A backslash as the last byte ends reading unbalanced.
            if (i >= rtf.size())
                return out;
            const char n = rtf[i];
            if (n == '\\' || n == '{' || n == '}') {
                if (!skipping()) {
                    if (ucSkip > 0)
                        --ucSkip;
                    else
                        out.Text += QLatin1Char(n);
                }
                ++i;
                continue;
            }
            if (n == '\'') {
                // \'xx gives the Latin-1 character with that byte value; i steps over the quote
                // and both digits.
                const QByteArray hh = rtf.mid(i + 1, 2);
                i += 3;
                if (!skipping()) {
                    if (ucSkip > 0)
                        --ucSkip;
                    else
                        out.Text += QString::fromLatin1(QByteArray::fromHex(hh));
                }
                continue;
            }
            // \* marks the current group as an ignorable destination; \shppict can clear this
            // again.
            if (n == '*') {
                ++i;
                if (!stack.empty())
                    stack.back().skip = true;
                continue;
            }
            // A control word is its letters, then an optional sign and digits as its parameter,
            // then one space that belongs to the word.
            qsizetype start = i;
            while (i < rtf.size() && QChar::fromLatin1(rtf[i]).isLetter())
                ++i;
            const QString word = QString::fromLatin1(rtf.mid(start, i - start));
            start = i;
            if (i < rtf.size() && (rtf[i] == '-' || QChar::fromLatin1(rtf[i]).isDigit())) {
                ++i;
                while (i < rtf.size() && QChar::fromLatin1(rtf[i]).isDigit())
                    ++i;
            }
            // With no digits the parameter is 0.
            const int param = rtf.mid(start, i - start).toInt();
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            // No letters means a control symbol; one more character is stepped over and nothing is
            // recorded.
            if (word.isEmpty()) {
                ++i; // a control symbol we do not know
                continue;
            }
            // Recorded even inside skipped groups and outside any group.
            out.Words << word;
            if (stack.empty())
                continue;
            // Undoes the \* in {\*\shppict ...}, so that picture is counted, while {\nonshppict
            // ...} stays skipped below.
            if (word == QLatin1String("shppict"))
                stack.back().skip = false; // the picture a reader that knows it shows
            if (word == QLatin1String("fonttbl") || word == QLatin1String("colortbl") || word == QLatin1String("info")
                || word == QLatin1String("nonshppict"))
                stack.back().skip = true;
            // \pict always makes its group skipped so the hex never becomes text; it counts as a
            // picture only if the group was not already skipped.
            if (word == QLatin1String("pict")) {
                const bool shown = !stack.back().skip;
                stack.back().skip = true;
                if (shown) {
                    ++out.Pictures;
                    stack.back().picture = true;
                    hex.clear();
                }
            }
            // Blip kinds are listed only for shown pictures.
            if (word.endsWith(QLatin1String("blip")) && stack.back().picture)
                out.Blips << word;
            // From here on, words only matter outside skipped groups.
            if (skipping())
                continue;
            if (word == QLatin1String("par") || word == QLatin1String("line"))
                out.Text += QLatin1Char('\n');
            else if (word == QLatin1String("tab"))
                out.Text += QLatin1Char('\t');
            else if (word == QLatin1String("u")) {
                out.Text += QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
                ucSkip = 1;
            }
            continue;
        }
        // Inside a shown picture, letters and digits go to hex; spaces and line breaks are
        // dropped.
        if (!stack.empty() && stack.back().picture) {
            if (QChar::fromLatin1(c).isLetterOrNumber())
                hex += c;
        } else if (c != '\n' && c != '\r' && !skipping()) {
            if (ucSkip > 0)
                --ucSkip;
            else
                out.Text += QLatin1Char(c);
        }
        ++i;
    }
    // A document that never opened a group stays unbalanced.
    out.Balanced = done && stack.empty();
    return out;
}
