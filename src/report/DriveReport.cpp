// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveReport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/forms/Application.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/DisplayText.h"
#include "platform/os/UserFolders.h"
#include "scan/Selection.h"
#include "scan/filefunction.h"
#include "toolkit/EmfWriter.h"
#include "toolkit/QtApplication.h"
#include "toolkit/ReportEngine.h"

#ifndef VORLANT_VERSION
// When the build defines no VORLANT_VERSION, the version shown in the footer is "0".
#define VORLANT_VERSION "0"
#endif

namespace {
// Holds the folder set by SetReportFolder. The function-local static is shared by the whole
// process. An empty value means no override, so ReportFolder goes on to the executable's folder.
std::string &FolderOverride()
{
    static std::string folder;
    return folder;
}

// Paints over the whole device, from the origin to emf.Size(). The painter is ended here so that
// painting is finished before a caller reads emf.Data().
void PaintChart(TEmfDevice &emf, const TChartPaint &paint)
{
    QPainter painter(&emf);
    paint(painter, QRect(QPoint(0, 0), emf.Size()));
    painter.end();
}

// The one page `report` prepares, for another report; raises std::runtime_error with the errors.
TPreparedPage PreparedPage(TReport &report)
{
    // The callback replaces the list with each call. After a failed PrepareReport, `errors` holds
    // the last list reported.
    QStringList errors;
    report.SetOnShowErrors([&errors](const QStringList &e) { errors = e; });
    // The errors, joined one per line, become the exception's text.
    if (!report.PrepareReport())
        throw std::runtime_error(FromQString(errors.join(QLatin1Char('\n'))));
    // The page is returned by value, so it outlives the local reports of DriveSummaryPage and
    // DriveTreemapPage.
    return *report.Prepared();
}

TReportPicture *ChartPicture(TReport &report)
{
    // Gives nullptr when there is no "Picture1" or it is not a TReportPicture. The before-print
    // steps check for this. The page builders rely on BuildDriveReport having added it.
    return dynamic_cast<TReportPicture *>(report.FindObject(QStringLiteral("Picture1")));
}
} // namespace

QString DriveReportFooter()
{
    // The translated text takes the version as %1.
    return QCoreApplication::translate("DriveReport",
        "Vorlant %1 — shows what fills each drive — Copyright © 2026 The Vorlant "
        "developers, GPL-3.0-or-later")
        .arg(QStringLiteral(VORLANT_VERSION));
}

void SetDriveReportUnreadable(TReport &report, std::uint64_t folders)
{
    // The footer's text is set anew from DriveReportFooter, so anything appended earlier is
    // dropped. This is why SetDriveReportExcluded must come after this call. For example, folders
    // = 3 gives the footer plus " — 3 folders could not be read". Zero leaves only the footer.
    auto *footer = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo2")));
    if (!footer)
        return;
    footer->Text = DriveReportFooter();
    if (folders == 1)
        footer->Text += QCoreApplication::translate("DriveReport", " — 1 folder could not be read");
    else if (folders > 1)
        footer->Text += QCoreApplication::translate("DriveReport", " — %1 folders could not be read")
                            .arg(static_cast<qulonglong>(folders));
}

void SetDriveReportExcluded(TReport &report, std::uint64_t folders, std::uint64_t files)
{
    auto *footer = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo2")));
    // With both counts at 0 the footer is left exactly as it is.
    if (!footer || (folders == 0 && files == 0))
        return;
    QStringList parts;
    if (folders != 0)
        parts << (folders == 1
                ? QCoreApplication::translate("DriveReport", "1 folder")
                : QCoreApplication::translate("DriveReport", "%1 folders").arg(static_cast<qulonglong>(folders)));
    if (files != 0)
        parts << (files == 1
                ? QCoreApplication::translate("DriveReport", "1 file")
                : QCoreApplication::translate("DriveReport", "%1 files").arg(static_cast<qulonglong>(files)));
    // Here `parts` holds one or two entries, because the all-zero case returned above. For
    // example, folders = 2 and files = 1 append " — 2 folders and 1 file excluded". Folders = 0
    // and files = 4 append " — 4 files excluded".
    footer->Text += parts.size() == 2
        ? QCoreApplication::translate("DriveReport", " — %1 and %2 excluded").arg(parts[0], parts[1])
        : QCoreApplication::translate("DriveReport", " — %1 excluded").arg(parts[0]);
}

void BuildDriveReport(TReport &report)
{
    // A4 landscape is 297 x 210 mm. Margins of 10 mm leave 277 x 190, which is why every object is
    // 277 wide and the footer (184 + 6) ends at the bottom of that area.
    TReportPage &page = report.Page();
    page.Paper = QPageSize::A4;
    page.Orientation = QPageLayout::Landscape;
    page.Margins = QMarginsF(10, 10, 10, 10);

    TReportMemo *memo1 = page.Add<TReportMemo>(QStringLiteral("Memo1"), QRectF(0, 1, 277, 30));
    // The title names the variable "drive" in brackets. Its value is set by the before-print and
    // get-value steps below.
    memo1->Text = QCoreApplication::translate("DriveReport", "Disk Report for Drive [drive]");
    memo1->Font = QFont(QStringLiteral("Arial"));
    memo1->Font.setPointSize(16);
    memo1->Font.setBold(true);
    memo1->Font.setItalic(true);
    memo1->Color = Qt::black;
    memo1->Alignment = Qt::AlignHCenter | Qt::AlignTop;

    // The picture stays empty until a before-print step or a page builder loads the chart into it.
    page.Add<TReportPicture>(QStringLiteral("Picture1"), QRectF(0, 15, 277, 161));

    // The memo has no text until SetDriveReportShare sets the share line.
    TReportMemo *share = page.Add<TReportMemo>(QStringLiteral("Memo3"), QRectF(0, 177, 277, 6));
    share->Font = QFont(QStringLiteral("Arial"));
    share->Font.setPointSize(10);
    share->Color = Qt::black;
    share->Alignment = Qt::AlignHCenter | Qt::AlignTop;

    TReportMemo *footer = page.Add<TReportMemo>(QStringLiteral("Memo2"), QRectF(0, 184, 277, 6));
    footer->Text = DriveReportFooter();
    footer->Font = QFont(QStringLiteral("Arial"));
    footer->Font.setPointSize(8);
    footer->Color = QColor(96, 96, 96);
    footer->Alignment = Qt::AlignHCenter | Qt::AlignBottom;

    report.AddCategory(QStringLiteral(" New Category1"));
    // The variable is declared without a value. DriveReportBeforePrint,
    // DriveReportBeforePrintInMemory and DriveReportGetValue give it one later.
    report.SetVariable(QStringLiteral("drive"), QVariant());
}

void SetDriveReportShare(TReport &report, const std::string &shareLine)
{
    // When there is no "Memo3", or it is not a memo, nothing happens.
    if (auto *share = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo3"))))
        share->Text = ToQString(shareLine);
}

QString DriveSummaryTitle(std::size_t drives)
{
    return QCoreApplication::translate("DriveReport", "Disk Report for %1 Drives").arg(static_cast<qulonglong>(drives));
}

void PaintDriveSummary(QPainter &painter, const QRect &target, const std::vector<TDriveSummary> &drives)
{
    const QColor shownColor(220, 90, 30), usedColor(70, 110, 170), freeColor(215, 215, 215);
    // The painter's state is saved here and restored at the end, so the caller's pen and font are
    // left as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(target, Qt::white);
    QFont font(QStringLiteral("Arial"));
    // The font grows with the target, with at least 10 pixels. For example, a target 668 pixels
    // high gets 668 / 40 = 16 pixels.
    font.setPixelSize(std::max(10, target.height() / 40));
    painter.setFont(font);
    const int line = painter.fontMetrics().height();
    // Everything is inset by one line height on each side.
    const int left = target.left() + line, width = target.width() - 2 * line;

    // The key.
    int x = left;
    const int keyY = target.top() + line / 2;
    const std::pair<QColor, QString> keys[]
        = { { shownColor, QCoreApplication::translate("DriveReport", "Shown files") },
              { usedColor, QCoreApplication::translate("DriveReport", "Other space in use") },
              { freeColor, QCoreApplication::translate("DriveReport", "Free") } };
    // Each key entry is a swatch one line square, followed by its text.
    for (const auto &[color, text] : keys) {
        painter.fillRect(QRect(x, keyY, line, line), color);
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + line + line / 3, keyY, width, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        // The next entry starts after the swatch, a third of a line's gap, the text's width and a
        // gap of two lines.
        x += line + line / 3 + painter.fontMetrics().horizontalAdvance(text) + 2 * line;
    }

    const int top = keyY + 2 * line;
    // Each drive gets an equal share of the height below the key, capped at six lines. For
    // example, 600 pixels below the key and 3 drives give rows of 200 pixels, unless 6 * line is
    // smaller. No drives gives 0, which avoids dividing by zero.
    const int rowHeight
        = drives.empty() ? 0 : std::min(6 * line, (target.bottom() - top) / static_cast<int>(drives.size()));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const TDriveSummary &d = drives[i];
        const int y = top + static_cast<int>(i) * rowHeight;
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, y, width, line), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(ToQString(DisplayName(d.Drive)), Qt::ElideMiddle, width));
        // The bar stands for the volume's size, or for the scanned total when the volume is unknown.
        const double whole = d.SpaceKnown && d.Space.Total > 0
            ? static_cast<double>(d.Space.Total)
            : static_cast<double>(std::max<std::int64_t>(d.Share.Total, 1));
        // Turns bytes into a bar length: their fraction of `whole`, clamped to 0..1, times the
        // width, rounded. For example, 45.10 GB in use of 57.40 GB on a bar 1000 pixels wide gives
        // 0.786, or 786 pixels. `whole` is at least 1, so the division is never by zero.
        const auto widthOf
            = [&](double bytes) { return static_cast<int>(std::lround(std::clamp(bytes / whole, 0.0, 1.0) * width)); };
        // The bar sits below the name line. Its height is the row less four lines, which leaves
        // room for the name and the two lines of figures, with at least 4 pixels.
        const QRect bar(left, y + line + line / 4, width, std::max(4, rowHeight - 4 * line));
        // The fills are layered: free space over the whole bar, then space in use, then the shown
        // files on top. The shown part therefore covers the start of the used part.
        painter.fillRect(bar, freeColor);
        if (d.SpaceKnown)
            painter.fillRect(
                QRect(bar.topLeft(), QSize(widthOf(static_cast<double>(d.Space.InUse)), bar.height())), usedColor);
        painter.fillRect(
            QRect(bar.topLeft(), QSize(widthOf(static_cast<double>(d.Share.ShownBytes)), bar.height())), shownColor);
        // Under the bar: the volume's figures, then the chart's share line.
        std::string figures = d.SpaceKnown
            ? FromQString(QCoreApplication::translate("DriveReport", "%1 in use, %2 free of %3\n")
                              .arg(ToQString(FormatFileSize(d.Space.InUse)), ToQString(FormatFileSize(d.Space.Free)),
                                  ToQString(FormatFileSize(d.Space.Total))))
            : std::string();
        // The share line follows the figures line, which ends in a newline. A known volume thus
        // gets two lines and an unknown one gets only the share line.
        figures += ShareLine(d.Share);
        painter.drawText(
            QRect(left, bar.bottom() + line / 4, width, 2 * line), Qt::AlignLeft | Qt::AlignTop, ToQString(figures));
    }
    painter.restore();
}

TPreparedPage DriveSummaryPage(const std::vector<TDriveSummary> &drives)
{
    // The summary page gets a report and template of its own, separate from any drive's report.
    TReport summary;
    BuildDriveReport(summary);
    auto *title = dynamic_cast<TReportMemo *>(summary.FindObject(QStringLiteral("Memo1")));
    // BuildDriveReport has just added "Memo1" as a TReportMemo, so the cast finds it here.
    title->Text = DriveSummaryTitle(drives.size());
    // The summary chart: the chart's own proportions, and no share line under it.
    SetDriveReportShare(summary, std::string());
    // The chart is painted at 1108 x 668 pixels into enhanced-metafile bytes and loaded into
    // "Picture1" from memory. No file is written.
    ChartPicture(summary)->LoadFromData(
        ChartToEmf([&drives](QPainter &painter, const QRect &target) { PaintDriveSummary(painter, target, drives); },
            QSize(1108, 668)),
        "the summary chart");
    return PreparedPage(summary);
}

QString DriveTreemapTitle(const std::string &folder)
{
    return QCoreApplication::translate("DriveReport", "Treemap of %1").arg(ToQString(DisplayName(folder)));
}

TPreparedPage DriveTreemapPage(const std::string &folder, const QImage &treemap)
{
    TReport page;
    BuildDriveReport(page);
    dynamic_cast<TReportMemo *>(page.FindObject(QStringLiteral("Memo1")))->Text = DriveTreemapTitle(folder);
    SetDriveReportShare(page, std::string());
    // The treemap is encoded as PNG into an in-memory byte array, which "Picture1" then loads as
    // data.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    treemap.save(&buffer, "PNG");
    ChartPicture(page)->LoadFromData(png, "the treemap");
    return PreparedPage(page);
}

std::string PictureFolder(const std::string &programFolder)
{
    // An installed program's folder is not the user's to write, and a shared one is no place for a
    // picture that names the user's files: the picture goes to the user's cache folder instead.
    if (!FolderWritable(programFolder) || !FolderPrivate(programFolder))
        return UserCacheFolder() + PathDelim;
    // The folder is returned unchanged, keeping the trailing separator the caller gave it.
    return programFolder;
}

std::string ReportFolder()
{
    // An override is returned as it stands, without the writable and private tests that
    // PictureFolder makes.
    if (!FolderOverride().empty())
        return FolderOverride();
    std::string folder = ExtractPath(Application().ExeName());
    // When ExtractPath yields nothing, the application directory as Qt reports it is used, with a
    // separator added.
    if (folder.empty()) // the system could not tell: Qt's idea of it
        folder = FromQString(QCoreApplication::applicationDirPath()) + PathDelim;
    return PictureFolder(folder);
}

void SetReportFolder(const std::string &folder)
{
    // Setting an empty string removes the override.
    FolderOverride() = folder;
}

std::string TmpEmfPath()
{
    // ReportFolder already ends in a separator, so the joined path has a doubled one that
    // NormalizePath folds.
    return NormalizePath(ReportFolder() + PathDelim + "tmp.emf");
}

void SaveChartToEmf(const TChartPaint &paint, QSize size, const std::string &fileName)
{
    TEmfDevice emf(size);
    PaintChart(emf, paint);
    // faPrivate is used because the picture's legend names the user's files.
    WriteFileOrRaise(fileName, emf.Data(), TFileAccess::faPrivate); // it names the user's files
}

QByteArray ChartToEmf(const TChartPaint &paint, QSize size)
{
    TEmfDevice emf(size);
    PaintChart(emf, paint);
    return emf.Data();
}

void DriveReportBeforePrint(TReport &report, const std::string &driveText, const TChartPaint &paint, QSize size)
{
    auto *picture = ChartPicture(report);
    if (!picture)
        return;
    // The file is written before LoadFromFile reads it. Each print rewrites the same tmp.emf.
    const std::string file = TmpEmfPath();
    SaveChartToEmf(paint, size, file);
    picture->LoadFromFile(file);
    // Unlike the in-memory variant, the variable gets the drive as DisplayName shows it.
    report.SetVariable(QStringLiteral("drive"), ToQString(DisplayName(driveText)));
}

void DriveReportBeforePrintInMemory(TReport &report, const std::string &driveText, const TChartPaint &paint, QSize size)
{
    auto *picture = ChartPicture(report);
    if (!picture)
        return;
    // The chart goes from ChartToEmf straight into the picture, so no file is created.
    picture->LoadFromData(ChartToEmf(paint, size), "the chart");
    // Here the variable takes `driveText` exactly as passed.
    report.SetVariable(QStringLiteral("drive"), ToQString(driveText));
}

void DriveReportGetValue(const QString &varName, QVariant &value, const std::string &driveText)
{
    // Only the exact, case-sensitive name "drive" sets `value`. Any other name leaves it
    // untouched.
    if (varName == QLatin1String("drive"))
        value = ToQString(DisplayName(driveText));
}
