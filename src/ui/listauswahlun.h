// SPDX-License-Identifier: GPL-3.0-or-later
// listauswahlun: TListauswahldlg, the drive selection dialog: a small modal dialog that offers lines of text with a
// check box each and returns the ticked ones; as the program's scan selection it also shows each volume's space, picks
// further folders and insists on a tick.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "platform/os/DiskSpace.h"
#include "toolkit/QtForm.h"

#include <functional>
#include <string>
#include <vector>

/// Splits a text into lines as a string list reads it: CR LF, LF or a lone CR end a line; the
/// last line needs no break.
std::vector<std::string> SplitLines(const std::string &text);

/// One line the scan selection offers: the drive or folder, and whether it arrives ticked.
struct TSelectionLine
{
    std::string Text;
    bool Ticked = false;
};

/// The space text of a line: "<free> free of <total>", both as FormatFileSize writes them
/// ("1.00 GB free of 4.00 GB").
std::string SpaceText(const TVolumeSpace &space);

/// What the help window says: how to choose what to scan and how to use the window (rich text).
QString SelectionHelpText();
/// Shows the program's help window (SelectionHelpText, with a "Close" button; not modal), made as
/// a child of `parent` at the first call and kept in `window`, and brings it to the front. The
/// selection dialog's "Hilfe" and the main window's F1 both open it.
void ShowHelpWindow(QWidget *parent, QPointer<QWidget> &window);

/// The selection dialog ("Auswahl"): a check list on the left, the buttons "Ok", "Abbrechen" and
/// "Hilfe" on a panel on the right. It knows nothing of drives; it works on any lines. "Hilfe"
/// opens the help window beside the dialog, which stays open.
///
/// As the program's scan selection (SetFolderChoice) it also offers "Folder…" to add any folder,
/// shows beside every line the size and free space of the volume holding it (a usage bar and
/// SpaceText; also the line's tool tip), and "Ok" with nothing ticked says what to do instead and
/// keeps the dialog open.
class TListauswahldlg : public TQtForm<QDialog>
{
    Q_DECLARE_TR_FUNCTIONS(TListauswahldlg)

public:
    /// Asks the user for a folder; empty when none was chosen. `parent` is the dialog.
    using TFolderPicker = std::function<std::string(QWidget *parent)>;
    /// The size and free space of the volume holding `path`; false when unknown.
    using TSpaceSource = std::function<bool(const std::string &path, TVolumeSpace &space)>;

    /// `owner` owns the dialog while it exists; when it is a widget the dialog is centred on it.
    explicit TListauswahldlg(TComponent *owner);
    ~TListauswahldlg() override;

    /// Shows the dialog modally over `lines` (one item per line; CR LF, LF or CR separate lines; a
    /// trailing line break adds no empty item; all items start unticked). Returns the ticked lines
    /// in list order joined by `separator` (nothing after the last); empty unless the dialog was
    /// closed with "Ok". The dialog is freed before this returns. GUI thread only.
    static std::string SelectFromList(TComponent *owner, const std::string &lines, const std::string &separator);

    /// The program's scan selection: shows the dialog modally as a folder choice over `lines` (in
    /// order, each ticked as given). Returns the ticked lines in list order, folders added with
    /// "Folder…" and saved scans added with "Open scan…" included; empty unless closed with "Ok"
    /// (which needs a tick). `exclusions`, when given, fills the "Exclusions" list and receives it
    /// as edited when the dialog is closed with "Ok". The dialog is freed before this returns. GUI
    /// thread only.
    static std::vector<std::string> SelectFolders(
        TComponent *owner, const std::vector<TSelectionLine> &lines, std::vector<std::string> *exclusions = nullptr);

    /// Appends `line` as an item, ticked or not; in the folder choice with its volume's space
    /// when the space source knows it. The item keeps the line's bytes as given.
    QListWidgetItem *AddLine(const std::string &line, bool ticked = false);
    /// The ticked lines in list order, as given.
    std::vector<std::string> TickedLines() const;

    /// Makes this dialog the scan selection (see the class); off by default. Set it before the lines
    /// are added: lines added before show no space.
    void SetFolderChoice(bool on);
    bool FolderChoice() const { return FFolderChoice; }
    /// What "Folder…" asks; by default QFileDialog::getExistingDirectory, starting in the home
    /// folder. Tests give a fake.
    void SetFolderPicker(TFolderPicker picker) { FFolderPicker = std::move(picker); }
    /// What "Open scan…" asks; by default QFileDialog::getOpenFileName for saved scans (*.json,
    /// *.json.gz). Tests give a fake.
    void SetScanPicker(TFolderPicker picker) { FScanPicker = std::move(picker); }
    /// Where the space of a line comes from; by default VolumeSpace.
    void SetSpaceSource(TSpaceSource source) { FSpaceSource = std::move(source); }

    /// "Folder…": asks the picker; a folder already listed (as NormalizePath cleans it) is ticked,
    /// another is added ticked at the end. Either becomes the current line.
    void ChooseFolder();
    /// "Open scan…": asks the scan picker; the file is added ticked (or ticked when listed) and
    /// becomes the current line.
    void OpenScan();
    /// The exclude patterns of the "Exclusions" list (folder choice only): one per line, blank
    /// lines dropped, in order.
    void SetExclusions(const std::vector<std::string> &patterns);
    std::vector<std::string> Exclusions() const;
    /// "Hilfe": shows the help window (made at the first call, a child of the dialog freed with it)
    /// and brings it to the front.
    void ShowHelp();
    /// The help window once "Hilfe" made it, else nullptr.
    QWidget *HelpWindow() const { return FHelpWindow; }

    QWidget *Panel1;
    QPushButton *ToolbarButton971; ///< "Abbrechen", modal result cancel
    QPushButton *ToolbarButton972; ///< "Ok", modal result ok
    QPushButton *ToolbarButton973; ///< "Hilfe", the help window
    QPushButton *ToolbarButton974; ///< "Folder…", only in the folder choice
    QPushButton *ToolbarButton975; ///< "Open scan…", only in the folder choice
    QListWidget *CheckListBox1;
    QLabel *ExclusionsLabel; ///< "Exclusions", only in the folder choice
    QPlainTextEdit *ExclusionsEdit; ///< one exclude pattern per line, only in the folder choice

    std::string ClassName() const override { return "TListauswahldlg"; }

private:
    void FormCreate(TObject *sender);
    /// "Ok": closes with mrOk, unless the folder choice has nothing ticked: then it says so.
    void OkClick();

    bool FFolderChoice = false;
    TFolderPicker FFolderPicker;
    TFolderPicker FScanPicker;
    /// Ticks the listed line that is `line` (as NormalizePath cleans it), or adds it ticked; it
    /// becomes the current line.
    void TickOrAdd(const std::string &line);
    TSpaceSource FSpaceSource;
    QPointer<QWidget> FHelpWindow;
};
