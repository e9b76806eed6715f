// SPDX-License-Identifier: GPL-3.0-or-later
// The design-mode sequences, through the real vorlant-designer on real files with a temporary
// registry hive, and the master-project rule in process.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/forms/FormDescription.h"
#include "platform/forms/Forms.h"
#include "platform/os/Registry.h"
#include "project/VProject.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes for the POSIX shell. Each embedded quote becomes '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s' and reaches the program unchanged as one
// argument.
std::string Quote(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Outcome of one designer run. Exit stays -1 when the process did not end through a normal exit,
// and Out and Err hold the captured text.
struct TRun
{
    int Exit = -1;
    std::string Out, Err;
};

/// A temporary work folder with its own user registry hive (XDG_CONFIG_HOME) and a form file.
class TDesignSession : public TTempDir
{
public:
    // The work tree holds notes.txt, sub/data.ini and main.cpp. The backup tests can then check
    // which files a pattern such as "*.TXT; *.ini" picks, including one in a subfolder. The form
    // starts with no components.
    TDesignSession()
        : TTempDir("designer")
        , FRoot(TTempDir::Path())
    {
        fs::create_directories(FRoot + "/work/tool/sub");
        std::ofstream(FRoot + "/work/tool/notes.txt") << "notes";
        std::ofstream(FRoot + "/work/tool/sub/data.ini") << "[data]";
        std::ofstream(FRoot + "/work/tool/main.cpp") << "int main() {}";
        WriteForm("object Form1: TForm1\nend\n");
    }
    using TTempDir::Path;
    std::string Form() const { return ReadText(Path("Form1.vfd")); }
    // Binary mode writes the text byte for byte, so the line and column numbers in parse errors
    // match the text the tests build.
    void WriteForm(const std::string &text) const { std::ofstream(Path("Form1.vfd"), std::ios::binary) << text; }

    /// Runs the designer in the work folder on Form1.vfd (unless the arguments name another
    /// file first) with `input` on its standard input.
    TRun Run(const std::vector<std::string> &args, const std::string &input = "") const
    {
        // std::system offers no pipe, so the input goes through a file. An empty input gives an
        // empty file, and any question the designer asks reads end of file.
        std::ofstream(Path("stdin.txt")) << input;
        // The shell first changes into the root, so Form1.vfd and the redirections resolve there.
        // XDG_CONFIG_HOME is set only for this command, which keeps the designer's hive inside the
        // session.
        std::string command
            = "cd " + Quote(FRoot) + " && XDG_CONFIG_HOME=" + Quote(Path("config")) + " " + Quote(DESIGNER_EXE);
        // rfind with position 0 is a prefix test. When no argument is given, or the first one is
        // an option, no file was named and Form1.vfd goes in front. With {"Missing.vfd"} nothing
        // is added.
        if (args.empty() || args[0].rfind("--", 0) == 0)
            command += " Form1.vfd";
        for (const std::string &a : args)
            command += " " + Quote(a);
        command += " <stdin.txt >stdout.txt 2>stderr.txt";
        TRun run;
        // std::system returns a wait status. WIFEXITED and WEXITSTATUS turn it into the exit code,
        // and a run ended by a signal records -1.
        int status = std::system(command.c_str());
        run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadText(Path("stdout.txt"));
        run.Err = ReadText(Path("stderr.txt"));
        return run;
    }

    /// A value of the stored defaults, read from the session's hive ("" when missing).
    std::string Default(const std::string &name) const
    {
        // Opens its own store on the folder the designer uses below XDG_CONFIG_HOME. The machine
        // and autostart places point at session folders the tests never fill.
        TRegistryPlaces places;
        places.UserHives = Path("config/vorlant/registry");
        places.MachineHives = Path("machine");
        places.Autostart = Path("autostart");
        TRegistryStore store(places);
        // A missing key or value throws inside ReadString. Turning that into "" lets tests compare
        // a default before and after a run without knowing whether it exists.
        try {
            return store.ReadString(HKeyCurrentUser, TUserReg::DefaultsKey(), name);
        } catch (const std::exception &) {
            return "";
        }
    }

    /// The stored project: a new component with the project paths of this session, saved once.
    void CreateProject() const
    {
        // Adds the project, points ProjectPath at work/tool and BackupPath at backup, and saves.
        // Later checks rely on these paths, such as backups landing in backup/tool/Ver0.01.
        TRun run = Run({ "--add", "Project1:TProject", "--set", "Project1.ProjectPath=" + Path("work/tool"), "--set",
            "Project1.BackupPath=" + Path("backup"), "--set", "Project1.BackupFiles=*.TXT; *.ini", "--save" });
        // In a void helper, ASSERT returns only from this function. The failure is still recorded,
        // but the calling test goes on.
        ASSERT_EQ(run.Exit, 0) << run.Err;
    }

private:
    const std::string FRoot;
};

/// The value of "Component.Property = value" in --print output.
std::string Printed(const std::string &out, const std::string &property)
{
    // Keys must start a line. A newline is put before both the key and the output, so the first
    // line matches too, and "Project1.Build" cannot match inside a longer name ending in it.
    std::string key = "\n" + property + " = ";
    size_t at = ("\n" + out).find(key);
    if (at == std::string::npos)
        return "(not printed)";
    // The index was found in "\n" + out, which is one character longer than out. For out "A = 1\n"
    // and key "\nA = " (5 characters) found at 0, start is 0+5-1 = 4, which gives "1". When no
    // newline follows, find gives npos and substr runs to the end.
    size_t start = at + key.size() - 1;
    return out.substr(start, out.find('\n', start) - start);
}

/// The log lines of --print output, without their date and time.
std::vector<std::string> LogOf(const std::string &out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    // The log begins after the "Project1.Log = " line and lasts while lines are indented by two
    // spaces. The first unindented line ends it.
    bool inLog = false;
    while (std::getline(in, line)) {
        if (line.rfind("Project1.Log = ", 0) == 0) {
            inLog = true;
            continue;
        }
        if (inLog && line.rfind("  ", 0) != 0)
            break;
        // "  dd.mm.yyyy hh:mm:ss: text" in whatever format the locale gives: keep from ": ".
        if (inLog)
            lines.push_back(line.substr(line.find(": ")));
    }
    return lines;
}

// A new component saved at once gets build 1, writes its version resource into the current folder,
// and shows the one-time backup notice on standard error.
TEST(Designer, NewComponentSavedAtOnceAndTheOneTimeNotice)
{
    TDesignSession s;
    TRun run = s.Run({ "--add", "Project1:TProject", "--save", "--print" });
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(Printed(run.Out, "Project1.Build"), "1");
    EXPECT_EQ(
        LogOf(run.Out), (std::vector<std::string> { ": Project started.", ": Versionresource written - build 1." }));
    EXPECT_NE(run.Err.find(
                  "[Warning] Please note: The backup-feature has been changed.\nBackups will now include subfolders"),
        std::string::npos)
        << run.Err;
    // After the first run these four defaults exist in the session hive. The second run below
    // shows the notice no more.
    EXPECT_EQ(s.Default("Warning"), "1");
    EXPECT_EQ(s.Default("Company"), "Tessaloon");
    EXPECT_EQ(s.Default("Language"), "6");
    EXPECT_EQ(s.Default("CharSet"), "7");
    EXPECT_TRUE(fs::exists(s.Path("Version.res"))) << "the project folder of a new component is the current folder";
    EXPECT_NE(s.Form().find("object Project1: TProject\n    Build = 1\n"), std::string::npos) << s.Form();

    // Opening again counts a build but writes nothing without --save; the notice stays away.
    std::string saved = s.Form();
    // Without --save, build 2 exists only in memory, so the form file must stay byte for byte as
    // saved.
    run = s.Run({ "--print" });
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(Printed(run.Out, "Project1.Build"), "2");
    EXPECT_EQ(run.Err.find("[Warning]"), std::string::npos) << run.Err;
    EXPECT_EQ(s.Form(), saved);
}

TEST(Designer, VersionChangeAnsweredYesNoAndCancel)
{
    // Each case gives the answer, the version and build printed afterwards, the last log lines,
    // and whether version 0.01 was backed up. Cancel keeps 0.01 and the build goes on counting to
    // 3. The other answers start version 1 at build 1.
    struct TCase
    {
        const char *Answer;
        std::string Version, Build;
        std::vector<std::string> LogTail;
        bool BackedUp;
    } cases[] = {
        { "no", "1", "1", { ": Version 1", ": Versionresource written - build 1." }, false },
        { "yes", "1", "1", { ": Backup successfull", ": Version 1", ": Versionresource written - build 1." }, true },
        { "cancel", "0.01", "3", { ": Version 0.01", ": Versionresource written - build 3." }, false },
        { "auto", "1", "1", { ": Backup successfull", ": Version 1", ": Versionresource written - build 1." }, true },
        { "smart", "1", "1",
            { ": Changed files backed up successfully", ": Version 1", ": Versionresource written - build 1." }, true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Answer);
        TDesignSession s;
        s.CreateProject();
        // "auto" sets AutoBackup, so no question is printed. "smart" answers yes with SmartBackup
        // on and logs its own backup line.
        bool automatic = std::string(c.Answer) == "auto";
        TRun run = automatic
            ? s.Run({ "--set", "Project1.AutoBackup=True", "--set", "Project1.FileVersion=V 1", "--save", "--print" })
            : std::string(c.Answer) == "smart"
            ? s.Run({ "--set", "Project1.SmartBackup=True", "--set", "Project1.FileVersion=V 1", "--answer", "yes",
                "--save", "--print" })
            : s.Run({ "--set", "Project1.FileVersion=V 1", "--answer", c.Answer, "--save", "--print" });
        ASSERT_EQ(run.Exit, 0) << run.Err;
        if (automatic)
            EXPECT_EQ(run.Err.find("Create backup"), std::string::npos) << run.Err;
        else
            EXPECT_NE(run.Err.find("[Version number changed] Create backup of version 0.01? "), std::string::npos)
                << run.Err;
        EXPECT_EQ(Printed(run.Out, "Project1.FileVersion"), c.Version);
        EXPECT_EQ(Printed(run.Out, "Project1.Build"), c.Build);
        std::vector<std::string> log = LogOf(run.Out);
        // Only the tail is compared, because the earlier lines come from creating the project.
        // ASSERT_GE keeps the iterator subtraction in range.
        ASSERT_GE(log.size(), c.LogTail.size());
        EXPECT_EQ(std::vector<std::string>(log.end() - static_cast<long>(c.LogTail.size()), log.end()), c.LogTail);
        // The pattern "*.TXT; *.ini" matches notes.txt whatever the case and finds data.ini in the
        // subfolder. main.cpp is never backed up in any case.
        EXPECT_EQ(fs::exists(s.Path("backup/tool/Ver0.01/notes.txt")), c.BackedUp);
        EXPECT_EQ(fs::exists(s.Path("backup/tool/Ver0.01/sub/data.ini")), c.BackedUp);
        EXPECT_FALSE(fs::exists(s.Path("backup/tool/Ver0.01/main.cpp")));
        // Version.res is written into ProjectPath whichever answer was given, cancel included.
        EXPECT_TRUE(fs::exists(s.Path("work/tool/Version.res")));
    }
}

TEST(Designer, TerminalQuestionAndUnchangedVersion)
{
    TDesignSession s;
    s.CreateProject();
    // Asked on the terminal: the answer comes from standard input.
    TRun run = s.Run({ "--set", "Project1.FileVersion=2", "--save", "--print" }, "maybe\nn\n");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Err.find("Create backup of version 0.01? [y]es/[n]o/[c]ancel: Please answer y, n or c: "),
        std::string::npos)
        << run.Err;
    EXPECT_EQ(Printed(run.Out, "Project1.FileVersion"), "2");
    EXPECT_EQ(Printed(run.Out, "Project1.Build"), "1");

    // The same version again: no question, the build goes on, one more log line.
    run = s.Run({ "--set", "Project1.FileVersion=2", "--print" });
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err.find("Create backup"), std::string::npos) << run.Err;
    EXPECT_EQ(Printed(run.Out, "Project1.Build"), "2");
    EXPECT_EQ(LogOf(run.Out).back(), ": Version 2");
}

TEST(Designer, BadArgumentsChangeNothing)
{
    TDesignSession s;
    s.CreateProject();
    std::string saved = s.Form();
    std::string warning = s.Default("Warning");
    // Each case gives the arguments, the exit code (2 for malformed options, 1 for bad names,
    // values or files) and a part of the message.
    struct TCase
    {
        std::vector<std::string> Args;
        int Exit;
        const char *Message;
    } cases[] = {
        { { "--set", "Nope.Build=1", "--save" }, 1, "--set Nope.Build=1: there is no component named Nope" },
        { { "--set", "Project1.Size=1", "--save" }, 1, "--set Project1.Size=1: TProject has no property Size" },
        { { "--set", "Project1.Build=abc", "--save" }, 1, "--set Project1.Build=abc: Build: 'abc' is not an integer" },
        { { "--set", "Project1.Language=lanKlingon", "--save" }, 1, "Language: 'lanKlingon' is not one of lanArabic," },
        { { "--set", "Project1.MasterProject=Ghost", "--save" }, 1, "there is no component named 'Ghost'" },
        { { "--set", "Project1.Company=" + std::string(300, 'c'), "--save" }, 1,
            "Cannot store the defaults: a text is longer than 299 characters" },
        { { "--answer", "perhaps" }, 2, "--answer takes yes, no or cancel, not 'perhaps'" },
        { { "--set", "Build=1" }, 2, "--set takes Component.Property=Value" },
        { { "Missing.vfd" }, 1, "Missing.vfd: cannot open the form description" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Args[0] + " " + (c.Args.size() > 1 ? c.Args[1].substr(0, 40) : ""));
        TRun run = s.Run(c.Args);
        EXPECT_EQ(run.Exit, c.Exit);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
        // Every failing run, --save included, must leave the form file as it was.
        EXPECT_EQ(s.Form(), saved);
    }
    s.WriteForm("object Form1: TForm1\n  object Project1: TProject\n    Build = 'x'\n  end\nend\n");
    TRun run = s.Run({ "--print" });
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("Form1.vfd: line 3, column 13: Build expects an integer"), std::string::npos) << run.Err;
    // A description that fails to load leaves the stored Warning default unchanged.
    EXPECT_EQ(s.Default("Warning"), warning);
}

// Objects nested 10,000 deep once overflowed the stack: refused at the first object too deep.
TEST(Designer, DeeplyNestedDescriptionIsRefusedWithItsLine)
{
    TDesignSession s;
    std::string text = "object Form1: TForm1\n";
    for (int i = 0; i < 10000; ++i)
        text += "object W" + std::to_string(i) + ": TWinRestorer\n";
    // The <= bound gives 10001 ends: one for Form1 and one for each W.
    for (int i = 0; i <= 10000; ++i)
        text += "end\n";
    s.WriteForm(text);
    TRun run = s.Run({ "--print" });
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("Form1.vfd: line 257, column 1: objects nest deeper than 256 levels"), std::string::npos)
        << run.Err.substr(0, 300);
    // A refused description prints nothing on standard output.
    EXPECT_EQ(run.Out, "");
}

TEST(Designer, TheMainWindowsDescription)
{
    TDesignSession s;
    // VFD_FILE is a path defined by the build. Copying it over Form1.vfd runs the designer on a
    // real, full description.
    fs::copy_file(VFD_FILE, s.Path("Form1.vfd"), fs::copy_options::overwrite_existing);
    TRun run = s.Run({ "--print" });
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(Printed(run.Out, "Title"), "Vorlant");
    EXPECT_EQ(Printed(run.Out, "VorlantMainform.Caption"),
        "Morvath Computer & Service --- Vorlant  [Version 1.0 (Build 71)]");
    EXPECT_EQ(Printed(run.Out, "Project1.OriginalName"), "vorlant-designer");

    // Saving counts build 72 from the stored 71. The caption keeps its stored text with Build 71,
    // and the log gains the line for 72.
    run = s.Run({ "--set", "Project1.ProjectPath=" + s.Path("work/tool"), "--save" });
    ASSERT_EQ(run.Exit, 0) << run.Err;
    std::string form = s.Form();
    EXPECT_NE(form.find("    Build = 72\n"), std::string::npos);
    EXPECT_NE(form.find("'Morvath Computer & Service --- Vorlant  [Version 1.0 (Build 71)]'"), std::string::npos);
    EXPECT_NE(form.find(": Versionresource written - build 72.')"), std::string::npos);
    std::string res = ReadText(s.Path("work/tool/Version.res"));
    ASSERT_GT(res.size(), 64u + 56u);
    // The file must reach past offset 64+48. The byte there is compared with the new build number
    // 72.
    EXPECT_EQ(static_cast<unsigned char>(res[64 + 48]), 72u) << "file version 1.72.0.0";
}

// ---- master project, in process ---------------------------------------------------------------

class TDesignedForm : public TForm
{
public:
    // A form with no parent in design mode, so projects placed on it take the design-time path.
    // Its class name matches the one used in the descriptions.
    TDesignedForm()
        : TForm(nullptr)
    {
        SetDesigning(true);
    }
    std::string ClassName() const override { return "TForm1"; }
};

/// Points the registry store at a temporary hive for the test's lifetime.
class TTempRegistry
{
public:
    // Installs the store as the process-wide default that TProject and TUserReg use. FHives is
    // built before this body runs and destroyed only after the destructor has reset the default,
    // so the folders exist as long as the store is installed.
    TTempRegistry()
    {
        TRegistryPlaces places { FHives.Path("user"), FHives.Path("machine"), FHives.Path("autostart") };
        TRegistryStore::SetDefault(std::make_shared<TRegistryStore>(places));
    }
    ~TTempRegistry() { TRegistryStore::SetDefault(nullptr); }

private:
    TTempDir FHives { "hive" };
};

TEST(TProjectDesign, MasterProjectSharesTheGreaterBuild)
{
    TTempRegistry registry;
    TDesignedForm masterForm, form;
    auto *master = new TProject(&masterForm);
    master->SetBuild(40);
    auto *p = new TProject(&form);
    p->SetMasterProject(master); // copies the master's settings
    p->SetBuild(12);
    // Loaded takes the greater build of project and master, 40 over 12, for both.
    p->Loaded();
    EXPECT_EQ(p->Build(), 40);
    EXPECT_EQ(master->Build(), 40);
    EXPECT_EQ(master->LastBuild(), p->LastBuild());

    // Saving counts no build of its own and writes no resource; the greater number wins again.
    size_t logLines = p->Log().size();
    master->SetBuild(44);
    // WriteState takes the greater number again. The master moved to 44, so p follows, and no log
    // line is added.
    p->WriteState();
    EXPECT_EQ(p->Build(), 44);
    EXPECT_EQ(p->Log().size(), logLines);

    // The master goes: the reference is cleared.
    delete master;
    EXPECT_EQ(p->MasterProject(), nullptr);
    p->SetMasterProject(p);
    EXPECT_EQ(p->MasterProject(), nullptr);
}

TEST(TProjectDesign, FailingBackupKeepsTheVersionAndResetsTheBuild)
{
    TTempRegistry registry;
    TTempDir dir("blocked");
    const std::string root = dir.Path();
    fs::create_directories(root + "/tool/");
    // blocker is a plain file, so creating blocker/tool/Ver1/ below it has to fail.
    std::ofstream(root + "/blocker") << "a file where the backup folder should go";
    TDesignedForm form;
    auto *p = new TProject(&form);
    p->SetFileVersion("1"); // the initial value: no question
    p->SetProjectPath(root + "/tool/");
    // The trailing slash of the project path is skipped, so the last folder name, tool, still
    // comes first.
    EXPECT_EQ(p->VersionFolderName("1"), "tool/Ver1/") << "a trailing separator does not hide the folder name";
    p->SetBackupPath(root + "/blocker");
    p->SetAutoBackup(true);
    p->SetBuild(17);
    try {
        // With AutoBackup on, changing from "1" backs up version 1 first. That backup fails and
        // throws EProjectError, after which the version is still "1" and the build is reset to 0.
        p->SetFileVersion("2");
        ADD_FAILURE() << "the backup did not fail";
    } catch (const EProjectError &e) {
        EXPECT_NE(std::string(e.what()).find("Cannot create folder " + root + "/blocker/tool/Ver1/"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(p->FileVersion(), "1");
    EXPECT_EQ(p->Build(), 0);
}

TEST(TUserReg, ValuesLimitsAndFailures)
{
    TTempRegistry registry;
    TUserReg reg;
    EXPECT_FALSE(reg.IsOpen());
    reg.OpenKey("\\SOFTWARE\\Test");
    EXPECT_TRUE(reg.IsOpen());
    reg.WriteInteger("Count", -21);
    reg.WriteString("Text", "hello");
    // Value names match in any case. A missing value yields the given default, and reading text as
    // an integer throws EConvertError.
    EXPECT_EQ(reg.ReadInteger("count", 5), -21) << "value names match without regard to case";
    EXPECT_EQ(reg.ReadString("Text", "x"), "hello");
    EXPECT_EQ(reg.ReadString("Missing", "fallback"), "fallback");
    EXPECT_THROW(reg.ReadInteger("Text", 0), EConvertError);

    // Returns the exception text, or "(no error)" when none is thrown, so rfind(..., 0) == 0 below
    // checks that the message starts as expected.
    auto message = [](const std::function<void()> &action) {
        try {
            action();
        } catch (const std::exception &e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    EXPECT_EQ(message([&] {
        reg.WriteString("Long", std::string(300, 'x'));
    }).rfind("The registry text is longer than 299 characters", 0),
        0u);
    EXPECT_EQ(message([&] {
        reg.WriteInteger(std::string(300, 'n'), 1);
    }).rfind("The registry value name is longer than 299", 0),
        0u);
    // Data longer than the buffer, written by someone else, reads as the default.
    TRegistryStore::Default()->WriteString(HKeyCurrentUser, "SOFTWARE\\Test", "Long", std::string(300, 'x'));
    EXPECT_EQ(reg.ReadString("Long", "kept"), "kept");
    // A key path of 100 characters is refused, since the limit is 99.
    EXPECT_EQ(
        message([&] { reg.OpenKey(std::string(100, 'k')); }).rfind("The registry key path is longer than 99", 0), 0u);
    reg.CloseKey();
    EXPECT_FALSE(reg.IsOpen());
    // Once the key is closed, writes fail with this fixed message.
    EXPECT_EQ(message([&] { reg.WriteString("Text", "x"); }), "Error writing string to Registry");
}

TEST(TProjectDesign, AssignCopiesInItsOrderAndRefusesOtherClasses)
{
    TTempRegistry registry;
    TDesignedForm form;
    auto *source = new TProject(&form);
    source->SetBuild(9);
    source->SetProductname("Other_Tool");
    source->SetLanguage(lanFrench);
    auto *p = new TProject(&form);
    p->SetAutoBackup(true);
    // Assign takes every value from source. p's own AutoBackup of true becomes the source's false,
    // BackupFiles and ProjectPath take source's defaults, and the log is emptied.
    p->Assign(*source);
    EXPECT_EQ(p->Build(), 9);
    EXPECT_EQ(p->Productname(), "Other_Tool");
    EXPECT_EQ(p->Language(), lanFrench);
    EXPECT_FALSE(p->AutoBackup());
    EXPECT_EQ(p->BackupFiles(), "*.*");
    EXPECT_EQ(p->ProjectPath(), "");
    EXPECT_TRUE(p->Log().empty()) << "the log is emptied and the initial version is no change";
    TComponent plain(nullptr);
    // Assigning from a component that is not a TProject throws EConvertError.
    EXPECT_THROW(p->Assign(plain), EConvertError);
}

} // namespace
