// SPDX-License-Identifier: GPL-3.0-or-later
// mainun_store: the main window's side of its window state store `wr`: the files count, the size
// kind and the stale age persist (section "Options", idents "Filecount", "Size" and "StaleDays");
// "Threads" sizes the scans' read-ahead.
#include "ui/mainun.h"

#include "platform/forms/Application.h"
#include "platform/os/NumberText.h"
#include "platform/os/UserFolders.h"
#include "scan/Selection.h"
#include "scan/diskthreadun.h"
#include "scan/filefunction.h"
#include "ui/WinRstorQt.h"

#include <algorithm>

void TVorlantMainform::ConnectStore()
{
    InstallQtWinStateBridge();
    wr = dynamic_cast<TWinRestorer *>(FindComponent("wr"));
    if (!wr)
        return; // a description without a store: nothing persists
    // Next to the executable when that folder can be written (a portable copy); an installed
    // program's folder cannot be, and a store there would never remember anything: the user's
    // configuration folder then holds the INI file instead. A folder that is only full stays:
    // its INI file holds the user's settings, read (and not written) until there is room again.
    if (wr->SaveTo() == SLocalDir && FolderWriteAccess(ExtractPath(Application().ExeName())) == TFolderWrite::fwRefused)
        wr->SetSaveTo(SWinDir);
    wr->SetOnReadComponentValue(
        [this](TObject *sender, TComponent *component, std::string &section, std::string ident) {
            return wrReadComponentValue(sender, component, section, std::move(ident));
        });
    wr->SetOnSaveComponentValue(
        [this](TObject *sender, TComponent *component, std::string &section, std::string ident) {
            return wrSaveComponentValue(sender, component, section, std::move(ident));
        });
}

bool TVorlantMainform::wrReadComponentValue(TObject *, TComponent *component, std::string &, std::string)
{
    if (component == dxBarEdit1)
        dxBarEdit1->SetText(wr->ReadString("Options", "Filecount", dxBarEdit1->Text()));
    else if (component == dxBarCombo2)
        dxBarCombo2->SetItemIndex(wr->ReadString("Options", "Size", "length") == "disk" ? 1 : 0);
    else if (component == dxBarEdit2)
        dxBarEdit2->SetText(std::to_string(wr->ReadInteger("Options", "StaleDays", DefaultStaleDays)));
    return false;
}

bool TVorlantMainform::wrSaveComponentValue(TObject *, TComponent *component, std::string &, std::string)
{
    if (component == dxBarEdit1)
        wr->WriteString("Options", "Filecount", dxBarEdit1->Text());
    else if (component == dxBarCombo2)
        wr->WriteString("Options", "Size", dxBarCombo2->ItemIndex() == 1 ? "disk" : "length");
    else if (component == dxBarEdit2)
        wr->WriteInteger("Options", "StaleDays", StaleDays());
    return false;
}

int TVorlantMainform::ReaderThreads() const
{
    int threads = 0;
    if (wr && TryReadInteger(wr->ReadString("Options", "Threads", ""), threads) && threads >= 0)
        return std::min(threads, TDiskThread::MaxHelperThreads);
    return TDiskThread::DefaultHelperThreads();
}
