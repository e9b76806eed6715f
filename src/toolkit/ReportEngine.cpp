// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportEngine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QImageReader>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "toolkit/EmfWriter.h"
#include "toolkit/QtText.h"
#include "toolkit/ReportPreview.h"
#include "toolkit/RtfWriter.h"

namespace {

/// `size` fitted into `frame` keeping its aspect ratio, centred.
QRectF FitCentred(const QSizeF &size, const QRectF &frame)
{
    // An empty size returns the frame itself unchanged.
    if (size.isEmpty())
        return frame;
    // Example: a 200×100 picture in a 50×50 frame scales to 50×25 and is placed 12.5 below the
    // frame's top.
    const QSizeF fitted = size.scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

/// The paper of `page` without margins: the page draws its own.
QPageLayout FullPageLayout(const TPreparedPage &page)
{
    // The margins are zero because Render translates by the page's own margins. Device margins on
    // top of that would shift the content twice.
    return QPageLayout(QPageSize(page.Paper), page.Orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void TReportPicture::LoadFromFile(const std::string &fileName)
{
    QFile file(ToQString(fileName));
    // An unopenable file throws before anything changes, so the previous picture stays.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(FromQString(
            QCoreApplication::translate("TReport", "Datei %1 kann nicht geöffnet werden").arg(ToQString(fileName))));
    LoadFromData(file.readAll(), fileName);
}

void TReportPicture::LoadFromData(const QByteArray &data, const std::string &source)
{
    // An enhanced metafile header carries the signature " EMF" at byte offset 40, so at least 44
    // bytes are needed to hold it. Any other data goes to Qt's image readers.
    if (data.size() >= 44 && data.mid(40, 4) == QByteArray(" EMF")) {
        // The metafile is parsed into a local first, so a parse failure leaves FEmf and FImage
        // untouched. The rethrown message is prefixed with `source`.
        TEmfPicture emf = [&] {
            try {
                return TEmfPicture(data);
            } catch (const std::runtime_error &e) {
                throw std::runtime_error(source + ": " + e.what());
            }
        }();
        // Exactly one of FEmf and FImage holds the picture afterwards; the other is reset.
        FEmf = std::move(emf);
        FImage = QImage();
        return;
    }
    QImage image = QImage::fromData(data);
    if (image.isNull())
        throw std::runtime_error(source + ": no picture this program can read");
    FImage = std::move(image);
    FEmf = TEmfPicture();
}

QSize TPreparedItem::PixelSize() const
{
    // The metafile takes precedence when present, the same rule DrawPicture follows.
    return Emf.IsEmpty() ? Image.size() : Emf.PixelSize();
}

QRectF TPreparedItem::PictureRect() const
{
    return FitCentred(QSizeF(PixelSize()), Bounds);
}

void TPreparedItem::DrawPicture(QPainter &painter, const QRectF &target) const
{
    if (!Emf.IsEmpty())
        Emf.Play(painter, target);
    else if (!Image.isNull())
        painter.drawImage(target, Image);
}

QSizeF TPreparedPage::PaperSize() const
{
    // QPageSize gives portrait dimensions; landscape swaps them. For example, A4 at 210×297 mm
    // becomes 297×210.
    const QSizeF portrait = QPageSize(Paper).size(QPageSize::Millimeter);
    return Orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPageLayout TPreparedPage::Layout() const
{
    return QPageLayout(QPageSize(Paper), Orientation, Margins, QPageLayout::Millimeter);
}

void TPreparedPage::Render(QPainter &painter, const QRectF &paperRect) const
{
    const QSizeF paper = PaperSize();
    // save/restore keep this page's render hints, transforms, font and pen from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Work in units of 0.01 mm from the printable area's corner, so font sizes stay whole numbers.
    // One scale for both directions: a paper of another shape than the page gets the page whole.
    const qreal scale = std::min(paperRect.width() / paper.width(), paperRect.height() / paper.height());
    painter.translate(paperRect.topLeft());
    painter.scale(scale / 100, scale / 100);
    // Margins in millimetres times 100 give hundredths, the unit set up above.
    painter.translate(Margins.left() * 100, Margins.top() * 100);
    auto hundredths
        = [](const QRectF &r) { return QRectF(r.x() * 100, r.y() * 100, r.width() * 100, r.height() * 100); };
    for (const TPreparedItem &item : Items) {
        if (item.IsPicture) {
            item.DrawPicture(painter, hundredths(item.PictureRect()));
            continue;
        }
        QFont font = item.Font;
        // A font sized in pixels is converted to points assuming 96 pixels per inch.
        const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96;
        // One point is 25.4/72 mm. So a 10-point font becomes lround(10 × 2540 / 72) = 353
        // hundredths of a millimetre.
        font.setPixelSize(static_cast<int>(std::lround(points * 2540 / 72)));
        font.setStyleStrategy(QFont::PreferNoShaping); // no ligatures: texts extract as written
        painter.setFont(font);
        painter.setPen(item.Color);
        // Long texts wrap inside their frame rather than run off the page.
        painter.drawText(hundredths(item.Bounds), static_cast<int>(item.Alignment) | Qt::TextWordWrap, item.Text);
    }
    painter.restore();
}

TReport::TReport() = default;
TReport::~TReport() = default;

void TReport::AddCategory(const QString &category)
{
    // A leading blank marks a category, and one already present is not doubled. The category entry
    // carries an invalid QVariant.
    FVariables.emplace_back(category.startsWith(QLatin1Char(' ')) ? category : QLatin1Char(' ') + category, QVariant());
}

void TReport::SetVariable(const QString &name, const QVariant &value)
{
    // The first entry with this exact name gets the value. Otherwise a new entry is appended at
    // the end, after the last category added.
    for (auto &[n, v] : FVariables)
        if (n == name) {
            v = value;
            return;
        }
    FVariables.emplace_back(name, value);
}

bool TReport::HasVariable(const QString &name) const
{
    for (const auto &entry : FVariables)
        if (entry.first == name)
            return true;
    return false;
}

QVariant TReport::Variable(const QString &name) const
{
    for (const auto &[n, v] : FVariables)
        if (n == name)
            return v;
    return {};
}

QStringList TReport::VariableNames() const
{
    QStringList names;
    // Category entries appear here too, with their leading blank.
    for (const auto &entry : FVariables)
        names << entry.first;
    return names;
}

TReportObject *TReport::FindObject(const QString &name) const
{
    // When several names differ only by case, the first in creation order wins.
    for (const auto &object : FPage.Objects())
        if (object->Name().compare(name, Qt::CaseInsensitive) == 0)
            return object.get();
    return nullptr;
}

QString TReport::Evaluate(const QString &text, QStringList &errors) const
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        // Brackets pair left to right without nesting. In "a [b [c] d" the name is "b [c" and " d"
        // follows as text.
        const qsizetype open = text.indexOf(QLatin1Char('['), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        // When no "[" is left, or a "[" has no "]" after it, the rest is copied literally.
        if (open < 0 || close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        // Blanks inside the brackets are trimmed, so "[ Date ]" means the same as "[Date]".
        const QString name = text.mid(open + 1, close - open - 1).trimmed();
        i = close + 1;
        // The engine's own names first, then the get-value event, then the variables. A value is
        // inserted as it is: brackets in it are not evaluated again.
        if (name == QLatin1String("Date")) {
            out += QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
            continue;
        }
        if (name == QLatin1String("Time")) {
            out += QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
            continue;
        }
        // Both page names always give "1", whatever page is being prepared.
        if (name == QLatin1String("Page#") || name == QLatin1String("TotalPages#")) {
            out += QLatin1Char('1');
            continue;
        }
        QVariant value;
        if (FOnGetValue)
            FOnGetValue(name, value);
        if (!value.isValid()) {
            // A name the handler did not answer and no variable holds is reported with the page
            // name. Nothing is inserted for it.
            if (!HasVariable(name) || name.startsWith(QLatin1Char(' '))) {
                errors << QStringLiteral("%1: unknown variable or expression [%2]").arg(FPage.Name(), name);
                continue;
            }
            value = Variable(name);
        }
        // The value is converted with QVariant::toString. A variable holding an invalid value
        // inserts an empty string.
        out += value.toString();
    }
    return out;
}

bool TReport::PrepareReport(bool clearLastReport)
{
    // With false, earlier pages stay and this preparation appends one more.
    if (clearLastReport)
        FPages.clear();
    // Errors are reset on each call, so Errors() reflects only this preparation.
    FErrors.clear();
    TPreparedPage page;
    // Paper, orientation and margins are copied, so later changes to the template do not affect
    // this prepared page.
    page.Paper = FPage.Paper;
    page.Orientation = FPage.Orientation;
    page.Margins = FPage.Margins;
    for (const auto &object : FPage.Objects()) {
        // Each object has its own try. One failing object does not stop the others from being
        // prepared and reporting their own errors.
        try {
            if (FOnBeforePrint)
                FOnBeforePrint(object.get());
            TPreparedItem item;
            item.Bounds = object->Bounds();
            if (const auto *memo = dynamic_cast<const TReportMemo *>(object.get())) {
                QStringList errors;
                item.Text = Evaluate(memo->Text, errors);
                FErrors << errors;
                item.Font = memo->Font;
                item.Color = memo->Color;
                item.Alignment = memo->Alignment;
            } else if (const auto *picture = dynamic_cast<const TReportPicture *>(object.get())) {
                item.IsPicture = true;
                // The picture is copied as it is now, so loading another one later leaves prepared
                // pages unchanged.
                item.Emf = picture->Emf();
                item.Image = picture->Image();
            }
            // An object of neither type still yields an item, with its bounds and no text.
            page.Items.push_back(std::move(item));
        } catch (const std::exception &e) {
            // The same failure for every object (one file, written before each) is reported once.
            const QString message = QString::fromUtf8(e.what());
            // Exception messages are deduplicated here. Messages from Evaluate are appended as
            // they come.
            if (!FErrors.contains(message))
                FErrors << message;
        }
    }
    if (!FErrors.isEmpty()) {
        // The error report is shown before returning. No page is added, and pages prepared earlier
        // remain.
        ShowErrors();
        return false;
    }
    FPages.push_back(std::move(page));
    return true;
}

void TReport::InsertPreparedPage(std::size_t at, TPreparedPage page)
{
    // `at` is clamped to the page count, so a larger index appends. For example, at = 7 with 3
    // pages inserts at position 3.
    FPages.insert(FPages.begin() + static_cast<std::ptrdiff_t>(std::min(at, FPages.size())), std::move(page));
}

QString ErrorReportText(const QStringList &errors)
{
    return QCoreApplication::translate("TReport", "The following error(s) have occured:\n")
        + errors.join(QLatin1Char('\n'));
}

void TReport::ShowErrors() const
{
    // A handler replaces the message box entirely.
    if (FOnShowErrors) {
        FOnShowErrors(FErrors);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("TReport", "Error"), ErrorReportText(FErrors),
        QMessageBox::Ok);
    // The object name lets the box be found by name.
    box.setObjectName(QStringLiteral("ReportErrors"));
    box.exec();
}

void TReport::ShowPreparedReport(QWidget *parent)
{
    if (FPages.empty())
        return;
    TReportPreview preview(*this, parent);
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

void TReport::ExportPdf(const std::string &fileName) const
{
    if (FPages.empty())
        throw std::runtime_error(FromQString(QCoreApplication::translate("TReport", "Nothing prepared to export")));
    // The document is made in memory and written whole by WriteFileOrRaise: QPdfWriter writing
    // into the file itself would leave a torn file and report nothing on a full disk.
    QByteArray pdf;
    {
        // The inner scope destroys the painter, writer and buffer before `pdf` is written to the
        // file.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Vorlant"));
        writer.setTitle(FPages.front().Items.empty() ? QString() : FPages.front().Items.front().Text);
        // 1200 dots per inch gives fine device units for positions and text.
        writer.setResolution(1200);
        writer.setPageLayout(FullPageLayout(FPages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error(CannotCreateMessage(fileName));
        for (size_t i = 0; i < FPages.size(); ++i) {
            if (i > 0) {
                // Each page may have its own paper and orientation, so its layout is set before
                // newPage starts it.
                writer.setPageLayout(FullPageLayout(FPages[i]));
                if (!writer.newPage())
                    throw std::runtime_error(CannotCreateMessage(fileName));
            }
            // The whole device area stands for the paper, because the layout has zero margins.
            FPages[i].Render(painter, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())));
        }
        // A buffer that does not start with the PDF header counts as failure, just like a painter
        // that cannot end.
        if (!painter.end() || !pdf.startsWith("%PDF-"))
            throw std::runtime_error(CannotCreateMessage(fileName));
    }
    WriteFileOrRaise(fileName, pdf);
}

void TReport::ExportRtf(const std::string &fileName) const
{
    if (FPages.empty())
        throw std::runtime_error(FromQString(QCoreApplication::translate("TReport", "Nothing prepared to export")));
    // RtfDocument builds the whole document in memory, so the file is written in one piece as with
    // PDF.
    WriteFileOrRaise(fileName, RtfDocument(FPages));
}

void TReport::ConfigurePrinter(QPrinter &printer) const
{
    if (FPages.empty())
        return;
    printer.setPageLayout(FullPageLayout(FPages.front()));
    // setFullPage puts the coordinate origin at the paper's corner, which matches the zero-margin
    // layout.
    printer.setFullPage(true);
}

bool TReport::Print(QPrinter &printer) const
{
    if (FPages.empty())
        return false;
    // setFullPage is set again in case the printer was not set up by ConfigurePrinter.
    printer.setFullPage(true); // the page draws its own margins
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (size_t i = 0; i < FPages.size(); ++i) {
        // Pages after the first each start a new sheet. A failure stops printing and returns
        // false.
        if (i > 0 && !printer.newPage())
            return false;
        // Each page is fitted to the printer's paper rectangle in device pixels. Unlike ExportPdf,
        // the printer's paper is not changed per page.
        FPages[i].Render(painter, printer.paperRect(QPrinter::DevicePixel));
    }
    // The result of end() reports whether the print job finished.
    return painter.end();
}
