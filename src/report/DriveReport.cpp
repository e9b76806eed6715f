// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveReport.h"

#include <QCoreApplication>
#include <QPainter>

#include "platform/forms/Application.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/DisplayText.h"
#include "platform/os/UserFolders.h"
#include "scan/filefunction.h"
#include "toolkit/EmfWriter.h"
#include "toolkit/QtApplication.h"
#include "toolkit/ReportEngine.h"

#ifndef VORLANT_VERSION
#define VORLANT_VERSION "0"
#endif

namespace {
std::string &FolderOverride()
{
    static std::string folder;
    return folder;
}

void PaintChart(TEmfDevice &emf, const TChartPaint &paint)
{
    QPainter painter(&emf);
    paint(painter, QRect(QPoint(0, 0), emf.Size()));
    painter.end();
}

TReportPicture *ChartPicture(TReport &report)
{
    return dynamic_cast<TReportPicture *>(report.FindObject(QStringLiteral("Picture1")));
}
} // namespace

QString DriveReportFooter()
{
    return QStringLiteral("Vorlant %1 \u2014 shows what fills each drive \u2014 Copyright \u00A9 2026 The Vorlant "
                          "developers, GPL-3.0-or-later")
        .arg(QStringLiteral(VORLANT_VERSION));
}

void SetDriveReportUnreadable(TReport &report, std::uint64_t folders)
{
    auto *footer = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo2")));
    if (!footer)
        return;
    footer->Text = DriveReportFooter();
    if (folders == 1)
        footer->Text += QStringLiteral(" \u2014 1 folder could not be read");
    else if (folders > 1)
        footer->Text += QStringLiteral(" \u2014 %1 folders could not be read").arg(static_cast<qulonglong>(folders));
}

void SetDriveReportExcluded(TReport &report, std::uint64_t folders, std::uint64_t files)
{
    auto *footer = dynamic_cast<TReportMemo *>(report.FindObject(QStringLiteral("Memo2")));
    if (!footer || (folders == 0 && files == 0))
        return;
    const auto count = [](std::uint64_t n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(static_cast<qulonglong>(n)).arg(QLatin1String(n == 1 ? one : many));
    };
    QStringList parts;
    if (folders != 0)
        parts << count(folders, "folder", "folders");
    if (files != 0)
        parts << count(files, "file", "files");
    footer->Text += QStringLiteral(" \u2014 %1 excluded").arg(parts.join(QStringLiteral(" and ")));
}

void BuildDriveReport(TReport &report)
{
    TReportPage &page = report.Page();
    page.Paper = QPageSize::A4;
    page.Orientation = QPageLayout::Landscape;
    page.Margins = QMarginsF(10, 10, 10, 10);

    TReportMemo *memo1 = page.Add<TReportMemo>(QStringLiteral("Memo1"), QRectF(0, 1, 277, 30));
    memo1->Text = QStringLiteral("Disk Report for Drive [drive]");
    memo1->Font = QFont(QStringLiteral("Arial"));
    memo1->Font.setPointSize(16);
    memo1->Font.setBold(true);
    memo1->Font.setItalic(true);
    memo1->Color = Qt::black;
    memo1->Alignment = Qt::AlignHCenter | Qt::AlignTop;

    page.Add<TReportPicture>(QStringLiteral("Picture1"), QRectF(0, 15, 277, 167));

    TReportMemo *footer = page.Add<TReportMemo>(QStringLiteral("Memo2"), QRectF(0, 184, 277, 6));
    footer->Text = DriveReportFooter();
    footer->Font = QFont(QStringLiteral("Arial"));
    footer->Font.setPointSize(8);
    footer->Color = QColor(96, 96, 96);
    footer->Alignment = Qt::AlignHCenter | Qt::AlignBottom;

    report.AddCategory(QStringLiteral(" New Category1"));
    report.SetVariable(QStringLiteral("drive"), QVariant());
}

std::string PictureFolder(const std::string &programFolder)
{
    // An installed program's folder is not the user's to write, and a shared one is no place for a
    // picture that names the user's files: the picture goes to the user's cache folder instead.
    if (!FolderWritable(programFolder) || !FolderPrivate(programFolder))
        return UserCacheFolder() + PathDelim;
    return programFolder;
}

std::string ReportFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    std::string folder = ExtractPath(Application().ExeName());
    if (folder.empty()) // the system could not tell: Qt's idea of it
        folder = FromQString(QCoreApplication::applicationDirPath()) + PathDelim;
    return PictureFolder(folder);
}

void SetReportFolder(const std::string &folder)
{
    FolderOverride() = folder;
}

std::string TmpEmfPath()
{
    return NormalizePath(ReportFolder() + PathDelim + "tmp.emf");
}

void SaveChartToEmf(const TChartPaint &paint, QSize size, const std::string &fileName)
{
    TEmfDevice emf(size);
    PaintChart(emf, paint);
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
    const std::string file = TmpEmfPath();
    SaveChartToEmf(paint, size, file);
    picture->LoadFromFile(file);
    report.SetVariable(QStringLiteral("drive"), ToQString(DisplayName(driveText)));
}

void DriveReportBeforePrintInMemory(TReport &report, const std::string &driveText, const TChartPaint &paint, QSize size)
{
    auto *picture = ChartPicture(report);
    if (!picture)
        return;
    picture->LoadFromData(ChartToEmf(paint, size), "the chart");
    report.SetVariable(QStringLiteral("drive"), ToQString(driveText));
}

void DriveReportGetValue(const QString &varName, QVariant &value, const std::string &driveText)
{
    if (varName == QLatin1String("drive"))
        value = ToQString(DisplayName(driveText));
}
