// SPDX-License-Identifier: GPL-3.0-or-later
#include "RtfWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/ReportEngine.h"

namespace {

int Twips(qreal mm)
{
    // Millimetres to twips at 1440 per inch: 210 mm gives 11905.5..., which rounds to 11906.
    return static_cast<int>(std::lround(mm * 1440 / 25.4));
}

QByteArray Number(qint64 n)
{
    return QByteArray::number(n);
}

/// Binary data as hexadecimal lines of 128 digits.
QByteArray Hex(const QByteArray &data)
{
    // Each line of 128 hex digits holds 64 bytes, and the last line may be shorter; empty data
    // gives an empty result.
    QByteArray out;
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128)
        out += hex.mid(i, 128) + '\n';
    return out;
}

} // namespace

QByteArray RtfEscape(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += "\\u" + Number(static_cast<std::int16_t>(u)) + '?';
        }
    }
    return out;
}

namespace {

/// The items of `page` from top to bottom.
std::vector<const TPreparedItem *> ItemsTopDown(const TPreparedPage &page)
{
    // The result holds pointers into page.Items, so the page must outlive it. stable_sort keeps
    // items with equal tops in their original order.
    std::vector<const TPreparedItem *> items;
    for (const TPreparedItem &item : page.Items)
        items.push_back(&item);
    std::stable_sort(items.begin(), items.end(),
        [](const TPreparedItem *a, const TPreparedItem *b) { return a->Bounds.top() < b->Bounds.top(); });
    return items;
}

/// The section settings of `page`: its paper, margins and orientation.
QByteArray SectionOf(const TPreparedPage &page)
{
    // These section-level copies of paper, margins and orientation let each page's section differ
    // from the document defaults.
    const QSizeF paper = page.PaperSize();
    QByteArray rtf = "\\sectd\\sbkpage\\pgwsxn" + Number(Twips(paper.width())) + "\\pghsxn"
        + Number(Twips(paper.height())) + "\\marglsxn" + Number(Twips(page.Margins.left())) + "\\margrsxn"
        + Number(Twips(page.Margins.right())) + "\\margtsxn" + Number(Twips(page.Margins.top())) + "\\margbsxn"
        + Number(Twips(page.Margins.bottom()));
    if (page.Orientation == QPageLayout::Landscape)
        rtf += "\\lndscpsxn";
    return rtf + '\n';
}

/// The paragraphs of one page's items (`items` from top to bottom).
QByteArray PageBody(
    const std::vector<const TPreparedItem *> &items, const QStringList &fonts, const QList<QColor> &colors)
{
    QByteArray rtf;
    qreal bottom = 0; // of the previous item, in millimetres
    for (const TPreparedItem *item : items) {
        // The gap to the previous item becomes space before the paragraph (overlaps give none).
        const qreal gap
            = std::max<qreal>(0, (item->IsPicture ? item->PictureRect().top() : item->Bounds.top()) - bottom);
        rtf += "\\pard\\plain\\sb" + Number(Twips(gap)) + "\\sa0";
        if (item->IsPicture) {
            const QRectF fitted = item->PictureRect();
            // bottom is set before the empty check, so even a picture without pixels pushes the
            // next item down; such a picture becomes an empty paragraph.
            bottom = fitted.bottom();
            const QSize px = item->PixelSize();
            if (px.isEmpty()) {
                rtf += "\\par\n";
                continue;
            }
            const QByteArray goal
                = "\\picwgoal" + Number(Twips(fitted.width())) + "\\pichgoal" + Number(Twips(fitted.height()));
            // The PNG: the picture drawn at about 200 dots per inch of its printed size.
            const QSize pngSize = QSizeF(fitted.width() / 25.4 * 200, fitted.height() / 25.4 * 200).toSize();
            QImage png(pngSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            png.fill(Qt::white);
            {
                QPainter p(&png);
                p.setRenderHint(QPainter::Antialiasing);
                item->DrawPicture(p, QRectF(png.rect()));
            }
            QByteArray pngData;
            QBuffer buffer(&pngData);
            buffer.open(QIODevice::WriteOnly);
            png.save(&buffer, "PNG");
            rtf += "\\qc\\fs2 "; // a tiny font: the line is as high as the picture, no more
            // With an EMF, readers that understand \shppict take the metafile and the others take
            // the \nonshppict PNG; without an EMF only the PNG is written. The metafile's
            // picw/pich come from PixelSize at 96 pixels per inch, so 96 pixels gives 2540. The
            // goal sizes set the printed size in twips in every case.
            if (!item->Emf.IsEmpty()) {
                // picw/pich of a metafile are its size in 0.01 mm
                rtf += "{\\*\\shppict{\\pict\\emfblip\\picw" + Number(std::lround(px.width() * 2540.0 / 96)) + "\\pich"
                    + Number(std::lround(px.height() * 2540.0 / 96)) + goal + '\n' + Hex(item->Emf.Data()) + "}}";
                rtf += "{\\nonshppict{\\pict\\pngblip\\picw" + Number(png.width()) + "\\pich" + Number(png.height())
                    + goal + '\n' + Hex(pngData) + "}}";
            } else {
                rtf += "{\\pict\\pngblip\\picw" + Number(png.width()) + "\\pich" + Number(png.height()) + goal + '\n'
                    + Hex(pngData) + '}';
            }
            rtf += "\\par\n";
            continue;
        }
        // A text item has no height here, so its bottom is estimated as 1.2 times the font's point
        // size in millimetres: a 10 pt font ends about 4.23 mm below the item's top.
        bottom = item->Bounds.top() + item->Font.pointSizeF() * 25.4 / 72 * 1.2;
        const Qt::Alignment h = item->Alignment & Qt::AlignHorizontal_Mask;
        // The first matching flag decides, in the order centre, right, justify; anything else is
        // left-aligned.
        rtf += h & Qt::AlignHCenter ? "\\qc" : h & Qt::AlignRight ? "\\qr" : h & Qt::AlignJustify ? "\\qj" : "\\ql";
        // The font number is the family's place in the table RtfDocument built from every text
        // item. \fs counts half-points, with at least 1 pt, so 10 pt gives \fs20.
        rtf += "\\f" + Number(fonts.indexOf(item->Font.family())) + "\\fs"
            + Number(std::lround(std::max<qreal>(1, item->Font.pointSizeF()) * 2));
        if (item->Font.bold())
            rtf += "\\b";
        if (item->Font.italic())
            rtf += "\\i";
        if (item->Font.underline())
            rtf += "\\ul";
        // Colour numbers start at 1 because entry 0 of the colour table is the empty default.
        // Every text colour was entered by RtfDocument, so indexOf finds it.
        rtf += "\\cf" + Number(colors.indexOf(item->Color) + 1) + ' ' + RtfEscape(item->Text) + "\\par\n";
    }
    return rtf;
}

} // namespace

QByteArray RtfDocument(const TPreparedPage &page)
{
    // Wraps the one page in a single-element vector, so both overloads share the same path.
    return RtfDocument(std::vector<TPreparedPage> { page });
}

QByteArray RtfDocument(const std::vector<TPreparedPage> &pages)
{
    // With no pages, the result is the document of one default-constructed page.
    if (pages.empty())
        return RtfDocument(TPreparedPage());
    const TPreparedPage &page = pages.front();
    const QSizeF paper = page.PaperSize();
    std::vector<std::vector<const TPreparedItem *>> pageItems;
    for (const TPreparedPage &p : pages)
        pageItems.push_back(ItemsTopDown(p));
    // The first page's items supply the document title, and the first page's settings supply the
    // document-wide paper, margins and orientation.
    const std::vector<const TPreparedItem *> &items = pageItems.front();

    // The font and colour tables are gathered from the text items of all pages, in first-seen
    // order, so PageBody's lookups find their entries; pictures add nothing. Without any text the
    // font table still holds one font.
    QStringList fonts;
    QList<QColor> colors;
    for (const auto &onPage : pageItems)
        for (const TPreparedItem *item : onPage) {
            if (item->IsPicture)
                continue;
            if (!fonts.contains(item->Font.family()))
                fonts << item->Font.family();
            if (!colors.contains(item->Color))
                colors << item->Color;
        }
    if (fonts.isEmpty())
        fonts << QStringLiteral("Arial");

    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        rtf += "{\\f" + Number(i) + "\\fswiss\\fcharset0 " + RtfEscape(fonts[i]) + ";}";
    // The leading semicolon makes entry 0 the reader's default colour.
    rtf += "}\n{\\colortbl;";
    for (const QColor &c : colors)
        rtf += "\\red" + Number(c.red()) + "\\green" + Number(c.green()) + "\\blue" + Number(c.blue()) + ';';
    // The title is the first page's topmost text; it is empty when that item is a picture or the
    // page has no items.
    rtf += "}\n{\\info{\\title "
        + RtfEscape(items.empty() || items.front()->IsPicture ? QString() : items.front()->Text)
        + "}{\\doccomm Vorlant}}\n";
    const QByteArray margins = "\\margl" + Number(Twips(page.Margins.left())) + "\\margr"
        + Number(Twips(page.Margins.right())) + "\\margt" + Number(Twips(page.Margins.top())) + "\\margb"
        + Number(Twips(page.Margins.bottom()));
    const bool landscape = page.Orientation == QPageLayout::Landscape;
    rtf += "\\paperw" + Number(Twips(paper.width())) + "\\paperh" + Number(Twips(paper.height())) + margins
        + (landscape ? "\\landscape" : "") + '\n';
    // One section per page: each starts on a page of its own, with its own paper.
    for (size_t i = 0; i < pages.size(); ++i) {
        // Each page after the first is preceded by \sect, which, together with \sbkpage in its
        // section settings, starts a new page.
        if (i > 0)
            rtf += "\\sect\n";
        rtf += SectionOf(pages[i]);
        rtf += PageBody(pageItems[i], fonts, colors);
    }
    rtf += "}\n";
    return rtf;
}
