// SPDX-License-Identifier: GPL-3.0-or-later
// Chartformun: TChartform, the view of one scanned drive: a bar chart of its largest, oldest,
// newest or stale files (or of the folders that grew, or of groups of identical files) with a legend
// of readable sizes (or dates) and full paths, the share line under it, the actions on a file (open
// it or its folder, copy its path, move it to the trash) or on a group of copies, and the bar sink
// its worker fills.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include "dupes/Duplicates.h"
#include "platform/chart/Series.h"
#include "scan/BarSink.h"
#include "scan/Selection.h"
#include "toolkit/Chart.h"
#include "toolkit/QtForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;
class TFolderPanel;
class TFolderTree;
class QPushButton;
class QUrl;
class TFileObject;

/// TChartform: the chart view. The main window creates one per picked drive (without owner; it
/// frees it), hosts it in the drive's tab and sets its title; the drive's worker fills it as its
/// TBarSink (the bars go to Series1, the range to its left axis) on the GUI thread; the report
/// renders Chart1 (TChart::PaintTo).
///
/// Right-clicking a bar or a legend line offers the actions on its file (ItemMenu). Files moved to
/// the trash stay in the ranking, marked as gone in the legend, and a notice above the chart offers
/// "Read new".
/// While copy groups are shown (ShowCopyGroups), each bar is a group and the right-click offers
/// the group's actions (GroupMenu).
class TChartform : public TQtForm<QWidget>, public TBarSink
{
    Q_DECLARE_TR_FUNCTIONS(TChartform)

public:
    TChartform();
    ~TChartform() override;

    /// The chart, filling the whole form: title "TChart" until the main window sets "Drive ...",
    /// hidden bottom axis, left axis in a manual range with "dd.mm.yyyy" date labels, legend below.
    TChart *Chart1;
    /// Its one bar series: one point per ranked file, every point in its own palette colour.
    TBarSeries *Series1;
    /// Under the chart: the share line of the bars shown (ShareLine), empty until the worker's
    /// figures come.
    QLabel *ShareLabel;
    /// The share line's text, as ShareLabel shows it and the report prints it; empty for none.
    std::string ShareText() const { return FShareText; }

    /// The legend rule: `legendText` arrives as the chart's default text (the value with thousands
    /// separators, a blank, the path) and leaves as the size text of FormatFileSize (or, when the
    /// values are date-times, the point's FormatDateTimeC), a blank, and the point's path as
    /// DisplayName shows it. Only the first blank ends the value; the size is read back from the
    /// digits of the default text. When the sink was told an age's "now" (SetAgeAt), the size is
    /// followed by ", " and the file's AgeText ("2.10 GB, 3 years /srv/old/backup.tar"). When the
    /// record source knows the file and it has other names, OtherNamesNote follows; with
    /// date-times, FutureDateNote marks a file dated in the future. The command line's `text`
    /// format prints the same texts. A file moved to the trash from this view ends in
    /// " (moved to the trash)".
    void Chart1GetLegendText(TChart *sender, int legendStyle, int index, std::string &legendText);

    /// Where the hover and legend texts find the file behind a point; nullptr for none.
    void SetRecordSource(std::function<const TFileObject *(int pointIndex)> source) { FRecordOf = std::move(source); }
    /// The hover text of point `index`: size (FormatFileSize and FormatCount bytes), size on disk,
    /// last change (FormatDateTimeC and FutureDateNote), the path as DisplayName shows it with
    /// OtherNamesNote and the trash mark; the legend line when the point has no record.
    std::string HintText(int index) const;

    /// Opens a folder for the user instead of OpenFolder's desktop default. Double-clicking a bar or
    /// a legend line opens the folder that holds the point's file.
    void SetOnOpenFolder(std::function<void(const std::string &folder)> handler) { FOnOpenFolder = std::move(handler); }
    /// Whether the points' files are this machine's (always, unless set): for a saved scan of
    /// another machine it says no, and opening and moving to the trash are refused with a message
    /// (the menu offers them disabled); copying the path stays.
    void SetFilesHere(std::function<bool()> here) { FFilesHere = std::move(here); }
    /// Whether point `index`'s file is still the one the scan recorded (always, unless set): for a
    /// saved scan, whose files may have changed since, opening the file and moving it to the trash
    /// are offered only while it is, and otherwise refused with a message.
    void SetFileUnchanged(std::function<bool(int index)> unchanged) { FFileUnchanged = std::move(unchanged); }
    /// What OpenFile and OpenFolder hand a local file URL to; true when a program took it. By
    /// default QDesktopServices::openUrl (never a shell).
    void SetUrlOpener(std::function<bool(const QUrl &url)> opener) { FUrlOpener = std::move(opener); }
    /// Called after a file of this view went to the trash (after the legend was marked).
    void SetOnTrashed(std::function<void(const std::string &path)> handler) { FOnTrashed = std::move(handler); }
    /// The "Read new" of the notice shown once a file went to the trash; without a handler the
    /// notice has no button.
    void SetOnReadNew(std::function<void()> handler);
    /// The folder part of point `index`'s path ("/" for a file in the root).
    std::string FolderOf(int index) const;
    /// Point `index`'s full path as bytes (its label); empty for no such point.
    std::string PathOf(int index) const;
    /// Whether point `index`'s file was moved to the trash from this view. The mark follows the
    /// path, so it outlives a re-ranking of the same scan.
    bool Gone(int index) const;

    /// The context menu of point `index`: "Open file", "Open folder", "Copy path" and "Move to
    /// trash…" (the file's own actions are disabled once it is gone); nullptr for no such point.
    /// The caller owns it.
    std::unique_ptr<QMenu> ItemMenu(int index);
    /// Opens the point's file (OpenFile) or the folder holding it (OpenFolder, or the handler set
    /// with SetOnOpenFolder) with the program the desktop assigns. When no program takes it, a
    /// message box names the path; nothing goes to standard error.
    void OpenFile(int index);
    void OpenFolder(int index);
    /// Puts the point's full path on the clipboard as text.
    void CopyPath(int index);
    /// Asks "Move ... to the trash?" naming the file and its size (the record's length, else the
    /// file's current one), and on "Move to trash" hands the file to the desktop's trash
    /// (QFile::moveToTrash); never deletes it. True when it went to the trash: the legend marks it
    /// gone, the notice appears and OnTrashed runs. A refusal of the trash is told in a message box
    /// and changes nothing.
    bool MoveToTrash(int index);
    /// Marks the file at `path` (bytes, as a label holds it) as gone, now and after re-rankings,
    /// and shows the notice: for a file another view of the window moved to the trash.
    void MarkGone(const std::string &path);
    /// The notice above the chart, hidden until a file went to the trash, and its "Read new".
    QWidget *TrashNotice = nullptr;
    QPushButton *ReadNewButton = nullptr;

    /// One bar of a folder ranking ("What grew"): its value (a change in bytes, negative for a
    /// shrink), its finished legend text, and the folder a double-click opens.
    struct TFolderBar
    {
        double Value = 0;
        std::string Legend;
        std::string Folder;
    };
    /// Shows folder bars in place of the file bars, with a fixed value axis from the smallest
    /// value (0 when none is negative) to the largest: the legend and the hover show each bar's
    /// Legend, a double-click opens its Folder. Clear (the next file fill) ends it. `bars` empty:
    /// no bars, and `note` (say, that there is nothing to compare with) in the middle of the chart.
    void ShowFolderBars(const std::vector<TFolderBar> &bars, const std::string &note = {});
    /// Whether folder bars (or copy groups, which are shown as such) are shown.
    bool ShowsFolderBars() const { return FFolderMode; }

    /// Shows `groups` as bars, largest waste first (equal waste keeps the given order), at most
    /// `showCount` + 1 of them (at least one); groups of fewer than two copies are left out. The
    /// legend shows DuplicateLegend, the hover every copy's path, a right-click the group's menu
    /// (GroupMenu), a double-click opens the first copy's folder. The share line is
    /// DuplicateShareLine of all groups (shown or not) against the whole of `whole` (its Total,
    /// Base, Files and InUse). No group left: no bars, no share line and `emptyNote` in the middle of
    /// the chart.
    /// Clear (the next file fill) ends it. The groups' records are not used.
    void ShowCopyGroups(
        std::vector<TDuplicateGroup> groups, int showCount, const TShare &whole, const std::string &emptyNote);
    /// Whether copy groups are shown.
    bool ShowsCopyGroups() const { return FFolderMode && FGroupMode; }
    /// Every group held (shown or not), largest waste first; empty unless ShowsCopyGroups.
    const std::vector<TDuplicateGroup> &CopyGroups() const { return FGroups; }
    /// The context menu of group bar `index`: "Open folder" with one entry per copy, "Copy paths"
    /// (every copy, one per line) and "Move copies to the trash…" (ChooseCopies, then TrashCopies);
    /// nullptr for no such group. The caller owns it.
    std::unique_ptr<QMenu> GroupMenu(int index);
    /// Asks which copies of group `index` go to the trash (every copy but the first ticked at
    /// first; the dialog accepts only while at least one copy is ticked and one is not). The copies
    /// ticked, or none when the user cancelled.
    std::vector<std::string> ChooseCopies(int index);
    /// Moves the copies `chosen` (paths of group `index`; others are ignored) to the trash. Refused
    /// with a message box, nothing moved: when they are all of the group's copies (the last copy of
    /// a group never moves), when the files are not here, or when one of them does not equal the
    /// copy that stays byte for byte (CompareFileBytes, on a thread of its own behind a progress box
    /// that can cancel it; either file unreadable, or both names of one file, refuse too).
    /// Otherwise the confirmation names the copies, the copy that stays and the space freed; on
    /// "Move to trash" each goes to the desktop's trash (one the trash refuses is told and stays).
    /// The copies moved leave the group (a group of one copy leaves the ranking), the bars and the
    /// share line follow without a rescan, and OnTrashed runs for each. The number of copies moved.
    int TrashCopies(int index, const std::vector<std::string> &chosen);
    /// Beside the chart (a splitter between them), the drive's folder tree, types list and treemap
    /// (TFolderPanel); hidden until SetFolderTree gives it a tree.
    QSplitter *Splitter = nullptr;
    TFolderPanel *FolderPanel = nullptr;
    /// Shows `tree` in the folder panel with sizes of `kind` (nullptr or an empty tree: hides the
    /// panel). The tree must outlive the view or the next call.
    void SetFolderTree(const TFolderTree *tree, TSizeKind kind);
    /// Called when the user picks another folder or file type in the panel (or goes "Up", the
    /// button or Backspace anywhere in the view): the owner ranks the files of that scope
    /// (ScopeFilter) anew. The chart's title names the scope (SetTitleScope) before the call.
    void SetOnScope(std::function<void()> handler) { FOnScope = std::move(handler); }
    /// Which files the panel's scope holds (the folder's files and those below it, of the type
    /// picked); empty for the whole drive.
    TRecordFilter ScopeFilter() const;

    /// Shows the progress of a running scan in the middle of the chart; an empty text removes it.
    void SetScanStatus(const std::string &text);

    /// The sink, over Series1: Clear removes every point; AddBar appends a point with the chart's
    /// default colour (its X is the number of points before it); SetDateTime sets the series' flag;
    /// SetAxisRange sets the left axis as the range's Fit says (Growing: Minimum, then Maximum, so a
    /// bound that would cross the other raises EChartException; Fixed: TChartAxis::SetMinMax);
    /// BeginUpdate and EndUpdate bracket Series1's changes, so the chart redraws once per batch.
    /// SetShare shows the share line; SetAgeAt makes the legend add each bar's age. Clear also
    /// removes the share line.
    void Clear() override;
    void AddBar(double value, const std::string &label, const TFileObject &record) override;
    void SetDateTime(bool value) override;
    void SetAxisRange(const TAxisRange &range) override;
    void SetShare(const TShare &share) override;
    void SetAgeAt(std::int64_t now) override { FAgeAt = now; }
    void BeginUpdate() override { Series1->BeginUpdate(); }
    void EndUpdate() override { Series1->EndUpdate(); }

    std::string ClassName() const override { return "TChartform"; }

private:
    void FormCreate(TObject *sender);

    std::function<const TFileObject *(int)> FRecordOf;
    std::function<void(const std::string &)> FOnOpenFolder;
    std::function<bool(const QUrl &)> FUrlOpener;
    std::function<void(const std::string &)> FOnTrashed;
    std::function<void()> FOnReadNew;
    std::function<bool()> FFilesHere;
    std::function<bool(int index)> FFileUnchanged;
    /// FilesHere, then whether point `index`'s file is unchanged; says why not in a message box.
    bool FileHere(int index);
    /// Whether the files are here; when not, says so in a message box.
    bool FilesHere();
    std::set<std::string> FGone; // paths moved to the trash
    QLabel *FNoticeText = nullptr;
    /// Hands `path` to the URL opener; a message box when nothing took it.
    void OpenLocal(const std::string &path);
    /// Opens `folder` through the handler of SetOnOpenFolder, else OpenLocal.
    void OpenFolderPath(const std::string &folder);
    std::int64_t FAgeAt = -1;
    std::vector<std::int64_t> FBarTimes; // each bar's file time, for its age
    std::string FShareText;
    std::vector<TFolderBar> FFolderBars;
    std::function<void()> FOnScope;
    bool FSettingTree = false; // SetFolderTree at work: the panel's changes are not the user's
    std::string FTitleBase; // the title without the scope; empty while no scope is named
    void ScopeChanged();
    bool FFolderMode = false;
    /// Shows the head of `groups` (sorted, none of fewer than two copies) as folder bars with their
    /// share line, or FGroupNote when none is left, and keeps them all.
    void ShowGroupBars(std::vector<TDuplicateGroup> groups);
    std::string GroupHint(int index) const;
    std::vector<TDuplicateGroup> FGroups; // while copy groups are shown: all of them, largest waste first
    bool FGroupMode = false;
    std::size_t FGroupCount = 0; // how many groups the bars show at most
    std::string FGroupNote; // what the chart says when no group is left
    TShare FGroupWhole; // what the groups' share line weighs them against
};
