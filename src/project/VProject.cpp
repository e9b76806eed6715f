// SPDX-License-Identifier: GPL-3.0-or-later
// VProject: the component itself (caption and title, design-time build counting, log, defaults,
// master project) and its stored properties.
#include "VProject.h"

#include "platform/forms/Application.h"
#include "platform/forms/FormDescription.h"
#include "platform/forms/Forms.h"
#include "platform/os/DateTimeText.h"
#include "platform/os/FileEnum.h"
#include "platform/os/Paths.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

const char *const TProject::DefaultBackupFiles = "*.vfd;*.cpp;*.h;*.txt;*.json;*.res";

// The index of each name is the enumerator's ordinal, so the order must match TLanguage exactly.
// ReadDefaults treats lanIgnorre, the last entry, as the highest valid value.
const std::vector<std::string> &LanguageNames()
{
    static const std::vector<std::string> names = {
        "lanArabic",
        "lanBulgarian",
        "lanCatalan",
        "lanTraditional_Chinese",
        "lanCzech",
        "lanDanish",
        "lanGerman",
        "lanGreek",
        "lanUS_English",
        "lanCastilian_Spanish",
        "lanFinnish",
        "lanFrench",
        "lanHebrew",
        "lanHungarian",
        "lanIcelandic",
        "lanItalian",
        "lanJapanese",
        "lanKorean",
        "lanDutch",
        "lanNorwegian_Bokmal",
        "lanPolish",
        "lanBrazilian_Portuguese",
        "lanRhaeto_Romanic",
        "lanRomanian",
        "lanRussian",
        "lanCroato_Serbian_latin",
        "lanSlovak",
        "lanAlbanian",
        "lanSwedish",
        "lanThai",
        "lanTurkish",
        "lanUrdu",
        "lanBahasa",
        "lanSimplified_Chinese",
        "lanSwiss_German",
        "lanUK_English",
        "lanMexican_Spanish",
        "lanBelgian_French",
        "lanSwiss_Italian",
        "lanBelgian_Dutch",
        "lanNorwegian_Nynorsk",
        "lanPortuguese",
        "lanSerbo_Croatian",
        "lanCanadian_French",
        "lanSwiss_French",
        "lanIgnorre",
    };
    return names;
}

const std::vector<std::string> &CharsetNames()
{
    // The order must match TCharset, and csArabic must stay last: ReadDefaults falls back to
    // csMultilingual for any stored number above it.
    static const std::vector<std::string> names = {
        "cs7bit_ASCII",
        "csJapan_JIS_X_0208",
        "csKorea_KSC_5601",
        "csTaiwan_GB5",
        "csUnicode",
        "csLatin_2",
        "csCyrillic",
        "csMultilingual",
        "csGreek",
        "csTurkish",
        "csHebrew",
        "csArabic",
    };
    return names;
}

const std::vector<std::string> &FileTypeNames()
{
    static const std::vector<std::string> names = { "ftProgram", "ftLibrary" };
    return names;
}

// ---- design prompts -------------------------------------------------------------------------

static TDesignPrompter *Prompter = nullptr;

void SetDesignPrompter(TDesignPrompter *prompter)
{
    // The prompter is not owned. It must outlive every TProject that may prompt, or be reset to
    // nullptr first.
    Prompter = prompter;
}

static int Ask(const std::string &text, const std::string &caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    if (Prompter)
        return Prompter->MessageBox(text, caption, type, buttons);
    // Without a prompter an OK box yields mrOk and a Yes/No/Cancel box yields mrCancel.
    // SetFileVersion then keeps the old version unless AutoBackup skips the question.
    return buttons == TMsgDlgButtons::mbOK ? mrOk : mrCancel;
}

// ---- helpers --------------------------------------------------------------------------------

static std::string UnderscoresToBlanks(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

/// A folder as the design-time setters store it: expanded to a full path. Windows paths are also
/// lower-cased as they always were; Linux paths keep their case, which is part of the name there.
static std::string StoredFolder(const std::string &path)
{
    // An empty path stays empty rather than expanding to the current folder, so clearing a path in
    // Assign really clears it.
    return path.empty() ? path : FoldPathCase(ExpandPath(path));
}

// ---- TProject -------------------------------------------------------------------------------

TProject::TProject(TComponent *owner)
    : TComponent(owner)
{
    // At run time the component holds only what the form description stores: no log entry, no
    // defaults from the registry, no placeholders.
    if (!Designing())
        return;
    AddLog(": Project started.");
    FBackupFiles = DefaultBackupFiles;
    FFileVersion = "0.01";
    std::error_code ec;
    // If the current folder cannot be read, current_path yields an empty path, and StoredFolder
    // keeps it empty.
    FProjectPath = StoredFolder(fs::current_path(ec).string());
    ReadDefaults();
    FComment = "<Additional diagnostic info>";
    FDescription = "<Description of file>";
    FSpecialBuild = "<How this build differs from a standard build>";
    FPrivateBuild = "<Private information>";
    FProductname = "<name of product this file ships with>";
    FProductVersion = "<1.0.0.0>";
    FOriginalName.clear();
    FTrademarks = "<Legal trademarks used in this build>";
    FFileType = ftProgram;
    // The pending flag lets the first SetFileVersion, normally the one made while the form
    // description is read, store the stored version without asking about a backup and without
    // logging.
    FInitialVersionPending = true;
    FResourceFile = "Version.res";
}

TProject::~TProject() = default;

void TProject::AddLog(const std::string &text)
{
    // Every entry starts with the current short date and long time; callers pass texts beginning
    // with ": ".
    FLog.push_back(FormatShortDateLongTime(NowDateTime()) + text);
}

bool TProject::Beta() const
{
    double value = 0;
    // For example, "0.01" gives true and "1.2" gives false. A value such as "1,2" is not read at
    // all and raises.
    if (!TryStrToFloatDot(FFileVersion, value))
        throw EConvertError("'" + FFileVersion + "' is not a valid floating point value");
    return value < 1;
}

void TProject::SetFileVersion(const std::string &value)
{
    std::string clean = CleanVersion(value);
    // A version that only changes in cleaning (for example "0.0x1" becoming "0.01" when it already
    // equals FFileVersion) triggers no backup question.
    if (Designing() && !FInitialVersionPending && clean != FFileVersion) {
        int answer = mrYes;
        // With AutoBackup the answer stays mrYes, so the backup runs without asking.
        if (!FAutoBackup)
            answer = Ask("Create backup of version " + FFileVersion + "?", "Version number changed",
                TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNoCancel);
        if (answer == mrYes) {
            try {
                BackupVersion();
            } catch (...) {
                // Build is reset even when the backup fails. Because FFileVersion is assigned only
                // after this block, the exception leaves the old version in place.
                FBuild = 0;
                throw;
            }
            FBuild = 0;
        } else if (answer == mrNo) {
            FBuild = 0;
        } else {
            // Cancel keeps the old version. It is still stored and logged below as if it had been
            // set again.
            clean = FFileVersion;
        }
    }
    FFileVersion = clean;
    if (!FInitialVersionPending)
        AddLog(": Version " + FFileVersion);
    // From here on every change in design mode goes through the backup question.
    FInitialVersionPending = false;
}

void TProject::SetMasterProject(TProject *value)
{
    // Setting the current master again, or the project itself, would re-copy settings or make the
    // project its own master, so both are ignored.
    if (value == FMasterProject || value == this)
        return;
    if (FMasterProject)
        RemoveFreeNotification(FMasterProject);
    FMasterProject = value;
    if (value) {
        // The free notification makes Notification clear FMasterProject when the master is
        // destroyed, so no dangling pointer remains.
        FreeNotification(value);
        // Assign copies the master's settings into this project. In design mode the version change
        // may prompt for a backup of this project's old version.
        Assign(*value);
    }
}

void TProject::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component == FMasterProject)
        FMasterProject = nullptr;
}

void TProject::SetBackupFiles(const std::string &value)
{
    if (!Designing())
        return;
    // For example, "*.CPP;*.H" is stored as "*.cpp;*.h", and an empty value means every file.
    FBackupFiles = LowerCase(value.empty() ? "*.*" : value);
}

void TProject::SetBackupPath(const std::string &value)
{
    if (Designing())
        FBackupPath = StoredFolder(value);
}

void TProject::SetProjectPath(const std::string &value)
{
    if (Designing())
        FProjectPath = StoredFolder(value);
}

void TProject::SetResourceFile(const std::string &value)
{
    // For example, "Version.rc" and "Version" are both stored as "Version.res".
    FResourceFile = ChangeFileExt(value, ".res");
}

void TProject::Assign(const TPersistent &source)
{
    const auto *other = dynamic_cast<const TProject *>(&source);
    if (!other) {
        // A source that is not a TProject goes to the base class, which decides whether it can be
        // copied.
        TComponent::Assign(source);
        return;
    }
    FBuild = other->FBuild;
    FCompanyCaption = other->FCompanyCaption;
    // The log is cleared before SetFileVersion so that its version entry starts the new log.
    FLog.clear();
    SetFileVersion(other->FFileVersion);
    // The backup settings are not taken from the source. In design mode the masks become "*.*" and
    // both paths become empty, and outside design mode those setters leave them unchanged.
    FAutoBackup = false;
    SetBackupFiles("");
    SetBackupPath("");
    SetProjectPath("");
    FSmartBackup = false;
    SetCompany(other->FCompany);
    FUseBuildinCaption = other->FUseBuildinCaption;
    SetCopyright(other->FCopyright);
    FComment = other->FComment;
    FDescription = other->FDescription;
    FSpecialBuild = other->FSpecialBuild;
    FPrivateBuild = other->FPrivateBuild;
    FProductname = other->FProductname;
    FProductVersion = other->FProductVersion;
    FOriginalName = other->FOriginalName;
    FTrademarks = other->FTrademarks;
    FLanguage = other->FLanguage;
    FCharset = other->FCharset;
    FFileType = other->FFileType;
    SetResourceFile(other->FResourceFile);
    FLastBuild = other->FLastBuild;
}

/// Both build numbers become the greater of the two.
static void ShareBuild(TProject &self, TProject &master)
{
    // For example, builds 5 here and 7 on the master leave both at 7. Equal builds are written to
    // the master unchanged.
    if (self.Build() < master.Build())
        self.SetBuild(master.Build());
    else
        master.SetBuild(self.Build());
}

void TProject::Loaded()
{
    TComponent::Loaded();
    if (Designing()) {
        // Each load in design mode counts a build and stamps the load time. A master then
        // propagates the greater build and the later time to both projects.
        ++FBuild;
        FLastBuild = NowDateTime();
        if (FMasterProject) {
            ShareBuild(*this, *FMasterProject);
            if (FMasterProject->LastBuild() > FLastBuild)
                FLastBuild = FMasterProject->LastBuild();
            else
                FMasterProject->SetLastBuild(FLastBuild);
        }
    }
    if (!FAutoNaming)
        return;
    // The original name is the running executable's file name, overwriting any stored value.
    FOriginalName = fs::path(Application().ExeName()).filename().string();
    std::string title = UnderscoresToBlanks(FProductname);
    Application().SetTitle(title);
    // Without an owner only the application title is set; there is no window to caption.
    if (!Owner())
        return;
    try {
        // For example, Productname "My_Tool", ProductVersion "2.0", FileVersion "0.5", build 12,
        // UseBuildinCaption and CompanyCaption "X: " give "X: My Tool  [Version 2.0 - beta -
        // (Build 12)]".
        std::string working = title + "  [Version " + FProductVersion;
        double version = 0;
        // TryStrToFloatDot is used instead of Beta, so a FileVersion that is not a number only
        // drops the beta mark instead of raising.
        if (TryStrToFloatDot(FFileVersion, version) && version < 1)
            working += " - beta -";
        if (FUseBuildinCaption)
            FFullCaption = FCompanyCaption + working + " (Build " + std::to_string(FBuild) + ")]";
        else
            FFullCaption = working + "]";
        auto *form = dynamic_cast<TForm *>(Owner());
        if (!form)
            return;
        // The first component of that class found decides, and the search stops there.
        for (int i = 0; i < form->ComponentCount(); ++i)
            if (form->Components(i)->ClassName() == "TMSOfficeCaption") {
                // That component draws the title bar itself: the text goes to the native window
                // only, and the caption property stays as it is.
                form->SetWindowText(FFullCaption);
                return;
            }
        form->SetCaption(FFullCaption);
    } catch (...) {
        // The window keeps the caption it had; the title is set already.
    }
}

void TProject::WriteState()
{
    // Only a project without a master counts the build, saves the per-user defaults and writes the
    // version resource when the form is saved. A project with a master only evens out the build
    // numbers.
    if (Designing() && !FMasterProject) {
        ++FBuild;
        FLastBuild = NowDateTime();
        FInitialVersionPending = false;
        WriteDefaults();
        WriteVersionResource();
    } else if (FMasterProject) {
        ShareBuild(*this, *FMasterProject);
    }
}

// ---- defaults -------------------------------------------------------------------------------

static std::string DefaultCopyright()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    LocalFileTime(now, local);
    return "Copyright (c) Tessaloon, " + std::to_string(local.tm_year + 1900);
}

void TProject::ReadDefaults()
{
    TUserReg reg;
    reg.OpenKey(TUserReg::DefaultsKey());
    std::error_code ec;
    FCompany = reg.ReadString("Company", "Tessaloon");
    FCopyright = reg.ReadString("Copyrights", DefaultCopyright());
    // The low byte counts; a number that names no language or character set keeps the default.
    int language = reg.ReadInteger("Language", lanGerman) & 0xFF;
    // For example, a stored 0x106 keeps its low byte 6 (lanGerman), while a low byte of 200 is
    // past lanIgnorre and falls back to lanGerman.
    FLanguage = language <= lanIgnorre ? static_cast<TLanguage>(language) : lanGerman;
    int charset = reg.ReadInteger("Charset", csMultilingual) & 0xFF;
    FCharset = charset <= csArabic ? static_cast<TCharset>(charset) : csMultilingual;
    // Without a stored value the backup root is the current folder, unexpanded.
    FBackupPath = reg.ReadString("BackupPath", fs::current_path(ec).string());
    FSmartBackup = (reg.ReadInteger("SmartBackup", 0) & 0xFF) != 0;
    // The notice is shown once per user: the first time the value is missing or 0, it is then
    // stored as 1, and AutoBackup is switched off for this project.
    if (reg.ReadInteger("Warning", 0) == 0) {
        Ask("Please note: The backup-feature has been changed.\r"
            "Backups will now include subfolders under ProjectPath\r"
            "and the BackupPath is now the backup-root.\r\r"
            "Please see the helpfile for more info.",
            "Warning", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        reg.WriteInteger("Warning", 1);
        FAutoBackup = false;
    }
    reg.CloseKey();
}

void TProject::WriteDefaults()
{
    // Refuse over-long texts before anything is written, so the stored defaults stay whole.
    for (const std::string *text : { &FBackupPath, &FCompany, &FCopyright })
        if (text->size() > TUserReg::MaxText)
            throw EProjectError("Cannot store the defaults: a text is longer than " + std::to_string(TUserReg::MaxText)
                + " characters (" + text->substr(0, 40) + "...)");
    // Reached only when all three texts fit, so a refusal leaves every stored value as it was.
    TUserReg reg;
    reg.OpenKey(TUserReg::DefaultsKey());
    reg.WriteString("BackupPath", FBackupPath);
    reg.WriteString("Company", FCompany);
    reg.WriteString("Copyrights", FCopyright);
    reg.WriteInteger("Language", FLanguage);
    reg.WriteInteger("CharSet", FCharset);
    reg.WriteInteger("SmartBackup", FSmartBackup ? 1 : 0);
    reg.CloseKey();
}

// ---- version resource and backup --------------------------------------------------------------

bool TProject::IsFilled(const std::string &text)
{
    // Every character up to a blank, including control characters, counts as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    bool empty = std::all_of(text.begin(), text.end(), blank);
    // An empty text is caught by all_of returning true, so text[0] is only read when the text is
    // not empty. Placeholders such as "<Private information>" count as unfilled.
    return !empty && text[0] != '<';
}

std::string TProject::ResolveFolder(const std::string &folder)
{
    if (!folder.empty()) {
        const std::string full = ExpandPath(folder);
        std::error_code ec;
        // A missing or unreadable folder falls back to the executable's folder, so the resource
        // and backups still land somewhere that exists.
        if (fs::is_directory(fs::path(full), ec))
            return IncludeTrailingSeparator(full);
    }
    return IncludeTrailingSeparator(fs::path(Application().ExeName()).parent_path().string());
}

void TProject::WriteVersionResource()
{
    // The error is cleared first, so after each write it reports only that write's failure.
    FLastResourceError.clear();
    try {
        TVersionInfo info;
        info.Flags = 0;
        info.Language = FLanguage;
        info.Charset = FCharset;
        info.FileType = FFileType;
        // Each pair is a field and the value slot it fills. Only filled fields are written, so a
        // placeholder leaves its slot empty.
        const std::pair<const std::string *, int> filled[] = {
            { &FComment, 0 },
            { &FCompany, 1 },
            { &FCopyright, 5 },
            { &FDescription, 2 },
            { &FProductname, 8 },
            { &FProductVersion, 11 },
            { &FOriginalName, 7 },
            { &FTrademarks, 6 },
            { &FSpecialBuild, 10 },
            { &FPrivateBuild, 9 },
        };
        for (const auto &[text, index] : filled)
            if (IsFilled(*text)) {
                info.SetValue(index, *text);
                // A filled SpecialBuild sets flag 0x20 and a filled PrivateBuild sets 0x08,
                // matching the flag list of TVersionInfo.
                if (index == 10)
                    info.Flags |= 0x20;
                if (index == 9)
                    info.Flags |= 0x08;
            }
        // Slot 4 always receives the product name with blanks for underscores, even when it is
        // only a placeholder.
        info.SetValue(4, UnderscoresToBlanks(FProductname));
        // For example, FileVersion "0.01" and build 7 give "0.01.7".
        info.SetValue(3, FFileVersion + "." + std::to_string(FBuild));
        // Slot 11 is overwritten with the build appended, whatever the loop put there.
        info.SetValue(11, FProductVersion + "." + std::to_string(FBuild));
        double version = 0;
        // Any version that is not a number, or is below 1, is marked pre-release (0x02).
        if (!TryStrToFloatDot(FFileVersion, version) || version < 1)
            info.Flags |= 0x02;
        info.WriteResFile(ResolveFolder(FProjectPath) + FResourceFile);
        AddLog(": Versionresource written - build " + std::to_string(FBuild) + ".");
    } catch (const std::exception &e) {
        FLastResourceError = e.what();
        AddLog(": Error occured writing versionresource - build " + std::to_string(FBuild) + ".");
    }
}

std::string TProject::VersionFolderName(const std::string &version) const
{
    // For example, ProjectPath "/home/u/tool" resolves to "/home/u/tool/", whose last component
    // gives "tool/Ver0.01/".
    const std::string last = ExtractFileName(ExcludeTrailingSeparator(ResolveFolder(FProjectPath)));
    return last + PathSeparator + "Ver" + version + PathSeparator;
}

void TProject::BackupVersion()
{
    TBackup backup;
    std::string root = TBackup::NormalizeFolder(FBackupPath);
    std::string versionFolder = VersionFolderName(FFileVersion);
    std::string target = root + versionFolder;
    // The target is created before SetTargetPath, which raises when the folder is missing.
    TBackup::ForceFolder(target);
    backup.SetTargetPath(target);
    backup.SetSourcePath(TBackup::NormalizeFolder(FProjectPath));
    backup.SetMasks(FBackupFiles);
    backup.Smart = FSmartBackup ? 1 : 0;
    // The folder holding every version's backup of this project; on Linux it also keeps the
    // archive state.
    std::string projectBackups = root + versionFolder.substr(0, versionFolder.find(PathSeparator));
    backup.ExcludeFolder = projectBackups;
    if (!ArchiveAttributeKept)
        backup.ManifestFile = IncludeTrailingSeparator(projectBackups) + ".archive-state";
    backup.Execute();
    AddLog(backup.Smart ? ": Changed files backed up successfully" : ": Backup successfull");
}

// ---- stored properties ----------------------------------------------------------------------

void RegisterProjectComponents()
{
    // A second call finds the class already registered and returns, so registration runs once.
    if (FindComponentClass("TProject"))
        return;
    using P = TProject;
    // The generated predicate stores a text property only when it is not empty.
    auto notEmpty = [](const std::string &(P::*get)() const) {
        return std::function<bool(const P &)>([get](const P &p) { return !(p.*get)().empty(); });
    };
    auto text = [&](TComponentClass &c, const char *name, const std::string &(P::*get)() const,
                    void (P::*set)(const std::string &)) {
        c.AddString<P>(
            name, [get](const P &p) { return (p.*get)(); }, [set](P &p, const std::string &v) { (p.*set)(v); },
            notEmpty(get));
    };
    TComponentClass &c
        = RegisterComponentClass("TProject", "TComponent", [](TComponent *owner) { return new TProject(owner); });
    // AutoNaming is stored only when false, since true is its default.
    c.AddBoolean<P>(
        "AutoNaming", [](const P &p) { return p.AutoNaming(); }, [](P &p, bool v) { p.SetAutoNaming(v); },
        [](const P &p) { return !p.AutoNaming(); });
    c.AddInteger<P>(
        "Build", [](const P &p) { return p.Build(); },
        [](P &p, std::int64_t v) { p.SetBuild(static_cast<std::int32_t>(v)); },
        [](const P &p) { return p.Build() != 0; });
    // Beta is never stored and setting it does nothing. Reading it raises for a non-numeric
    // FileVersion.
    c.AddBoolean<P>(
        "Beta", [](const P &p) { return p.Beta(); }, [](P &, bool) {}, [](const P &) { return false; });
    text(c, "CompanyCaption", &P::CompanyCaption, &P::SetCompanyCaption);
    c.AddStrings<P>(
        "Log", [](const P &p) { return p.Log(); }, [](P &p, const std::vector<std::string> &v) { p.SetLog(v); },
        [](const P &p) { return !p.Log().empty(); });
    c.AddStrings<P>(
        "Notes", [](const P &p) { return p.Notes(); }, [](P &p, const std::vector<std::string> &v) { p.SetNotes(v); },
        [](const P &p) { return !p.Notes().empty(); });
    text(c, "FileVersion", &P::FileVersion, &P::SetFileVersion);
    c.AddReference<P, P>(
        "MasterProject", [](const P &p) { return p.MasterProject(); }, [](P &p, P *v) { p.SetMasterProject(v); },
        [](const P &p) { return p.MasterProject() != nullptr; });
    // AutoBackup and SmartBackup have no stored-when predicate and are handled by the
    // form-description reader's default.
    c.AddBoolean<P>(
        "AutoBackup", [](const P &p) { return p.AutoBackup(); }, [](P &p, bool v) { p.SetAutoBackup(v); });
    text(c, "BackupFiles", &P::BackupFiles, &P::SetBackupFiles);
    text(c, "BackupPath", &P::BackupPath, &P::SetBackupPath);
    text(c, "ProjectPath", &P::ProjectPath, &P::SetProjectPath);
    c.AddBoolean<P>(
        "SmartBackup", [](const P &p) { return p.SmartBackup(); }, [](P &p, bool v) { p.SetSmartBackup(v); });
    text(c, "Company", &P::Company, &P::SetCompany);
    c.AddBoolean<P>(
        "UseBuildinCaption", [](const P &p) { return p.UseBuildinCaption(); },
        [](P &p, bool v) { p.SetUseBuildinCaption(v); }, [](const P &p) { return p.UseBuildinCaption(); });
    text(c, "Copyright", &P::Copyright, &P::SetCopyright);
    text(c, "Comment", &P::Comment, &P::SetComment);
    text(c, "Description", &P::Description, &P::SetDescription);
    text(c, "SpecialBuild", &P::SpecialBuild, &P::SetSpecialBuild);
    text(c, "PrivateBuild", &P::PrivateBuild, &P::SetPrivateBuild);
    text(c, "Productname", &P::Productname, &P::SetProductname);
    text(c, "ProductVersion", &P::ProductVersion, &P::SetProductVersion);
    text(c, "OriginalName", &P::OriginalName, &P::SetOriginalName);
    text(c, "Trademarks", &P::Trademarks, &P::SetTrademarks);
    // Enums are stored by the names in LanguageNames, CharsetNames and FileTypeNames, indexed by
    // ordinal.
    c.AddEnum<P>(
        "Language", LanguageNames(), [](const P &p) { return p.Language(); },
        [](P &p, TLanguage v) { p.SetLanguage(v); });
    c.AddEnum<P>(
        "Charset", CharsetNames(), [](const P &p) { return p.Charset(); }, [](P &p, TCharset v) { p.SetCharset(v); });
    c.AddEnum<P>(
        "FileType", FileTypeNames(), [](const P &p) { return p.FileType(); },
        [](P &p, TFileType v) { p.SetFileType(v); });
    text(c, "ResourceFile", &P::ResourceFile, &P::SetResourceFile);
    // A LastBuild of 0 means never built and is not stored.
    c.AddFloat<P>(
        "LastBuild", [](const P &p) { return p.LastBuild(); }, [](P &p, double v) { p.SetLastBuild(v); },
        [](const P &p) { return p.LastBuild() != 0; });
}
