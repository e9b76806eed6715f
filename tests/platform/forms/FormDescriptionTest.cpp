// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/forms/FormDescription.h"
#include "platform/forms/Forms.h"

#include <memory>

namespace {

// Cleared in each TSampleForm constructor, so a test sees only the events of its own reads; the
// When, Colour and Lines setters do not log.
std::vector<std::string> Events; // setter and Loaded calls, in order

// ClassName must return the name the class is registered under, since descriptions name classes by
// text.
class TSample : public TComponent
{
public:
    using TComponent::TComponent;
    std::string ClassName() const override { return "TSample"; }
    void Loaded() override
    {
        TComponent::Loaded();
        Events.push_back(Name() + ".Loaded");
    }
    // Counts calls so the write test can check that writing a form calls WriteState once per
    // component.
    void WriteState() override { ++Writes; }

    // Defaults matter: Flag is stored only when false and Buddy only when set, so Two, left at
    // true and nullptr, gets neither line when written.
    bool Flag = true;
    int Count = 0;
    double When = 0;
    std::string Text;
    int Colour = 0;
    std::vector<std::string> Lines;
    TSample *Buddy = nullptr;
    int Writes = 0;
};

// Runs on every TSampleForm construction; the order of the Add calls is the order properties are
// written, which the sample text follows.
void RegisterSample()
{
    auto log = [](const std::string &what) { Events.push_back(what); };
    RegisterComponentClass("TSample", "TComponent", [](TComponent *owner) { return new TSample(owner); })
        .AddBoolean<TSample>(
            "Flag", [](const TSample &s) { return s.Flag; }, [log](TSample &s, bool v) { s.Flag = v, log("Flag"); },
            [](const TSample &s) { return !s.Flag; })
        .AddInteger<TSample>(
            "Count", [](const TSample &s) { return s.Count; },
            [log](TSample &s, std::int64_t v) {
                // 13 makes the setter throw, so the last bad case can check that a failing setter
                // is reported as "Count: unlucky" and undone.
                if (v == 13)
                    throw std::runtime_error("unlucky");
                // The comma operator assigns first, then logs.
                s.Count = static_cast<int>(v), log("Count");
            })
        .AddFloat<TSample>(
            "When", [](const TSample &s) { return s.When; }, [](TSample &s, double v) { s.When = v; })
        .AddString<TSample>(
            "Text", [](const TSample &s) { return s.Text; },
            [log](TSample &s, const std::string &v) { s.Text = v, log("Text"); })
        .AddEnum<TSample>(
            "Colour", { "clRed", "clGreen", "clBlue" }, [](const TSample &s) { return s.Colour; },
            [](TSample &s, int v) { s.Colour = v; })
        .AddStrings<TSample>(
            "Lines", [](const TSample &s) { return s.Lines; },
            [](TSample &s, const std::vector<std::string> &v) { s.Lines = v; })
        .AddReference<TSample, TSample>(
            "Buddy", [](const TSample &s) { return s.Buddy; },
            [log](TSample &s, TSample *v) { s.Buddy = v, log("Buddy"); },
            [](const TSample &s) { return s.Buddy != nullptr; });
}

class TSampleForm : public TForm
{
public:
    TSampleForm()
        : TForm(nullptr)
    {
        // Events is cleared after registration, so setup leaves nothing in the log.
        RegisterSample();
        Events.clear();
    }
    // Must equal the class in the description's first line; the TOtherForm case depends on the
    // mismatch.
    std::string ClassName() const override { return "TSampleForm"; }
};

// Compared byte for byte with the written output, so the indentation and layout here must match
// what the writer produces; 'it''s'#13#10 reads as "it's\r\n", and clBlue as index 2.
const char *const Sample = R"(object Main: TSampleForm
  Caption = 'Hello'
  object One: TSample
    Flag = False
    Count = -7
    When = 38587.66757
    Text = 'it''s'#13#10'two lines'
    Colour = clBlue
    Lines = (
      'first'
      ''
      #9'tabbed')
    Buddy = Two
  end
  object Two: TSample
    Count = 0
    When = 0
    Text = ''
    Colour = clRed
    Lines = ()
  end
end
)";

TEST(FormDescription, ReadsThroughSettersThenLoadsAndWritesBackTheSameText)
{
    TSampleForm form;
    // The file name and the Loaded call are left at their defaults.
    ReadFormDescription(form, Sample);
    ASSERT_EQ(form.ComponentCount(), 2);
    // Component names match regardless of case.
    auto *one = dynamic_cast<TSample *>(form.FindComponent("one"));
    auto *two = dynamic_cast<TSample *>(form.FindComponent("Two"));
    ASSERT_TRUE(one && two);
    EXPECT_EQ(form.Name(), "Main");
    EXPECT_EQ(form.Caption(), "Hello");
    EXPECT_FALSE(one->Flag);
    EXPECT_EQ(one->Count, -7);
    EXPECT_DOUBLE_EQ(one->When, 38587.66757);
    EXPECT_EQ(one->Text, "it's\r\ntwo lines");
    EXPECT_EQ(one->Colour, 2);
    EXPECT_EQ(one->Lines, (std::vector<std::string> { "first", "", "\ttabbed" }));
    EXPECT_EQ(one->Buddy, two);
    // Setters in stored order, references after every object, then Loaded in order.
    EXPECT_EQ(Events,
        (std::vector<std::string> { "Flag", "Count", "Text", "Count", "Text", "Buddy", "One.Loaded", "Two.Loaded" }));
    EXPECT_FALSE(one->Loading());
    EXPECT_FALSE(form.Loading());

    std::string written = WriteFormDescription(form);
    // The output must reproduce the sample exactly.
    EXPECT_EQ(written, Sample);
    EXPECT_EQ(one->Writes, 1);
    TSampleForm again;
    // Reading the written text back and writing again must be stable.
    ReadFormDescription(again, written);
    EXPECT_EQ(WriteFormDescription(again), written);
}

TEST(FormDescription, ReusesAComponentTheFormAlreadyHasAndLeavesLoadedToTheCallerOnRequest)
{
    TSampleForm form;
    auto *mine = new TSample(&form);
    mine->SetName("One");
    // An empty file name, and false so Loaded is not called; the existing One is filled in instead
    // of a new component being made.
    ReadFormDescription(form, "object Main: TSampleForm\n object One: TSample\n Count = 5\n end\nend\n", {}, false);
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(mine->Count, 5);
    // Still loading, because Loaded was left to the caller.
    EXPECT_TRUE(mine->Loading());
    EXPECT_TRUE(Events == std::vector<std::string> { "Count" });
}

// Line and Column count from 1; Message only has to appear somewhere in the error's message.
struct TBadCase
{
    const char *Text;
    int Line, Column;
    const char *Message;
};

TEST(FormDescription, MalformedOrInapplicableDescriptionsNameLineAndColumnAndChangeNothing)
{
    // Columns point at the offending token: in the first case "object " and "Main " take columns 1
    // to 12, so TSampleForm starts at column 13 where ":" was expected; 4294967296 is 2^32; "one"
    // clashes with "One" because names ignore case.
    const TBadCase cases[] = {
        { "object Main TSampleForm\nend\n", 1, 13, "expected \":\" after the component name" },
        { "object Main: TSampleForm\n  object One: TSample\n  Count = 1\nend\n", 5, 1,
            "missing \"end\" of object Main" },
        { "object Main: TSampleForm\n  object One: TSample\n    Text = 'open\n  end\nend\n", 3, 12,
            "unterminated string" },
        { "object Main: TSampleForm\n  object One: TNothing\n  end\nend\n", 2, 3, "unknown component class TNothing" },
        { "object Main: TSampleForm\n  object One: TSample\n    Colour = clPink\n  end\nend\n", 3, 14,
            "Colour: clPink is not one of clRed, clGreen, clBlue" },
        { "object Main: TSampleForm\n  object One: TSample\n    Size = 3\n  end\nend\n", 3, 5,
            "TSample has no stored property Size" },
        { "object Main: TSampleForm\n  object One: TSample\n    Count = 'x'\n  end\nend\n", 3, 13,
            "Count expects an integer" },
        { "object Main: TSampleForm\n  object One: TSample\n    Count = 4294967296\n  end\nend\n", 3, 13,
            "Count: 4294967296 is out of range" },
        { "object Main: TSampleForm\n  object One: TSample\n    Buddy = Ghost\n  end\nend\n", 3, 13,
            "Buddy: there is no component named Ghost" },
        { "object Main: TSampleForm\n  object One: TSample\n  end\n  object one: TSample\n  end\nend\n", 4, 3,
            "a component named one exists already" },
        { "object Main: TOtherForm\nend\n", 1, 1, "the description is of class TOtherForm, the form is a TSampleForm" },
        { "object Main: TSampleForm\nend\nend\n", 3, 1, "unexpected text after the final \"end\"" },
        { "object Main: TSampleForm\n  object One: TSample\n    Text = 'a'#300\n  end\nend\n", 3, 15,
            "character code" },
        // A setter that raises: the components made so far are freed again.
        { "object Main: TSampleForm\n  object One: TSample\n  end\n  object Two: TSample\n    Count = 13\n  end\nend\n",
            5, 13, "Count: unlucky" },
    };
    for (const TBadCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // A fresh form for each case, so leftovers from one case cannot hide another's failure.
        TSampleForm form;
        try {
            ReadFormDescription(form, c.Text, "main.vfd");
            ADD_FAILURE() << "no error";
        } catch (const EFormDescription &e) {
            EXPECT_EQ(e.Line(), c.Line);
            EXPECT_EQ(e.Column(), c.Column);
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
            // rfind at position 0 checks that what() begins with the file name, line and column.
            EXPECT_EQ(std::string(e.what()).rfind("main.vfd: line " + std::to_string(c.Line) + ", column ", 0), 0u);
        }
        // A failed read must leave no components, no loading state and no Loaded calls behind.
        EXPECT_EQ(form.ComponentCount(), 0);
        EXPECT_FALSE(form.Loading());
        EXPECT_EQ(std::count(Events.begin(), Events.end(), "One.Loaded"), 0);
    }
}

TEST(FormDescription, PlainTextValuesForTheCommandLine)
{
    TSampleForm form;
    ReadFormDescription(form, Sample);
    const TSample &one = *dynamic_cast<TSample *>(form.FindComponent("One"));
    struct TCase
    {
        const char *Property, *Text;
        const char *Error; // nullptr: accepted and printed back as Text
    } cases[] = {
        { "Flag", "True", nullptr },
        { "Flag", "maybe", "Flag: 'maybe' is not a Boolean (True or False)" },
        { "Count", "-12", nullptr },
        { "Count", "12x", "Count: '12x' is not an integer" },
        { "Count", "2147483648", "Count: 2147483648 is out of range (-2147483648 to 2147483647)" },
        { "When", "0.5", nullptr },
        { "When", "0,5", "When: '0,5' is not a number (use \".\" as decimal separator)" },
        { "Colour", "clGreen", nullptr },
        { "Colour", "green", "Colour: 'green' is not one of clRed, clGreen, clBlue" },
        { "Lines", "a\nb", nullptr },
        { "Buddy", "Two", nullptr },
        { "Buddy", "Ghost", "Buddy: there is no component named 'Ghost'" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Property + std::string("=") + c.Text);
        // Looks up a stored property of One by name, the way a command line would name it.
        const TPropertyInfo *p = FindStoredProperty(one, c.Property);
        ASSERT_TRUE(p);
        if (c.Error) {
            try {
                // The form is passed so a reference such as Buddy can be resolved by component
                // name.
                p->FromText(c.Text, &form);
                ADD_FAILURE() << "accepted";
            } catch (const std::invalid_argument &e) {
                EXPECT_STREQ(e.what(), c.Error);
            }
        } else {
            // Accepted text must come back unchanged, e.g. "a\nb" for Lines; 2147483648 fails
            // because it is one above the int maximum 2147483647.
            EXPECT_EQ(p->ToText(p->FromText(c.Text, &form)), c.Text);
        }
    }
}

} // namespace
