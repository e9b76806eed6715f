// SPDX-License-Identifier: GPL-3.0-or-later
#include "WinRstor.h"

#include "platform/forms/Application.h"
#include "platform/forms/FormDescription.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// Company subkey name, leading backslash included. Loaded joins it into the default registry path.
const char *const WinRestorerCompany = "\\Quenby Software";

namespace {

// Section under which SaveGeometry and RestoreGeometry keep each form's size, position, monitor
// and window state, with idents prefixed by the form's class name. Loaded assigns it to
// FGeometrySection.
const char *const GeometrySectionName = "WindowsRestorer";
// IsAutostart and SetAutostart use the "run" or "RunServices" subkey below this key.
const char *const RunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// RegisterAppPath writes one subkey per executable file name below this key.
const char *const AppPathsKey = "Software\\Microsoft\\Windows\\Currentversion\\App Paths";
/// How often OpenStore reopens a registry key whose probe subkey was written but not deleted.
constexpr int MaxRegistryOpenAttempts = 3;

TWinStateBridgeFactory &BridgeFactory()
{
    // Function-local static, built on first use, so it exists whenever SetWinStateBridgeFactory or
    // Bridge first reaches it.
    static TWinStateBridgeFactory factory;
    return factory;
}

std::string FormClassName(const TForm *form)
{
    std::string name = form->ClassName();
    // Class names are cut to 80 characters, which bounds the section and ident names built from
    // them. Two classes sharing their first 80 characters share their entries.
    if (name.size() > 80)
        name.resize(80);
    return name;
}

} // namespace

TRegRoot RegkeyToRoot(tregkeys key)
{
    switch (key) {
    case rhkey_classes_root:
        return HKeyClassesRoot;
    case rhkey_current_user:
        return HKeyCurrentUser;
    case rhkey_local_machine:
        return HKeyLocalMachine;
    case rhkey_users:
        return HKeyUsers;
    case rhkey_current_config:
        return HKeyCurrentConfig;
    case rhkey_dyn_data:
        return HKeyDynData;
    }
    // Reached only for a value outside the enumeration. It falls back to the current user's root,
    // as RootToRegkey's default does.
    return HKeyCurrentUser;
}

tregkeys RootToRegkey(TRegRoot root)
{
    switch (root) {
    case HKeyClassesRoot:
        return rhkey_classes_root;
    case HKeyLocalMachine:
        return rhkey_local_machine;
    case HKeyUsers:
        return rhkey_users;
    case HKeyCurrentConfig:
        return rhkey_current_config;
    case HKeyDynData:
        return rhkey_dyn_data;
    default:
        return rhkey_current_user;
    }
}

void SetWinStateBridgeFactory(TWinStateBridgeFactory factory)
{
    // Only bridges built afterwards use the new factory. A restorer that has already cached its
    // bridge keeps it.
    BridgeFactory() = std::move(factory);
}

std::vector<TComponent *> TWinStateBridge::ValueComponents(TForm &form)
{
    std::vector<TComponent *> out;
    // The default list: every component of the form, in component order.
    for (int i = 0; i < form.ComponentCount(); ++i)
        out.push_back(form.Components(i));
    return out;
}

TWinRestorer::TWinRestorer(TComponent *owner, std::shared_ptr<TRegistryStore> registry)
    : TComponent(owner)
    , FRegistryStore(registry ? std::move(registry) : TRegistryStore::Default())
{
    // The file name is still empty here, so the SetRegkey this call triggers finds OpenStore
    // returning false and ends at once.
    SetSaveTo(SLocalDir); // as constructed: from SWinDir, through the setter (no file name yet)
}

TWinRestorer::~TWinRestorer()
{
    // Closing ends any pending INI batch before the backends are freed.
    if (FStoreOpen)
        CloseStore();
    // A store freed before its form must not stay in the form's events.
    if (FOwnerForm && !(FOwnerForm->ComponentState() & csDestroying)) {
        // These are the events saved by Hook. They are not restored while the form is itself being
        // destroyed.
        FOwnerForm->SetOnCreate(FPrevOnCreate);
        FOwnerForm->SetOnClose(FPrevOnClose);
    }
}

// ---------------------------------------------------------------------------------------------
// Properties

void TWinRestorer::SetAutoCheckBox(TStoreCheckBox *box)
{
    FAutoCheckBox = box;
    // FreeNotification lets Notification clear this pointer if the box is freed first.
    if (box)
        box->FreeNotification(this);
}

void TWinRestorer::SetAutoAsServiceCheckbox(TStoreCheckBox *box)
{
    FAutoAsServiceCheckbox = box;
    if (box)
        box->FreeNotification(this);
}

void TWinRestorer::SetSaveTo(TSaveTo value)
{
    // Setting the same value does nothing. A new value reopens the store through SetRegkey on the
    // current root, with the INI or registry backend the new value selects.
    if (value == FSaveTo)
        return;
    FSaveTo = value;
    SetRegkey(Regkey());
}

bool TWinRestorer::RegistryProbe(TWinRegistry &registry)
{
    // Probe: write a value into subkey "test", then delete that subkey. Only a throwing write
    // counts as failure; the delete's result is ignored here, unlike in OpenRegistry.
    try {
        registry.WriteInteger("test", "test", 5);
    } catch (const std::exception &) {
        return false;
    }
    registry.DeleteKey("test");
    return true;
}

void TWinRestorer::SetRegkey(tregkeys value)
{
    // Round one opens on the chosen root. If the probe fails on a root other than
    // HKEY_CURRENT_USER, round two reopens there. If it fails there, the store stays open for
    // reading only. An INI store or a failed open ends after round one. OpenRegistry may already
    // switch FRootKey on its own.
    FRootKey = RegkeyToRoot(value);
    // At most two rounds: the chosen root, then HKEY_CURRENT_USER.
    for (int round = 0; round < 2; ++round) {
        if (FStoreOpen)
            CloseStore();
        OpenStore();
        if (!FStoreOpen || FSaveTo != SRegistry || !FRegistry)
            return;
        if (RegistryProbe(*FRegistry))
            return;
        if (FRootKey == HKeyCurrentUser) {
            FStoreReadOnly = true; // stays open for reading
            return;
        }
        FRootKey = HKeyCurrentUser;
    }
}

void TWinRestorer::SetFileName(const std::string &value)
{
    if (value == FFileName)
        return;
    FFileName = value;
    // Exceptions from closing, opening or probing are caught here and leave the store read-only,
    // so setting the property never throws.
    try {
        if (FStoreOpen)
            CloseStore();
        if (OpenStore() && FSaveTo == SRegistry && FRegistry && !RegistryProbe(*FRegistry))
            FStoreReadOnly = true;
    } catch (const std::exception &) {
        FStoreReadOnly = true; // the store swallows its own failures and goes read-only
    }
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

bool TWinRestorer::OpenStore()
{
    // Each open starts writable with no reason. The old INI backend is released first, which
    // writes any batch still pending on it.
    FStoreReadOnly = false;
    FReadOnlyReason.clear();
    ReleaseIniFile();
    // At design time it returns before FStoreOpen is cleared, so the flag keeps its previous
    // value.
    if (Designing())
        return false;
    FStoreOpen = false;
    // An empty file name leaves the store closed. Loaded fills in the name from the executable or
    // application title.
    if (FFileName.empty())
        return false;
    if (FSaveTo != SRegistry) {
        // The INI probe writes and erases a "Test" section. A throw makes the store read-only, but
        // it still opens.
        FIniFile = std::make_unique<TIniFile>(FFileName);
        try {
            // Both steps in one write of the file, which may be large.
            FIniFile->BeginBatch();
            FIniFile->WriteString("Test", "Test", "Test");
            FIniFile->EraseSection("Test");
            FIniFile->EndBatch();
        } catch (const std::exception &) {
            FStoreReadOnly = true; // a store we cannot write stays readable; writes are skipped
        }
        // The file is a link that someone else could have planted, which no write follows (so
        // the probe failed): the user hears why nothing is remembered.
        if (std::string why = UntrustedLink(FFileName); FStoreReadOnly && !why.empty()) {
            FReadOnlyReason = "Settings in \"" + FFileName + "\" are not saved: " + why + ", which is not followed";
            if (FReadOnlyReason != FReportedReason)
                std::fprintf(stderr, "vorlant: %s\n", FReadOnlyReason.c_str());
            FReportedReason = FReadOnlyReason;
        }
    } else if (!OpenRegistry())
        return false;
    // A read-only store still counts as open: reads work, and WriteValue skips writes.
    FStoreOpen = true;
    return true;
}

bool TWinRestorer::OpenRegistry()
{
    // Each attempt builds a fresh TWinRegistry, which opens or creates the key, and probes it. The
    // attempt count carries across a root switch. Example: write succeeds but delete fails on
    // attempts 1 and 2; attempt 3 keeps the registry anyway because attempt >=
    // MaxRegistryOpenAttempts.
    FRegistry.reset();
    for (int attempt = 1;; ++attempt) {
        try {
            auto registry = std::make_unique<TWinRegistry>(FRegistryStore, FRootKey, FFileName);
            bool probeFailed = false;
            try {
                registry->WriteInteger("test", "test", 5);
            } catch (const std::exception &) {
                probeFailed = true;
            }
            if (!probeFailed) {
                if (registry->DeleteKey("test") || attempt >= MaxRegistryOpenAttempts) {
                    FRegistry = std::move(registry);
                    return true;
                }
                continue; // written but not deleted: open afresh, a bounded number of times
            }
            // On the user's root a failed probe gives a read-only object. It still returns true,
            // so reads keep working.
            if (FRootKey == HKeyCurrentUser) {
                FStoreReadOnly = true;
                registry.reset();
                FRegistry = TWinRegistry::CreateReadOnly(FRegistryStore, FRootKey, FFileName);
                return true;
            }
            // The switch persists in FRootKey, and the next loop iteration retries on the user's
            // root.
            FRootKey = HKeyCurrentUser; // cannot write here: the user's own root, for good
        } catch (const std::exception &) {
            // Any exception from opening the key leaves no backend, and OpenStore reports failure.
            FRegistry.reset();
            return false;
        }
    }
}

void TWinRestorer::CloseStore()
{
    // Pending INI writes are flushed with errors swallowed, then both backends are dropped.
    FStoreOpen = false;
    ReleaseIniFile();
    FRegistry.reset();
}

void TWinRestorer::ReleaseIniFile()
{
    // A gathered batch is ended before the backend is freed. An error then is lost, whereas
    // FinishWrites lets it propagate.
    if (FIniFile && FIniFile->InBatch()) {
        try {
            FIniFile->EndBatch();
        } catch (const std::exception &) {
            // freeing the backend swallows its errors
        }
    }
    FIniFile.reset();
}

void TWinRestorer::FinishWrites()
{
    // Unlike ReleaseIniFile, a failure of EndBatch reaches the caller.
    if (FIniFile && FIniFile->InBatch())
        FIniFile->EndBatch();
}

// ---------------------------------------------------------------------------------------------
// Typed operations

template<class T, class F> T TWinRestorer::ReadValue(T def, F read)
{
    // A store that cannot open yields the default. INI read errors also yield it, but a registry
    // type mismatch propagates to the caller; RestoreGeometry catches it for Top and Left.
    if (!EnsureOpen())
        return def;
    if (FSaveTo != SRegistry) {
        try {
            return read(*FIniFile);
        } catch (const std::exception &) {
            return def; // INI reads never raise
        }
    }
    return read(*FRegistry); // registry reads raise on a value of another type
}

template<class F> void TWinRestorer::WriteValue(F write)
{
    // The first test avoids opening a store already known to be read-only. The second catches one
    // that EnsureOpen has just opened and found read-only. While FGatherWrites is set, BeginBatch
    // runs before every INI write, so writes are held until FinishWrites or ReleaseIniFile ends
    // the batch.
    if (FStoreReadOnly || !EnsureOpen() || FStoreReadOnly) // opening may find the store read-only
        return;
    if (FSaveTo != SRegistry) {
        if (FGatherWrites)
            FIniFile->BeginBatch();
        write(*FIniFile);
    } else
        write(*FRegistry);
}

std::string TWinRestorer::ReadString(const std::string &section, const std::string &ident, const std::string &def)
{
    // `def` serves twice: as the result when the store cannot open, and as the backend's default
    // for a missing value.
    return ReadValue(def, [&](auto &backend) { return backend.ReadString(section, ident, def); });
}

int TWinRestorer::ReadInteger(const std::string &section, const std::string &ident, int def)
{
    return ReadValue(def, [&](auto &backend) { return backend.ReadInteger(section, ident, def); });
}

bool TWinRestorer::ReadBool(const std::string &section, const std::string &ident, bool def)
{
    return ReadValue(def, [&](auto &backend) { return backend.ReadBool(section, ident, def); });
}

void TWinRestorer::WriteString(const std::string &section, const std::string &ident, const std::string &value)
{
    WriteValue([&](auto &backend) { backend.WriteString(section, ident, value); });
}

void TWinRestorer::WriteInteger(const std::string &section, const std::string &ident, int value)
{
    WriteValue([&](auto &backend) { backend.WriteInteger(section, ident, value); });
}

void TWinRestorer::WriteBool(const std::string &section, const std::string &ident, bool value)
{
    WriteValue([&](auto &backend) { backend.WriteBool(section, ident, value); });
}

bool TWinRestorer::ValueExists(const std::string &section, const std::string &ident)
{
    // Unlike the reads, this does not open the store. A closed store reports every value as
    // missing.
    if (!FStoreOpen)
        return false;
    if (FSaveTo != SRegistry)
        return FIniFile && FIniFile->ValueExists(section, ident);
    return FRegistry && FRegistry->ValueExists(section, ident);
}

std::vector<std::string> TWinRestorer::ReadSections()
{
    if (!EnsureOpen())
        return {};
    // Opens on demand like the reads, but INI errors are not caught here.
    return FSaveTo != SRegistry ? FIniFile->ReadSections() : FRegistry->ReadSections();
}

std::vector<std::string> TWinRestorer::ReadSectionValues(const std::string &section)
{
    return ReadValue(std::vector<std::string>(), [&](auto &backend) { return backend.ReadSectionValues(section); });
}

void TWinRestorer::EraseSection(const std::string &section)
{
    // Erasing counts as a write: it is skipped on a read-only store and batched while writes are
    // gathered.
    WriteValue([&](auto &backend) { backend.EraseSection(section); });
}

void TWinRestorer::Assign(const TPersistent &source)
{
    auto *from = dynamic_cast<const TWinRestorer *>(&source);
    if (!from) {
        TPersistent::Assign(source);
        return;
    }
    // Every value is copied through this restorer's own WriteString and WriteInteger, so this
    // store's read-only and batching rules apply.
    auto &src = const_cast<TWinRestorer &>(*from); // reading opens the source on demand
    std::vector<std::string> sections = src.ReadSections();
    // A registry source keeps nested sections as subkeys of subkeys: walk them too, so that
    // the values of list sections ("Form_Controls\lbFiles") are not left behind.
    if (src.SaveTo() == SRegistry && src.Registry()) {
        // An index loop, because `sections` grows while it is walked. Each appended nested path is
        // visited in turn, so subkeys of any depth are included. Example: "Form_Controls" with
        // subkey "lbFiles" appends "Form_Controls\lbFiles".
        for (size_t i = 0; i < sections.size(); ++i)
            for (const std::string &sub : src.Registry()->Store().SubKeyNames(
                     src.Registry()->RootKey(), src.Registry()->CurrentPath() + "\\" + sections[i]))
                sections.push_back(sections[i] + "\\" + sub);
    }
    for (const std::string &section : sections) {
        for (const std::string &line : src.ReadSectionValues(section)) {
            // Each line splits at its first '='. A line without one gives the whole line as the
            // name and an empty text.
            size_t eq = line.find('=');
            std::string name = line.substr(0, eq);
            std::string text = eq == std::string::npos ? std::string() : line.substr(eq + 1);
            // REG_DWORD values arrive from ReadSectionValues as decimal text. They are parsed back
            // and written as integers; all other values are written as strings.
            if (src.SaveTo() == SRegistry && src.Registry()
                && src.Registry()->ValueType(section, name) == TRegDataType::rdInteger)
                WriteInteger(section, name, static_cast<int>(std::stol(text)));
            else
                WriteString(section, name, text);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

TFormPlacement *TWinRestorer::GeometryPlacement(TForm *form)
{
    // Geometry needs a form, an open store and a placement from the bridge. Without any of them,
    // nothing is saved or restored.
    if (Designing() || !form || !EnsureOpen())
        return nullptr;
    TWinStateBridge *bridge = Bridge();
    return bridge ? bridge->Placement() : nullptr;
}

void TWinRestorer::SaveGeometry(TForm *form, STWhatSave what)
{
    TFormPlacement *p = GeometryPlacement(form);
    if (!p)
        return;
    const std::string cls = FormClassName(form);
    const std::string &s = FGeometrySection;
    const int left = p->Left();
    WriteInteger(s, cls + "_Width", p->Width());
    WriteInteger(s, cls + "_Height", p->Height());
    WriteInteger(s, cls + "_Top", p->Top());
    // A negative left is stored as 0. The monitor search below still uses the unclamped value.
    WriteInteger(s, cls + "_Left", left < 0 ? 0 : left);
    std::vector<TMonitorBounds> monitors = p->Monitors();
    // The monitor index is that of the first monitor whose right edge lies more than 10 pixels
    // right of the window's left, or the monitor count if none does. Example: two 1920-wide
    // monitors at left 0 and 1920, window left 1915: 1920 > 1925 fails, 3840 > 1925 holds, so
    // index 1.
    int index = static_cast<int>(monitors.size());
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Left + monitors[i].Width > left + 10) {
            index = static_cast<int>(i);
            break;
        }
    WriteInteger(s, cls + "_Monitor", index);
    if (what.Contains(TWhatSave::state))
        WriteInteger(s, cls + "_WindowState", static_cast<int>(p->WindowState()));
}

void TWinRestorer::RestoreGeometry(TForm *form, STWhatSave what)
{
    TFormPlacement *p = GeometryPlacement(form);
    if (!p)
        return;
    const std::string cls = FormClassName(form);
    const std::string &s = FGeometrySection;
    // Starts from the placement's current values, so parts not selected in `what` stay as they
    // are.
    int l = p->Left(), t = p->Top(), w = p->Width(), h = p->Height();
    if (what.Contains(TWhatSave::size)) {
        // -1 marks a missing value. The size is applied only when both width and height are
        // positive.
        w = ReadInteger(s, cls + "_Width", -1);
        h = ReadInteger(s, cls + "_Height", -1);
    }
    if (what.Contains(TWhatSave::location)) {
        try {
            // Each coordinate is caught on its own. A registry value of another type makes that
            // coordinate 0 instead of aborting the restore.
            t = ReadInteger(s, cls + "_Top", -1);
        } catch (const std::exception &) {
            t = 0;
        }
        try {
            l = ReadInteger(s, cls + "_Left", -1);
        } catch (const std::exception &) {
            l = 0;
        }
    }
    // The desktop: monitors side by side, plus those placed below the first.
    std::vector<TMonitorBounds> monitors = p->Monitors();
    // The desktop's width sums all monitors. Its height is the first monitor's plus every later
    // monitor with Top > 0. Example: two 1920x1080 side by side gives 3840 by 1080; with the
    // second below the first (Top 1080), it gives 3840 by 2160.
    long long totalWidth = LLONG_MAX, totalHeight = LLONG_MAX; // no monitor known: no limit
    if (!monitors.empty()) {
        totalWidth = 0;
        totalHeight = monitors[0].Height;
        for (size_t i = 0; i < monitors.size(); ++i) {
            totalWidth += monitors[i].Width;
            if (i > 0 && monitors[i].Top > 0)
                totalHeight += monitors[i].Height;
        }
    }
    // A left beyond the desktop is reset to 0 even when the location is not being restored.
    if (l > totalWidth) {
        p->SetPositionDesigned();
        p->SetLeft(0);
    }
    if (what.Contains(TWhatSave::location)) {
        // A coordinate is applied only when it is stored and non-negative. One beyond the
        // desktop's extent becomes 0.
        if (ValueExists(s, cls + "_Top") && t >= 0) {
            p->SetPositionDesigned();
            if (t > totalHeight)
                t = 0;
            p->SetDefaultMonitorDesktop();
            p->SetTop(t);
        }
        if (ValueExists(s, cls + "_Left") && l >= 0) {
            p->SetPositionDesigned();
            if (l > totalWidth)
                l = 0;
            p->SetDefaultMonitorDesktop();
            p->SetLeft(l);
        }
    }
    if (what.Contains(TWhatSave::size) && w > 0 && h > 0) {
        p->SetWidth(w);
        p->SetHeight(h);
    }
    if (what.Contains(TWhatSave::state)) {
        // The current state is the default, so a missing value changes nothing.
        int state = ReadInteger(s, cls + "_WindowState", static_cast<int>(p->WindowState()));
        // Stored 0 and 1 both give a normal window and 2 a maximized one. Any other number leaves
        // the state as it is.
        if (state == 0 || state == 1)
            p->SetWindowState(TWindowState::wsNormal);
        else if (state == 2)
            p->SetWindowState(TWindowState::wsMaximized);
    }
}

// ---------------------------------------------------------------------------------------------
// Component values

TForm *TWinRestorer::ValueForm() const
{
    // The form hooked by Hook, otherwise the owner when it is a form.
    return FOwnerForm ? FOwnerForm : dynamic_cast<TForm *>(Owner());
}

TWinStateBridge *TWinRestorer::Bridge()
{
    // The bridge is built once and cached. The factory's result is used when it returns one;
    // otherwise a default bridge is used.
    if (FBridge)
        return FBridge.get();
    TForm *form = ValueForm();
    if (!form)
        return nullptr;
    if (BridgeFactory())
        FBridge = BridgeFactory()(*form);
    if (!FBridge)
        FBridge = std::make_unique<TWinStateBridge>();
    return FBridge.get();
}

void TWinRestorer::SaveComponents()
{
    // Saving needs a save handler and an open store. The store is closed afterwards on both the
    // normal and the error path, so the next access reopens it.
    if (!FOnSaveComponentValue || !EnsureOpen())
        return;
    try {
        if (TForm *form = ValueForm()) {
            for (TComponent *c : Bridge()->ValueComponents(*form)) {
                // Components not listed by the bridge are not visited here.
                if (!c || (FAutoCheckBox && FAutoCheckBox->SameControl(c)))
                    continue; // the start-up box's state lives in the start-up registration
                SaveComponent(c, form);
            }
        }
        FinishWrites();
    } catch (...) {
        CloseStore();
        throw;
    }
    CloseStore();
}

void TWinRestorer::RestoreComponents()
{
    // FBeforeRead runs even when no read handler is set, while FAfterReaded runs only when one is.
    // The store is not opened here; reads open it on demand.
    if (FBeforeRead)
        FBeforeRead(this);
    if (!FOnReadComponentValue)
        return;
    if (TForm *form = ValueForm()) {
        for (TComponent *c : Bridge()->ValueComponents(*form)) {
            if (!c || (FAutoCheckBox && FAutoCheckBox->SameControl(c)))
                continue;
            ReadComponent(c, form);
        }
    }
    if (FAfterReaded)
        FAfterReaded(this);
}

void TWinRestorer::SaveComponent(TComponent *component, TForm *form)
{
    if (!component || component->Name().empty() || !form || !FOnSaveComponentValue)
        return;
    // Each form keeps its values in the section "<class>_Controls". The handler receives the
    // section by reference and may change it; when it returns false, neither the owned components
    // nor the value are written. Owned components are saved before their owner.
    std::string section = FormClassName(form) + "_Controls";
    if (!FOnSaveComponentValue(this, component, section, component->Name()))
        return;
    for (TComponent *owned : Bridge()->OwnedComponents(component))
        SaveComponent(owned, form);
    WriteComponentValue(section, component);
}

void TWinRestorer::ReadComponent(TComponent *component, TForm *form)
{
    if (!component || component->Name().empty() || !form || !FOnReadComponentValue)
        return;
    // Mirrors SaveComponent: owned components are read before their owner's value.
    std::string section = FormClassName(form) + "_Controls";
    if (!FOnReadComponentValue(this, component, section, component->Name()))
        return;
    for (TComponent *owned : Bridge()->OwnedComponents(component))
        ReadComponent(owned, form);
    ReadComponentValue(section, component);
}

void TWinRestorer::WriteComponentValue(const std::string &section, TComponent *component)
{
    // Nothing is written while the store is closed. A rule that throws is swallowed so that the
    // other components still save.
    if (!FStoreOpen || !component || !Bridge())
        return;
    try {
        Bridge()->WriteComponentValue(*this, section, component);
    } catch (const std::exception &) {
        // one component's rule failing must not stop the others
    }
}

void TWinRestorer::ReadComponentValue(const std::string &section, TComponent *component)
{
    // No FStoreOpen check here, because the store's reads open it on demand.
    if (!component || !Bridge())
        return;
    try {
        Bridge()->ReadComponentValue(*this, section, component);
    } catch (const std::exception &) {
        // as above
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up and application path

std::string TWinRestorer::AutostartTitle() const
{
    std::string title = Application().Title();
    // The autostart entry is named after the application title, or after the executable path when
    // the title is empty.
    return title.empty() ? Application().ExeName() : title;
}

bool TWinRestorer::IsAutostart(bool service)
{
    try {
        // The full-access constructor creates the run subkey when it is missing. A failure to open
        // leaves no current key, which gives false.
        TWinRegistry registry(FRegistryStore, FRootKey, std::string(RunKey) + (service ? "\\RunServices" : "\\run"));
        return registry.HasCurrentKey() && registry.ValueExists("", AutostartTitle());
    } catch (const std::exception &) {
        return false;
    }
}

void TWinRestorer::SetAutostart(bool enable, bool service, const std::string &params)
{
    const std::string title = AutostartTitle();
    const std::string sub = service ? "RunServices" : "run";
    const std::string exe = Application().ExeName();
    if (enable) {
        // The command line is the quoted executable, a space, then the parameters; a service entry
        // gets no parameters. Example: exe X with params "-min" gives "\"X\" -min".
        const std::string text = "\"" + exe + "\" " + (service ? std::string() : params);
        auto write = [&](TRegRoot root) {
            TWinRegistry registry(FRegistryStore, root, RunKey);
            registry.WriteString(sub, title, text);
        };
        bool written = false;
        try {
            write(FRootKey);
            written = true;
        } catch (const std::exception &) {
            // Only a failure on HKEY_LOCAL_MACHINE retries on the current user's root. On any
            // other root a failed write gives up.
            if (FRootKey == HKeyLocalMachine) {
                try {
                    write(HKeyCurrentUser);
                    written = true;
                } catch (const std::exception &) {
                }
            }
        }
        // The login start is set only for the non-service entry, and only after a registry entry
        // was written.
        if (written && !service) {
            try {
                FRegistryStore->SetLoginStart(title, exe, params, true);
            } catch (const std::exception &) {
            }
        }
        return;
    }
    // Disabling deletes the value on FRootKey only, with no fallback root. All failures are
    // ignored.
    try {
        TWinRegistry registry(FRegistryStore, FRootKey, std::string(RunKey) + "\\" + sub);
        if (registry.HasCurrentKey())
            registry.DeleteValue("", title);
    } catch (const std::exception &) {
    }
    if (!service) {
        try {
            FRegistryStore->SetLoginStart(title, exe, params, false);
        } catch (const std::exception &) {
        }
    }
}

void TWinRestorer::RegisterAppPath()
{
    // Only the application's main form registers the path.
    if (!Owner() || Owner() != Application().MainForm())
        return;
    const std::string exe = Application().ExeName();
    const std::string value = "\"" + ExtractFolder(exe) + "\"";
    // Both roots are tried in turn. A failure on one does not stop the other.
    for (TRegRoot root : { HKeyLocalMachine, HKeyCurrentUser }) {
        try {
            TWinRegistry registry(FRegistryStore, root, AppPathsKey);
            registry.WriteString(ExtractFileName(exe), "Path", value);
        } catch (const std::exception &) {
            // nobody is told; the current user's entry is still tried
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Loading and the create and close cycle

void TWinRestorer::Loaded()
{
    TComponent::Loaded();
    if (Designing())
        return;
    const std::string exe = Application().ExeName();
    // INI files are named after the executable with the extension ".INI". SLocalDir puts the file
    // beside the executable, and an empty folder becomes the separator alone. SWinDir uses the
    // Windows directory. SRegistry builds a default key from the company and application title
    // only when no name is set; the INI cases overwrite any stored name.
    const std::string iniName = ChangeFileExt(ExtractFileName(exe), ".INI");
    const std::string stored = FFileName;
    switch (FSaveTo) {
    case SLocalDir:
        if (!exe.empty()) {
            std::string folder = ExtractFolder(exe);
            if (folder.empty())
                folder += PathSeparator;
            FFileName = folder + iniName;
        }
        break;
    case SWinDir:
        if (!exe.empty())
            FFileName = WindowsDirectory() + PathSeparator + iniName;
        break;
    case SRegistry:
        if (FFileName.empty())
            FFileName = std::string("Software") + WinRestorerCompany + "\\" + Application().Title();
        break;
    }
    // A store opened on the stored name must not go on using that file.
    if (FStoreOpen && FFileName != stored)
        CloseStore();
    FGeometrySection = GeometrySectionName;
    Hook();
}

void TWinRestorer::Hook()
{
    if (Designing())
        return;
    try {
        auto *form = dynamic_cast<TForm *>(Owner());
        if (!form)
            return;
        FOwnerForm = form;
        // The previous handlers are saved so that the hooks call them, and the destructor puts
        // them back.
        FPrevOnCreate = form->OnCreate();
        form->SetOnCreate([this](TObject *sender) { FormCreateHook(sender); });
        FPrevOnClose = form->OnClose();
        form->SetOnClose([this](TObject *sender, TCloseAction &action) { FormCloseHook(sender, action); });
    } catch (const std::exception &) {
    }
}

void TWinRestorer::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // Only removals matter, so that freed check boxes are not used.
    if (operation != TOperation::opRemove)
        return;
    if (component == FAutoCheckBox)
        FAutoCheckBox = nullptr;
    if (component == FAutoAsServiceCheckbox)
        FAutoAsServiceCheckbox = nullptr;
}

void TWinRestorer::FormCreateHook(TObject *sender)
{
    try {
        // Restore errors are swallowed. The previous OnCreate runs after restoring, so it sees the
        // restored values.
        RestoreAll();
    } catch (const std::exception &) {
        // the form shows with whatever was restored so far
    }
    if (FPrevOnCreate)
        FPrevOnCreate(sender);
}

void TWinRestorer::RestoreAll()
{
    // The autostart box reflects the registry even when the store cannot open.
    if (FAutoCheckBox)
        FAutoCheckBox->SetChecked(IsAutostart(false));
    if (!EnsureOpen() || !FOwnerForm)
        return;
    RestoreGeometry(FOwnerForm, FWhatSave);
    RestoreComponents();
}

void TWinRestorer::FormCloseHook(TObject *, TCloseAction &action)
{
    // The previous OnClose runs first. A non-modal form counts as mrNone, so it saves like mrNone,
    // mrOk and mrYes. mrCancel rereads the stored values into the components, and any other result
    // saves only the geometry.
    if (FPrevOnClose)
        FPrevOnClose(FOwnerForm, action);
    FCloseResult = 0;
    if (FOwnerForm && FOwnerForm->Modal())
        FCloseResult = FOwnerForm->ModalResult();
    const bool accepting = FCloseResult == mrNone || FCloseResult == mrOk || FCloseResult == mrYes;
    // Every value of the form goes to the INI file in one write, not one write per value: a file
    // of megabytes would take seconds otherwise. A failure to write passes on at the end, as a
    // write's own would; an exception on the way still writes what was gathered.
    FGatherWrites = true;
    try {
        SaveGeometry(FOwnerForm, FWhatSave);
        if (accepting)
            SaveAll();
        else if (FCloseResult == mrCancel) {
            try {
                RevertComponents();
            } catch (const std::exception &) {
            }
        }
        if (FSetAutoDir && FOwnerForm && FOwnerForm == Application().MainForm())
            RegisterAppPath();
    } catch (...) {
        // FGatherWrites is cleared before flushing, so no new batch begins. The original exception
        // is rethrown after the flush.
        FGatherWrites = false;
        try {
            FinishWrites(); // what was gathered so far, as it would have been written value by value
        } catch (const std::exception &) {
            // the exception on its way is the one to report
        }
        throw;
    }
    FGatherWrites = false;
    // On the normal path a flush failure reaches the caller.
    FinishWrites();
}

void TWinRestorer::SaveAll()
{
    // Geometry, then both autostart entries from their boxes, then the components. SaveComponents
    // closes the store when it is done.
    SaveGeometry(FOwnerForm, FWhatSave);
    if (FAutoCheckBox)
        SetAutostart(FAutoCheckBox->Checked(), false, FAutoparams);
    if (FAutoAsServiceCheckbox)
        SetAutostart(FAutoAsServiceCheckbox->Checked(), true, "");
    SaveComponents();
}

void TWinRestorer::RevertComponents()
{
    // Reverting rereads the stored values through the read handlers.
    if (!EnsureOpen() || !FOwnerForm)
        return;
    RestoreComponents();
}

// ---------------------------------------------------------------------------------------------
// Form descriptions

void RegisterWinRestorer()
{
    // A second registration does nothing.
    if (FindComponentClass("TWinRestorer"))
        return;
    using W = TWinRestorer;
    // Builds a "stored when" test, so a string property is written only when it is not empty.
    auto notEmpty = [](const std::string &(W::*get)() const) {
        return std::function<bool(const W &)>([get](const W &w) { return !(w.*get)().empty(); });
    };
    TComponentClass &c = RegisterComponentClass(
        "TWinRestorer", "TComponent", [](TComponent *owner) { return new TWinRestorer(owner); });
    c.AddReference<W, TStoreCheckBox>(
        "AutoCheckBox", [](const W &w) { return w.AutoCheckBox(); },
        [](W &w, TStoreCheckBox *b) { w.SetAutoCheckBox(b); }, [](const W &w) { return w.AutoCheckBox() != nullptr; });
    c.AddString<W>(
        "Autoparams", [](const W &w) { return w.Autoparams(); }, [](W &w, const std::string &v) { w.SetAutoparams(v); },
        notEmpty(&W::Autoparams));
    c.AddReference<W, TStoreCheckBox>(
        "AutoAsServiceCheckbox", [](const W &w) { return w.AutoAsServiceCheckbox(); },
        [](W &w, TStoreCheckBox *b) { w.SetAutoAsServiceCheckbox(b); },
        [](const W &w) { return w.AutoAsServiceCheckbox() != nullptr; });
    c.AddString<W>(
        "CompanyName", [](const W &w) { return w.CompanyName(); },
        [](W &w, const std::string &v) { w.SetCompanyName(v); }, notEmpty(&W::CompanyName));
    c.AddEnum<W>(
        "SaveTo", { "SWinDir", "SLocalDir", "SRegistry" }, [](const W &w) { return w.SaveTo(); },
        [](W &w, TSaveTo v) { w.SetSaveTo(v); });
    c.AddEnum<W>(
        "Regkey",
        { "rhkey_classes_root", "rhkey_current_user", "rhkey_local_machine", "rhkey_users", "rhkey_current_config",
            "rhkey_dyn_data" },
        [](const W &w) { return w.Regkey(); }, [](W &w, tregkeys v) { w.SetRegkey(v); });
    c.AddString<W>(
        "FileName", [](const W &w) { return w.FileName(); }, [](W &w, const std::string &v) { w.SetFileName(v); },
        notEmpty(&W::FileName));
    // Stored as a bit set in the range 0 to 7, and written only when it differs from All().
    c.AddInteger<W>(
        "WhatSave", [](const W &w) { return w.WhatSave().Bits(); },
        [](W &w, std::int64_t v) { w.SetWhatSave(STWhatSave::FromBits(static_cast<std::uint8_t>(v))); },
        [](const W &w) { return !(w.WhatSave() == STWhatSave::All()); }, 0, 7);
    // Written to the description only when false.
    c.AddBoolean<W>(
        "SetAutoDir", [](const W &w) { return w.SetAutoDir(); }, [](W &w, bool v) { w.SetSetAutoDir(v); },
        [](const W &w) { return !w.SetAutoDir(); });
}
