// SPDX-License-Identifier: GPL-3.0-or-later
#include "Designer.h"

#include "Options.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormDescription.h"
#include "platform/forms/Forms.h"
#include "project/VProject.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Printed on standard output by --help, and handed to ReportUsage with every usage error found
// while reading the arguments.
const char *const Usage = "Usage: vorlant-designer FORMFILE [--add Name:Class]... [--set Component.Property=Value]...\n"
                          "                        [--save] [--answer yes|no|cancel] [--print]\n"
                          "Opens the form description FORMFILE in design mode, drops each --add as a new component\n"
                          "on the form, assigns each --set through the property's setter in the order given, saves\n"
                          "the form with --save and prints every component's properties with --print. Questions are\n"
                          "asked on the terminal unless --answer gives the answer. A list of strings takes its lines\n"
                          "separated by newlines. --version prints the version, --help this text.\n";

/// The designed form: a form of the class the description names.
class TDesignForm : public TForm
{
public:
    // The form is created with a null owner, and it reports the class name taken from the
    // description rather than a class of its own.
    explicit TDesignForm(std::string className)
        : TForm(nullptr)
        , FClassName(std::move(className))
    {
    }
    // Returning the stored name lets a description whose root class is not registered still be
    // opened, and written back under the same class.
    std::string ClassName() const override { return FClassName; }

private:
    std::string FClassName;
};

/// Message boxes on the terminal: the box goes to standard error; a question takes its answer
/// from --answer or from a line of standard input (end of input answers Cancel).
class TTerminalPrompter : public TDesignPrompter
{
public:
    // scripted is mrNone when --answer was not given; otherwise it is the mrYes, mrNo or mrCancel
    // that ParseAnswer produced.
    explicit TTerminalPrompter(int scripted)
        : FScripted(scripted)
    {
    }

    // An OK-only box just prints and returns mrOk. Any other box uses the scripted answer if there
    // is one, or else reads lines from standard input until one parses.
    int MessageBox(const std::string &text, const std::string &caption, TMsgDlgType, TMsgDlgButtons buttons) override
    {
        std::string shown = text;
        // Carriage returns in the text become newlines, so that line breaks show up on the
        // terminal.
        std::replace(shown.begin(), shown.end(), '\r', '\n');
        std::cerr << "[" << caption << "] " << shown;
        if (buttons == TMsgDlgButtons::mbOK) {
            std::cerr << "\n";
            return mrOk;
        }
        // The scripted answer is echoed after the question, so the log on standard error shows
        // what was chosen.
        if (FScripted != mrNone) {
            std::cerr << " " << (FScripted == mrYes ? "yes" : FScripted == mrNo ? "no" : "cancel") << "\n";
            return FScripted;
        }
        std::cerr << " [y]es/[n]o/[c]ancel: " << std::flush;
        // A line that is not a recognised answer is asked again rather than treated as Cancel;
        // only end of input cancels.
        for (;;) {
            std::string line;
            if (!std::getline(std::cin, line)) {
                std::cerr << "(end of input: cancel)\n";
                return mrCancel;
            }
            int answer = ParseAnswer(line);
            if (answer != mrNone)
                return answer;
            std::cerr << "Please answer y, n or c: " << std::flush;
        }
    }

    // Matching ignores case, so "Y", "yes" and "YES" all give mrYes. An empty or unknown line
    // gives mrNone, which both callers treat as no answer. The same parser checks the value of
    // --answer.
    static int ParseAnswer(const std::string &answer)
    {
        std::string text = LowerCase(answer);
        if (text == "y" || text == "yes")
            return mrYes;
        if (text == "n" || text == "no")
            return mrNo;
        if (text == "c" || text == "cancel")
            return mrCancel;
        return mrNone;
    }

private:
    // mrNone means the question is asked on the terminal.
    int FScripted;
};

// Argument keeps the whole "Name:Class" text, so that error messages can quote it.
struct TNewComponent
{
    std::string Name, ClassName, Argument;
};

// For example, "Button1.Caption=OK" gives Component "Button1", Property "Caption" and Value "OK".
// Argument keeps the full text for messages.
struct TAssignment
{
    std::string Component, Property, Value, Argument;
};

// Depth-first search that checks the node itself before its children and compares names with
// SameText. The first match in that order wins, and nullptr means no node has the name.
const TFormNode *FindNode(const TFormNode &node, const std::string &name)
{
    if (SameText(node.Name, name))
        return &node;
    for (const TFormNode &child : node.Children)
        if (const TFormNode *found = FindNode(child, name))
            return found;
    return nullptr;
}

/// The stored properties a node's class has (a root of an unregistered class: those of a form).
std::vector<const TPropertyInfo *> NodeProperties(const TFormNode &node, bool isRoot)
{
    // A root whose class is not registered falls back to TForm's stored properties. A child is
    // always looked up under its own class name.
    bool registered = FindComponentClass(node.ClassName) != nullptr;
    return StoredPropertiesOfClass(registered || !isRoot ? node.ClassName : "TForm");
}

/// Checks every --set against the description before the form is opened, so that a bad argument
/// changes nothing (opening alone counts a build and may touch the stored defaults).
void CheckAssignments(const TFormNode &root, const std::vector<TAssignment> &assignments)
{
    // Each assignment is checked in turn: the component must exist, the property must exist on its
    // class, and the value must parse. The first failure throws and stops the run.
    for (const TAssignment &a : assignments) {
        const TFormNode *node = FindNode(root, a.Component);
        if (!node)
            throw std::invalid_argument("--set " + a.Argument + ": there is no component named " + a.Component);
        const TPropertyInfo *info = nullptr;
        for (const TPropertyInfo *p : NodeProperties(*node, node == &root))
            if (SameText(p->Name, a.Property))
                info = p;
        if (!info)
            throw std::invalid_argument(
                "--set " + a.Argument + ": " + node->ClassName + " has no property " + a.Property);
        try {
            // A reference is checked only by name against the planned tree. An empty value or
            // "nil" (in any case) clears it; any other value must name a node. Other kinds are
            // parsed with no form and the result is discarded, so this step only validates.
            if (info->Kind == TPropertyKind::Reference) {
                if (!a.Value.empty() && !SameText(a.Value, "nil") && !FindNode(root, a.Value))
                    throw std::invalid_argument(info->Name + ": there is no component named '" + a.Value + "'");
            } else {
                info->FromText(a.Value, nullptr);
            }
        } catch (const std::invalid_argument &e) {
            // Parse errors are rethrown with the original --set text in front, so the message says
            // which argument failed.
            throw std::invalid_argument("--set " + a.Argument + ": " + e.what());
        }
    }
}

// Writes one "Component.Property = text" line per stored property. A string list writes its count
// instead, for example "(1 line)", followed by each line indented. A getter that throws prints an
// error in its place, and the remaining properties are still printed.
void PrintComponent(std::ostream &out, const TComponent &component)
{
    for (const TPropertyInfo *p : StoredProperties(component)) {
        std::string prefix = component.Name() + "." + p->Name;
        try {
            TPropertyValue value = p->Get(component);
            if (p->Kind == TPropertyKind::Strings) {
                const auto &lines = std::get<std::vector<std::string>>(value);
                out << prefix << " = (" << lines.size() << (lines.size() == 1 ? " line)\n" : " lines)\n");
                for (const std::string &line : lines)
                    out << "  " << line << "\n";
            } else {
                out << prefix << " = " << p->ToText(value) << "\n";
            }
        } catch (const std::exception &e) {
            out << prefix << " = (error: " << e.what() << ")\n";
        }
    }
}

/// Writes the file through a temporary file in the same folder, so that a failure never leaves
/// half a description behind.
void SaveFile(const std::string &path, const std::string &text)
{
    // For example, "Main.vfm" is written first to "Main.vfm.saving". A leftover file with that
    // name is truncated and overwritten.
    std::string temp = path + ".saving";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // The stream is closed before its state is checked, so that a failed final flush also
        // counts as a write failure.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            throw std::runtime_error("cannot write " + temp);
        }
    }
    std::error_code ec;
    // The rename replaces the old file in one step. If it fails, the temporary file is removed and
    // the original file is left untouched.
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw std::runtime_error("cannot replace " + path + ": " + ec.message());
    }
}

} // namespace

// Runs in two phases. Argument errors return through ReportUsage. After that, any std::exception
// is printed and gives ExitFailure. registerClasses may be empty, in which case only the project
// components are registered.
int RunDesigner(int argc, char **argv, const TRegisterClasses &registerClasses)
{
    std::string formFile;
    std::vector<TAssignment> assignments;
    std::vector<TNewComponent> additions;
    bool save = false, print = false;
    int scripted = mrNone;
    try {
        TOptionReader args(argc, argv);
        // Options and FORMFILE may come in any order. Repeated --add and --set options are kept in
        // the order given.
        while (args.Next()) {
            if (!args.IsOption()) {
                if (!formFile.empty())
                    throw EUsage("only one FORMFILE, not also '" + args.Argument() + "'");
                formFile = args.Argument();
            } else if (args.Flag("--help", "-h")) {
                std::cout << Usage;
                return ExitOk;
            } else if (args.Flag("--save")) {
                save = true;
            } else if (args.Flag("--print")) {
                print = true;
            } else if (args.Option("--answer")) {
                std::string value = args.Value();
                scripted = TTerminalPrompter::ParseAnswer(value);
                if (scripted == mrNone)
                    throw EUsage("--answer takes yes, no or cancel, not '" + value + "'");
            } else if (args.Option("--add")) {
                std::string value = args.Value();
                size_t colon = value.find(':');
                // Splits at the first colon and rejects a missing colon, an empty name or an empty
                // class. "Button1:TButton" is accepted; ":TButton" and "Button1:" are refused.
                if (colon == std::string::npos || colon == 0 || colon + 1 == value.size())
                    throw EUsage("--add takes Name:Class, not '" + value + "'");
                additions.push_back({ value.substr(0, colon), value.substr(colon + 1), value });
            } else if (args.Option("--set")) {
                std::string value = args.Value();
                size_t dot = value.find('.');
                // Both dot and eq are first occurrences, so the Value may itself contain '.' or
                // '='. For example, "Form1.Caption=a.b" splits into "Form1", "Caption" and "a.b",
                // while "A=b.c" is refused because dot > eq. An empty Value is allowed.
                size_t eq = value.find('=');
                if (dot == std::string::npos || eq == std::string::npos || dot > eq || dot == 0 || eq == dot + 1)
                    throw EUsage("--set takes Component.Property=Value, not '" + value + "'");
                assignments.push_back(
                    { value.substr(0, dot), value.substr(dot + 1, eq - dot - 1), value.substr(eq + 1), value });
            } else {
                args.Unknown();
            }
        }
        if (formFile.empty())
            throw EUsage("FORMFILE missing");
    } catch (const EUsage &e) {
        return ReportUsage("vorlant-designer", e, Usage);
    }

    try {
        // Classes are registered before the description is parsed, because every later
        // FindComponentClass lookup depends on them.
        RegisterProjectComponents();
        if (registerClasses)
            registerClasses();
        std::ifstream in(formFile, std::ios::binary);
        if (!in)
            throw std::runtime_error(formFile + ": cannot open the form description");
        std::stringstream text;
        text << in.rdbuf();
        TFormNode description = ParseFormDescription(text.str(), formFile);
        // Added components are planned as children of the root, so that duplicate names are caught
        // and --set can target a component that --add introduces.
        TFormNode planned = description; // with the components to be added, for checking
        for (const TNewComponent &n : additions) {
            const TComponentClass *cls = FindComponentClass(n.ClassName);
            // The class must be creatable, because the design phase below calls Create on it
            // without checking again.
            if (!cls || !cls->CanCreate())
                throw std::invalid_argument("--add " + n.Argument + ": unknown component class " + n.ClassName);
            if (FindNode(planned, n.Name))
                throw std::invalid_argument(
                    "--add " + n.Argument + ": a component named " + n.Name + " exists already");
            TFormNode node;
            node.Name = n.Name;
            node.ClassName = n.ClassName;
            planned.Children.push_back(node);
        }
        // Every check is done before the prompter is installed and before the form is built, so a
        // bad argument leaves the file and the stored defaults unchanged.
        CheckAssignments(planned, assignments);

        TTerminalPrompter prompter(scripted);
        SetDesignPrompter(&prompter);
        // The prompter is a local object, so this guard clears the global pointer on every way out
        // of the block, including exceptions.
        struct TRestore
        {
            ~TRestore() { SetDesignPrompter(nullptr); }
        } restore;

        // Design mode is switched on before reading, so the description is loaded the way the
        // designer loads it.
        TDesignForm form(description.ClassName);
        form.SetDesigning(true);
        ReadFormDescription(form, description, formFile);
        // A dropped component is created in design mode but never loaded.
        for (const TNewComponent &n : additions)
            FindComponentClass(n.ClassName)->Create(&form)->SetName(n.Name);

        // The targets are looked up again on the live form. Passing &form to FromText lets
        // reference values resolve to actual components, including ones just added.
        for (const TAssignment &a : assignments) {
            TComponent *target = SameText(form.Name(), a.Component) ? &form : form.FindComponent(a.Component);
            const TPropertyInfo *info = target ? FindStoredProperty(*target, a.Property) : nullptr;
            if (!info)
                throw std::runtime_error("--set " + a.Argument + ": no such component or property");
            try {
                info->Set(*target, info->FromText(a.Value, &form));
            } catch (const std::exception &e) {
                throw std::runtime_error("--set " + a.Argument + ": " + e.what());
            }
        }

        // Saving writes the whole form as it now stands. A TProject whose version resource could
        // not be written only produces a warning on standard error, and the exit code stays
        // ExitOk.
        if (save) {
            std::string written = WriteFormDescription(form);
            SaveFile(formFile, written);
            for (int i = 0; i < form.ComponentCount(); ++i)
                if (auto *project = dynamic_cast<TProject *>(form.Components(i));
                    project && !project->LastResourceError().empty())
                    std::cerr << "vorlant-designer: " << project->Name()
                              << ": version resource not written: " << project->LastResourceError() << "\n";
        }
        if (print) {
            // The application title is printed first, then the form's own properties, then those
            // of each owned component whose class is registered.
            std::cout << "Title = " << Application().Title() << "\n";
            PrintComponent(std::cout, form);
            for (int i = 0; i < form.ComponentCount(); ++i)
                if (FindComponentClass(form.Components(i)->ClassName()))
                    PrintComponent(std::cout, *form.Components(i));
        }
        return ExitOk;
    } catch (const std::exception &e) {
        std::cerr << "vorlant-designer: " << e.what() << "\n";
        return ExitFailure;
    }
}
