// SPDX-License-Identifier: GPL-3.0-or-later
// mainun: TVorlantMainform, the main window: toolbar, one tab per picked drive with its chart view, and scan control
// (selection, scan start, completion, re-rank, clearing).
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include "platform/forms/Component.h"
#include "project/VProject.h"
#include "scan/ExcludeRules.h"
#include "scan/Fllist.h"
#include "scan/Selection.h"
#include "scanfile/ScanFile.h"
#include "toolkit/BarItems.h"
#include "toolkit/QtForm.h"
#include "toolkit/ReportEngine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TChartform;
class TDiskThread;
struct TDuplicateResult;
struct TDuplicateRun;
class THistoryStore;
struct TDriveChanges;
struct TRecordedScan;
class TFormPanel;
class TWinRestorer;
struct TSelectionLine;

/// Raised by StrToInt for a text that is not a decimal 32-bit integer.
class EConvertInt : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

/// Strict decimal conversion to a 32-bit signed integer (TryReadInteger's decimal form of
/// platform/os/NumberText.h): an optional sign and digits, nothing else. Anything else (empty,
/// letters, blanks, too large) raises EConvertInt with the runtime's text "'<text>' ist kein
/// gültiger Integerwert".
int StrToInt(const std::string &text);

/// The largest files count the window takes: more bars than this are no use on a screen.
constexpr int MaxFilesCount = 100000;
/// The files count of `text`: StrToInt, then a value outside 0 .. MaxFilesCount raises EConvertInt
/// with "'<text>' is out of range: the files count is a whole number from 0 to 100,000" (the
/// number as FormatCount writes it).
int FilesCountOf(const std::string &text);

/// How many recently scanned folders the window remembers.
constexpr size_t MaxRecentFolders = 10;

/// The recent folders after a scan of `picked`: the picked ones first (in their order), then the
/// earlier `recent` ones, leaving out those in `always` (offered anyway), empty ones, those with a
/// line break (a line of the store cannot hold them) and repeats (as NormalizePath cleans them);
/// at most MaxRecentFolders.
std::vector<std::string> UpdatedRecentFolders(const std::vector<std::string> &recent,
    const std::vector<std::string> &picked, const std::vector<std::string> &always);

/// The program's main window. Everything here runs on the GUI thread; workers reach it only
/// through their completion call, which they run synchronously on the GUI thread.
///
/// Line i of the picked drives, tab i and worker i are created together, in line order. The window
/// owns the workers and the chart views it creates (it frees both in ClearScans); the tabs and the
/// form panels on them are Qt children of the tab control.
///
/// Creation: the constructor builds the widgets and components, sets FormCreate as the create
/// handler and calls FinishCreate() (Loaded on every component, then the create event). Components
/// that attach themselves to the form's create and close events (the window state store, the
/// version component) are created in the constructor before FinishCreate().
class TVorlantMainform : public TQtForm<QMainWindow>
{
    Q_DECLARE_TR_FUNCTIONS(TVorlantMainform)

public:
    /// `offered`: folders to offer, ticked, in the selection instead of the machine's fixed drives
    /// (the command line's `vorlant PATH...`, and tests); empty offers the drives.
    explicit TVorlantMainform(std::vector<std::string> offered = {});
    /// Runs FormDestroy: stops and frees every worker (waiting while serving their calls), frees the
    /// chart views and the status window.
    ~TVorlantMainform() override;

    // Toolbar, tabs and timers under their design names.
    QToolBar *dxBarManager1;
    TBarButton *brnreadNew;
    TBarButton *btnprint;
    TBarEdit *dxBarEdit1;
    TBarCombo *dxBarCombo1;
    /// "Older than (days):": the age from which "Stale files" counts a file, in days (0 and more;
    /// anything else reads as 365); Enter re-ranks. Shown while "Show: " shows "Stale files" only.
    /// Kept in the store like the files count.
    TBarEdit *dxBarEdit2;
    /// "Size: ": which size ranks "Greatest files" and gives its bars, "Length" (item 0) or
    /// "On disk" (item 1); kept in the store like the files count.
    TBarCombo *dxBarCombo2;
    TBarButton *dxBarButton2;
    TBarGroup *dxBarGroup1;
    QTabWidget *Page95Control1;
    QTimer *starttimer; ///< 300 ms after the first activation: the selection
    QTimer *Timer1; ///< 200 ms after a non-empty selection: the scan start
    QTimer *resortTimer; ///< 100 ms after a change of "Show: " or "Size: ", or Enter in "Files count:": the re-rank
    /// The version component, created from the window's stored description (owned by the form).
    TProject *Project1 = nullptr;
    /// The window state store, from the stored description (INI file next to the program): it
    /// restores geometry and the files count before FormCreate and saves them at every close.
    TWinRestorer *wr = nullptr;

    // Event handlers.
    void FormCreate(TObject *sender);
    /// The store's component-value events (mainun_store.cpp): "Files count:" (dxBarEdit1) is read
    /// from / written to section "Options", ident "Filecount", as text (a stored text that is no
    /// number is shown as it is; the scan start refuses it); "Size: " (dxBarCombo2) to ident "Size"
    /// as "length" or "disk" (anything else reads as "length"); "Older than (days):" (dxBarEdit2) to
    /// ident "StaleDays" as a number (one that is no number reads as 365). All return false, so the store
    /// itself handles none of the window's controls.
    bool wrReadComponentValue(TObject *sender, TComponent *component, std::string &section, std::string ident);
    bool wrSaveComponentValue(TObject *sender, TComponent *component, std::string &section, std::string ident);
    /// First activation only: enables starttimer.
    void FormActivate();
    void FormDestroy();
    void starttimerTimer();
    /// The scan start: one tab, chart view and worker per picked drive, all scanning at once, with
    /// the status window showing "Checking Drive <drives>. Please stay patient..". A files count
    /// that is not a number is refused (EConvertInt) before anything is created; the toolbar is
    /// then enabled so that it can be corrected and "Read new" pressed.
    void Timer1Timer();
    /// Re-ranks every finished drive to "Show: ", "Size: " and "Files count:" without scanning,
    /// under the hourglass cursor. A files count that is not a number is refused before any drive
    /// changes.
    void resortTimerTimer();
    void brnreadNewClick();
    void dxBarButton2Click();
    void dxBarCombo1Change();
    /// "Size: " changed: schedules the re-rank, as "Show: " does.
    void dxBarCombo2Change();
    /// Key filter of "Files count:" (virtual key code): Enter schedules the re-rank and passes;
    /// every key outside the main keyboard's digits 48..57 is swallowed (set to 0). In front of it,
    /// a typed character that is swallowed, and Enter on a text that is no files count
    /// (FilesCountOf), show FilesCountHint under the box instead; such an Enter re-ranks nothing.
    void dxBarEdit1KeyDown(std::uint16_t &key);
    /// Character filter: every character but '0'..'9' is swallowed (set to 0).
    void dxBarEdit1KeyPress(char &key);
    /// What "Files count:" takes, as its hint says when it refuses a key.
    static QString FilesCountHint();
    /// "Print": the report of the active tab (defined with the report).
    void btnprintClick();
    /// "Print" > "All tabs": a summary page with one bar per tab's drive, then each tab's page as
    /// "Print" makes it, in tab order, in one preview.
    void btnprintAllClick();

    /// The drive report (report/mainun_report.cpp); its template is built at the first "Print".
    TReport frxReport1;
    /// Before each report object is printed: the active tab's chart (while all tabs are printed,
    /// the chart of the tab being prepared) goes to tmp.emf next to the program and into
    /// "Picture1", its drive text into the variable "drive".
    void frxReport1BeforePrint(TReportObject *sender);
    /// The value of "drive" in the title: the active tab's drive text; other names stay untouched.
    void frxReport1GetValue(const QString &varName, QVariant &value);

    /// Stops and frees every worker, frees every chart view, deletes every tab, empties the picked
    /// drives. Safe when nothing exists.
    void ClearScans();
    /// Runs the selection over SelectionLines(), the saved scans that the tabs being cleared were
    /// read from ticked (so that "Read new" reads those files again rather than anything being
    /// walked); true when at least one was picked and the scan start is scheduled. The picked
    /// folders become the most recent ones (RecentFolders).
    bool SelectDrives();
    /// What the selection offers, in order: the offered drives (ticked when they came from the
    /// command line), the user's home folder, then the recent folders that are still folders; no
    /// folder twice (as NormalizePath cleans them). (mainun_select.cpp)
    std::vector<TSelectionLine> SelectionLines();
    /// The recently scanned folders, most recent first: section "Recent", idents "Folder1" to
    /// "Folder10" of the window's store; none without a store.
    std::vector<std::string> RecentFolders();
    /// The window's exclude patterns as the INI file keeps them ([Exclusions] Pattern1...), in
    /// order; they apply to the window's walks, not to saved scans.
    std::vector<std::string> ExclusionPatterns();
    /// Stores `patterns` as the window's exclude patterns and makes them the rules of the next scans.
    void SetExclusionPatterns(const std::vector<std::string> &patterns);
    /// The completion call of every worker (sender: the worker), on the GUI thread.
    void ScanDone(TObject *sender);
    /// Asks every running worker to end its walk (the status window's "Abbruch"): each ranks and
    /// shows what it found (TDiskThread::StopWalk), its chart titled "Drive <drive> (stopped after
    /// N files)", and reports done; a stopped drive is re-ranked and printed like any other.
    void StopScans();
    /// F1: the program's help window (ShowHelpWindow), owned by the window.
    void ShowHelp();
    /// The help window once F1 made it, else nullptr.
    QWidget *HelpWindow() const { return FHelpWindow; }
    /// How often a running drive's chart shows the ranking found so far.
    static constexpr int LiveRankingMs = 500;

    // Saving a tab's scan (mainun_savescan.cpp).
    /// "Save scan…" in the menu of "Print" (Ctrl+S): asks for a file (a ".json" name made of the scanned
    /// folder and the time) and writes the active tab's scan to it (SaveScan) under a progress
    /// dialog that can cancel. Enabled while the active tab holds a finished scan (ScanSaveable).
    QAction *SaveScanAction = nullptr;
    void SaveScanClick();
    /// Whether tab `index` holds a scan that can be saved: it has ended without an error (a walk
    /// stopped early saves what it found, like "Print").
    bool ScanSaveable(int index) const;
    /// Writes the scan of tab `index` (ScanSaveable) to `file` in the common JSON export format
    /// (version 1.2), through the atomic-file rule: `file` gets all of it or stays as it was. The
    /// records the tab holds are written (WriteScanRecords), so reading the file back ranks as the
    /// tab does; folders without files, what exclude rules left out, read errors and the other
    /// names of hard links are not kept by a window scan and are not written (--export writes
    /// them). Metadata: this program, and where and when the scan was made: this host and the
    /// scan's start for a walk, the saved scan's own host and time for a tab read from a file.
    /// `progress` (may be empty) is called now and then with the records written; false cancels,
    /// and SaveScan returns false with `file` untouched. Raises EFileWriteError when the file
    /// cannot be written.
    bool SaveScan(int index, const std::string &file, const std::function<bool(std::size_t written)> &progress = {});
    /// The file name "Save scan…" offers for tab `index`: the scanned folder's last name (the
    /// host name for a root like "/") and the scan's local time, "home-2026-12-13-0830.json".
    std::string SuggestedScanName(int index) const;
    /// "With the treemap" in the "Print" menu (unchecked when the window opens): each drive's page
    /// of a report is followed by the treemap of the folder its tab's treemap shows.
    QAction *PrintTreemapAction = nullptr;

    // The scan history (mainun_history.cpp).
    /// "Keep history" of the toolbar (section "Options", ident "History", 1 by default): whether a
    /// finished scan is recorded. Comparing with recorded scans ("What grew") works either way.
    QAction *HistoryAction = nullptr;
    bool HistoryEnabled() const;

    /// The smallest file "Duplicates" looks at: [Options] MinSize in the store (bytes, or with K, M,
    /// G: ParseSizeText), DefaultDuplicateMinSize (1M) when it holds none or no size.
    std::int64_t DuplicateMinSize() const;
    /// "Abbruch" while duplicates are searched: every search ends soon, its chart says it stopped.
    void StopDuplicates();
    /// Whether a search for duplicates runs (or has ended and waits for PollDuplicates).
    bool DuplicatesSearching() const;
    /// How often the window looks at running searches for duplicates.
    static constexpr int DuplicatePollMs = 100;
    /// The last warning of the history (a database that cannot be written, a damaged one moved
    /// aside), also shown in one line in the status bar; empty when all went well.
    const std::string &HistoryWarning() const { return FHistoryWarning; }

    // Read access for the report, the tests and the state store.
    const std::vector<std::string> &AllDrives() const { return FAllDrives; }
    int PickedCount() const { return static_cast<int>(FPickedDrives.size()); }
    /// The folder readers a scan keeps ahead of its walk: [Options] Threads in the store (0 ..
    /// TDiskThread::MaxHelperThreads), or TDiskThread::DefaultHelperThreads when it holds none.
    int ReaderThreads() const;
    TDiskThread *Worker(int i) const { return FPickedDrives.at(static_cast<size_t>(i)).Worker.get(); }
    int DoneCount() const { return FDoneCount; }
    /// The drive text of tab `index` (its caption), or empty.
    std::string TabDrive(int index) const;
    /// The chart view hosted on tab `index`, or nullptr.
    TChartform *TabChartform(int index) const;
    /// The active tab's drive text, or empty when there is no tab.
    std::string ActiveDrive() const;
    /// The active tab's chart view, or nullptr when there is no tab.
    TChartform *ActiveChartform() const;
    /// Whether the drive of tab `index` is still being scanned.
    bool TabBusy(int index) const;

    std::string ClassName() const override { return "TVorlantMainform"; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Finds wr from the description and gives it its handlers and the Qt controls (before Loaded).
    void ConnectStore();
    struct TPicked
    {
        std::string Drive;
        std::unique_ptr<TDiskThread> Worker;
        std::int64_t Started = 0; ///< Unix seconds
        std::shared_ptr<TDriveChanges> Changes; ///< after a finished scan: its folder totals and the previous ones
        std::shared_ptr<TRecordedScan> Recorded; ///< what the worker's recording left, taken by TakeRecording
        std::unique_ptr<TScanInfo> Saved; // a saved scan read instead of a walk: what it says of itself
        std::shared_ptr<TDuplicateRun> Search; // the search for duplicates while it runs
        std::shared_ptr<TDuplicateResult> Duplicates; // what it found, trashed copies taken out
        /// A saved scan's files are this machine's (IsThisMachinesScan, decided once it is read).
        std::shared_ptr<bool> SavedHere;
    };
    /// Creates "Save scan…". (mainun_savescan.cpp)
    void CreateSaveScanAction();
    /// Enables "Save scan…" as ScanSaveable says of the active tab.
    void EnableSaveScan();
    /// The picked drive shown on tab `index`, or nullptr.
    const TPicked *PickedOfTab(int index) const;
    /// Creates the "Keep history" action. (mainun_history.cpp)
    void CreateHistoryAction();
    /// Sets "Keep history" as the window's store remembers it (once the store is loaded).
    void LoadHistorySetting();
    /// Before `picked`'s scan starts: once it has ended by itself, its worker keeps the scan's
    /// folder totals and the previous recorded scan's for "What grew", then records it when
    /// HistoryEnabled (as it is now), on the worker's thread: the database never holds up the GUI
    /// thread.
    void PrepareRecording(TPicked &picked);
    /// After `picked`'s scan finished: takes what the recording left (Changes); a failing database
    /// only warns.
    void TakeRecording(TPicked &picked);
    /// Fills `picked`'s view with the "What grew" bars (N + 1 folders), or says why there are none.
    void ShowGrowth(TPicked &picked, int showCount);
    /// Ranks a finished drive anew: "What grew" from its history, any other mode by its worker
    /// (with the stale age of the box).
    void RerankPicked(TPicked &picked, int showCount, TRankMode mode);
    // The "Duplicates" ranking (mainun_duplicates.cpp).
    /// Shows `picked`'s groups of identical files; the first time, starts their search off the GUI
    /// thread (PollDuplicates shows them when it ends). A saved scan of another machine says that
    /// the search needs its files; one without dates, that it could not tell a changed file.
    void ShowDuplicates(TPicked &picked, int showCount);
    /// What the chart says when no group was found.
    QString DuplicatesNote() const;
    /// Every DuplicatePollMs while searches run: their progress in the charts and, once one has run
    /// for half a second and no drive is scanned any more, in the status window with "Abbruch"; the
    /// groups of each search that ended.
    void PollDuplicates();
    /// Ends `picked`'s search, if one runs, and waits for it (never long: it checks its stop often).
    void EndDuplicateSearch(TPicked &picked);
    /// Takes a copy moved to the trash out of every drive's groups.
    void ForgetTrashed(const std::string &path);
    /// The history database, opened on first use; raises EHistoryError.
    void WarnHistory(const std::string &message);
    /// The files count N from "Files count:" (StrToInt).
    int FilesCount() const;
    /// The size kind "Size: " shows.
    TSizeKind SizeKindShown() const;
    /// The stale age "Older than (days):" shows.
    int StaleDays() const;
    /// The tab whose report is being prepared: the active one unless all are printed.
    int ReportTab() const;
    /// Sets the template's footer and share line from tab `index`'s scan and chart.
    void PrepareReportTab(int index);
    /// With "With the treemap" checked and a folder tree in tab `index`: appends its treemap page to
    /// the prepared report. False (after a message) when the page cannot be made.
    bool AppendTreemapPage(int index);
    int TabOf(const std::string &drive) const;
    /// What the saved scan that `worker` reads says of itself, or nullptr when it walks a drive.
    const TScanInfo *SavedScanOf(const TDiskThread *worker) const;
    void MarkTab(int index, bool busy, const QString &tip);
    /// Refreshes the live progress of every running drive (tab tip and chart).
    void ShowProgress();
    /// While drives are still scanned: "Files count:", "Show: " and "Size: " work once one drive
    /// has finished, "Print" while the active tab's drive has finished; "Read new" waits for all.
    void EnableFinished();
    /// The keys of the window (F5, Ctrl+P, Ctrl+Q, F1, Ctrl+Tab, Ctrl+Shift+Tab) and the tab order
    /// through toolbar, tabs and chart.
    void SetUpKeyboard();
    /// Stores UpdatedRecentFolders over `picked`; the drives and the home folder, offered anyway,
    /// are not remembered.
    void RememberFolders(const std::vector<std::string> &picked);
    /// The lines offered whatever was scanned: the machine's drives (unless folders were offered
    /// instead) and the home folder.
    std::vector<std::string> AlwaysOffered() const;

    std::vector<std::string> FOffered;
    std::vector<std::string> FAllDrives;
    int FDoneCount = 0;
    std::vector<TPicked> FPickedDrives;
    TExcludeRules FExclude; // the window's exclude rules, given to every walk
    bool FFirstActivate = false;
    std::vector<std::unique_ptr<TChartform>> FChartViews; // created without owner: freed by us
    QTimer *FProgressTimer;
    QAction *FPrintAllAction = nullptr;
    int FReportTab = -1; // while all tabs are printed: the tab being prepared
    QPointer<QWidget> FHelpWindow;
    bool FRerankOwed = false; // re-ranked while drives were still scanned: they follow when done
    QTimer *FDuplicateTimer = nullptr; // runs PollDuplicates while searches run
    std::string FHistoryWarning;
};
