// SPDX-License-Identifier: GPL-3.0-or-later
// mainun_savescan: the main window's "Save scan…": a tab's scan written as a saved scan in the common JSON export
// format, from the records the tab holds.
#include "ui/mainun.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStyle>
#include <QTabBar>

#include "platform/os/AtomicFile.h"
#include "platform/os/DisplayText.h"
#include "platform/os/HostName.h"
#include "platform/os/Paths.h"
#include "scan/diskthreadun.h"
#include "scanfile/ScanFileWriter.h"
#include "toolkit/QtApplication.h"

#ifndef VORLANT_VERSION
#define VORLANT_VERSION "0"
#endif

namespace {

// Ends a save that the user cancelled, before its file is put in place.
class ESaveCancelled : public std::exception
{
};

} // namespace

void TVorlantMainform::CreateSaveScanAction()
{
    // In the menu of "Print", beside the other ways a tab leaves the window, and on Ctrl+S: the
    // toolbar has no room left for another button at the window's first size in every language.
    SaveScanAction = new QAction(tr("Save scan…"), this);
    SaveScanAction->setObjectName(QStringLiteral("SaveScanAction"));
    SaveScanAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveScanAction->setIcon(DesktopIcon(QStringLiteral("document-save-as"), QStyle::SP_DialogSaveButton));
    SaveScanAction->setEnabled(false);
    addAction(SaveScanAction); // the shortcut works wherever the focus is in the window
    QObject::connect(SaveScanAction, &QAction::triggered, this, [this] { SaveScanClick(); });
}

void TVorlantMainform::EnableSaveScan()
{
    SaveScanAction->setEnabled(ScanSaveable(Page95Control1->currentIndex()));
}

const TVorlantMainform::TPicked *TVorlantMainform::PickedOfTab(int index) const
{
    const std::string drive = TabDrive(index);
    for (const auto &p : FPickedDrives)
        if (!drive.empty() && p.Drive == drive)
            return &p;
    return nullptr;
}

bool TVorlantMainform::ScanSaveable(int index) const
{
    const TPicked *picked = PickedOfTab(index);
    return picked && picked->Worker && !picked->Worker->Running() && picked->Worker->ErrorMessage().empty();
}

std::string TVorlantMainform::SuggestedScanName(int index) const
{
    const TPicked *picked = PickedOfTab(index);
    if (!picked)
        return {};
    const std::string root = picked->Saved ? picked->Saved->Root : picked->Drive;
    std::string name = ExtractFileName(ExcludeTrailingSeparator(root));
    if (name.empty() || name.find(':') != std::string::npos)
        name = picked->Saved && !picked->Saved->Host.empty() ? picked->Saved->Host : HostName();
    const std::int64_t when
        = picked->Saved ? (picked->Saved->HasTimestamp ? picked->Saved->Timestamp : 0) : picked->Started;
    if (when != 0)
        name += "-" + QDateTime::fromSecsSinceEpoch(when).toString(QStringLiteral("yyyy-MM-dd-HHmm")).toStdString();
    return name + ".json";
}

bool TVorlantMainform::SaveScan(
    int index, const std::string &file, const std::function<bool(std::size_t written)> &progress)
{
    const TPicked *picked = PickedOfTab(index);
    if (!picked || !ScanSaveable(index))
        return false;
    TScanInfo header;
    if (picked->Saved) {
        header = *picked->Saved; // where and when it was scanned, and what it holds
    } else {
        header.Host = HostName();
        header.Timestamp = picked->Started;
        header.HasTimestamp = true;
        header.Root = picked->Drive;
    }
    header.ProgName = "vorlant";
    header.ProgVersion = VORLANT_VERSION;
    const TFilesList &list = picked->Worker->List();
    try {
        ReplaceFileStreamed(file, [&](const TByteSink &write) {
            TScanFileWriter writer(write, header);
            if (!WriteScanRecords(list, header.Root, writer, progress))
                throw ESaveCancelled();
            writer.Finish();
        });
    } catch (const ESaveCancelled &) {
        return false;
    }
    return true;
}

void TVorlantMainform::SaveScanClick()
{
    const int index = Page95Control1->currentIndex();
    if (!ScanSaveable(index))
        return;
    const QString start = QDir::home().filePath(QFile::decodeName(QByteArray::fromStdString(SuggestedScanName(index))));
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save scan"), start, tr("Saved scans (*.json)"));
    if (chosen.isEmpty())
        return;
    const TPicked *picked = PickedOfTab(index);
    const std::size_t records = picked->Worker->List().RecordCount();
    QProgressDialog progress(
        tr("Saving the scan of %1 …").arg(ToQString(DisplayName(picked->Drive))), tr("Cancel"), 0, 1000, this);
    progress.setWindowTitle(tr("Save scan"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    SaveScan(index, QFile::encodeName(chosen).toStdString(), [&](std::size_t written) {
        progress.setValue(static_cast<int>(records ? written * 1000 / records : 0));
        QApplication::processEvents();
        return !progress.wasCanceled();
    });
}
