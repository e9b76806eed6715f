// SPDX-License-Identifier: GPL-3.0-or-later
// DriveReport: the one-page report of a drive's chart: its template (frxReport1's page) and the
// steps that fill it, and the summary page (TDriveSummary) of a report for several drives, shared
// by the main window's handlers and the command line.
#pragma once

#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/DiskSpace.h"
#include "scan/BarSink.h"

class QImage;
class QPainter;
class QRect;
class TReport;
struct TPreparedPage;

/// Paints a chart into a target rectangle (the chart view's one paint routine).
using TChartPaint = std::function<void(QPainter &painter, const QRect &target)>;

/// Builds the template on `report` (which must have no objects yet): page "Page1", A4 landscape,
/// margins of 10 mm; "Memo1" at 0, 1 mm, 277 x 30 mm with "Disk Report for Drive [drive]" in
/// Arial 16 pt bold italic black, centred; "Picture1" at 0, 15 mm, 277 x 161 mm, empty; "Memo3"
/// under it at 0, 177 mm, 277 x 6 mm, the share line (empty until SetDriveReportShare), 10 pt; the footer
/// "Memo2" along the bottom of the printable area (program, version, copyright), 8 pt grey,
/// centred; the variable category " New Category1" with the variable "drive", no value.
void BuildDriveReport(TReport &report);

/// The footer text: program name, version and copyright line.
QString DriveReportFooter();

/// Sets the footer "Memo2" to DriveReportFooter() followed, when `folders` is not 0, by how many
/// folders the scan could not read (" — 3 folders could not be read"), so that the reader knows
/// files may be missing from the chart. The caller takes the count from the scan
/// (TDiskThread::UnreadableFolders). Nothing happens when there is no "Memo2" memo.
void SetDriveReportUnreadable(TReport &report, std::uint64_t folders);
/// Appends to the footer how much exclude rules left out (" — 2 folders and 1 file excluded");
/// nothing when both are 0. Call after SetDriveReportUnreadable, which sets the footer anew.
void SetDriveReportExcluded(TReport &report, std::uint64_t folders, std::uint64_t files);

/// Sets the share line "Memo3" under the chart to `shareLine` (TChartform::ShareText). Nothing
/// happens when there is no "Memo3" memo.
void SetDriveReportShare(TReport &report, const std::string &shareLine);

/// One drive of the summary page.
struct TDriveSummary
{
    std::string Drive; ///< the drive text or folder, as scanned
    bool SpaceKnown = false; ///< whether Space holds its volume's figures
    TVolumeSpace Space;
    TShare Share; ///< the share line's figures of its chart
};

/// The title of the summary page: "Disk Report for 3 Drives".
QString DriveSummaryTitle(std::size_t drives);
/// Paints the summary chart into `target`: a key, then one row per drive, each with its name (as
/// DisplayName shows it), a bar of its volume's size split into the shown files, the rest of the
/// space in use and the free space, a line of figures ("45.10 GB in use, 12.30 GB free of
/// 57.40 GB") and its share line (ShareLine); a drive whose volume is unknown has a bar of its
/// scanned total instead.
/// White background, the system's colours.
void PaintDriveSummary(QPainter &painter, const QRect &target, const std::vector<TDriveSummary> &drives);
/// The summary page of a report for several drives, prepared on a template of its own like
/// BuildDriveReport's (A4 landscape; "Memo1" DriveSummaryTitle, "Picture1" the summary chart as an
/// enhanced metafile, "Memo2" the footer), ready to go in front of the drives' pages
/// (TReport::InsertPreparedPage). Raises std::runtime_error with the errors when it cannot be made.
TPreparedPage DriveSummaryPage(const std::vector<TDriveSummary> &drives);

/// The title of a treemap page: "Treemap of /srv/data" (the folder as DisplayName shows it).
QString DriveTreemapTitle(const std::string &folder);
/// A treemap page, on a template of its own like BuildDriveReport's: "Memo1" DriveTreemapTitle of
/// `folder`, "Picture1" `treemap` (best drawn at 1600 x 930 pixels, the picture's proportions),
/// "Memo2" the footer; ready to go behind the drive's page (TReport::InsertPreparedPage). Raises
/// std::runtime_error with the errors when it cannot be made.
TPreparedPage DriveTreemapPage(const std::string &folder, const QImage &treemap);

/// The folder that receives tmp.emf (with its trailing separator): the one set by SetReportFolder,
/// else PictureFolder of the executable's folder.
std::string ReportFolder();
/// `programFolder` (which ends in a separator) when it can be written and is FolderPrivate, else
/// the user's cache folder with a trailing separator: an installed program's folder cannot be
/// written, and a shared one (others may write it) is no place for a picture of the user's files.
std::string PictureFolder(const std::string &programFolder);
/// Tests point the picture file elsewhere (for example below a regular file, where nobody can
/// write); an empty text returns to the executable's folder.
void SetReportFolder(const std::string &folder);
/// ReportFolder() + separator + "tmp.emf", passed through NormalizePath (which folds the doubled
/// separator).
std::string TmpEmfPath();

/// Writes the chart painted by `paint` at `size` pixels (its size on screen) as an enhanced
/// metafile to `fileName`, created or replaced whole by WriteFileOrRaise with mode 0600 (the
/// legend names the user's files; a link there is replaced, not followed). Raises
/// std::runtime_error "Datei <fileName> kann nicht erstellt werden" when it cannot be written.
void SaveChartToEmf(const TChartPaint &paint, QSize size, const std::string &fileName);
/// The chart painted by `paint` at `size` pixels as enhanced-metafile bytes, in memory.
QByteArray ChartToEmf(const TChartPaint &paint, QSize size);

/// The before-print steps, whatever object is being printed: find "Picture1" (none, or not a
/// picture: nothing happens), write the chart to TmpEmfPath(), load that file into Picture1 and set
/// the variable "drive" to `driveText` as DisplayName shows it. Raises what writing or loading
/// raises.
void DriveReportBeforePrint(TReport &report, const std::string &driveText, const TChartPaint &paint, QSize size);
/// The before-print steps of a report made without a window: as DriveReportBeforePrint, but the
/// chart goes into Picture1 from memory (ChartToEmf) and no file is written, so that nothing is
/// left behind whichever way the program ends.
void DriveReportBeforePrintInMemory(
    TReport &report, const std::string &driveText, const TChartPaint &paint, QSize size);

/// The get-value step: for the name "drive" (exact, case-sensitive) `value` becomes `driveText` as
/// DisplayName shows it; any other name leaves `value` untouched.
void DriveReportGetValue(const QString &varName, QVariant &value, const std::string &driveText);
