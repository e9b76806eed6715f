// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"

#include <string>
#include <vector>

namespace {

// Records every notification it is told about, and its own destruction.
class TProbe : public TComponent
{
public:
    // The name is set only after TComponent's constructor has run, so any sibling notified during
    // that constructor sees an empty name; that is why the first test's log reads "a +" and not "a
    // +b".
    TProbe(TComponent *owner, const std::string &name, std::vector<std::string> &log)
        : TComponent(owner)
        , FLog(log)
    {
        SetName(name);
    }
    // Runs before TComponent's destructor, so "free x" is logged before any notification the base
    // sends about x leaving.
    ~TProbe() override { FLog.push_back("free " + Name()); }
    // Calls the base first so TComponent's own handling still happens, then logs the receiver, "+"
    // or "-" for insert or remove, and the other component's name.
    void Notification(TComponent *c, TOperation op) override
    {
        TComponent::Notification(c, op);
        FLog.push_back(Name() + (op == TOperation::opInsert ? " +" : " -") + c->Name());
    }

private:
    // Bound to a vector the test owns; each test declares its log before the probes, so the vector
    // outlives every probe that writes to it.
    std::vector<std::string> &FLog;
};

} // namespace

TEST(TComponent, OwnerFreesComponentsInReverseOrderAndTellsSiblings)
{
    std::vector<std::string> log;
    auto *form = new TForm(nullptr);
    auto *a = new TProbe(form, "a", log);
    // Not kept: the form owns it and frees it.
    new TProbe(form, "b", log);
    EXPECT_EQ(form->ComponentCount(), 2);
    // Lookup ignores case: "A" finds the probe named "a".
    EXPECT_EQ(form->FindComponent("A"), a);
    EXPECT_EQ(form->FindComponent("c"), nullptr);
    // The siblings hear of a newcomer while it is still being constructed, before it has a name.
    EXPECT_EQ(log, (std::vector<std::string> { "a +" }));
    // Cleared so only the entries written during destruction are compared.
    log.clear();
    delete form;
    // b goes first; a is told about b's removal; then a goes.
    EXPECT_EQ(log, (std::vector<std::string> { "free b", "a -b", "free a" }));
}

TEST(TComponent, FreeNotificationClearsDanglingReferences)
{
    std::vector<std::string> log;
    auto *master = new TProbe(nullptr, "master", log);
    auto *follower = new TProbe(nullptr, "follower", log);
    // The follower asks to be told when master is freed, although neither owns the other.
    follower->FreeNotification(master);
    delete master;
    EXPECT_EQ(log, (std::vector<std::string> { "free master", "follower -master" }));
    delete follower; // must not tell the dead master
    EXPECT_EQ(log.back(), "free follower");
}

TEST(TComponent, DesigningReachesOwnedComponentsAndLateComers)
{
    std::vector<std::string> log;
    TForm form(nullptr);
    auto *a = new TProbe(&form, "a", log);
    // Set after a already exists, so it must reach existing owned components; b, created
    // afterwards, must take it up too.
    form.SetDesigning(true);
    auto *b = new TProbe(&form, "b", log);
    EXPECT_TRUE(a->Designing());
    EXPECT_TRUE(b->Designing());
}

TEST(TForm, CloseHandlersMayChangeTheAction)
{
    TForm form(nullptr);
    // With no handler the action is caHide; a handler gets the action by reference and may replace
    // it.
    EXPECT_EQ(form.DoClose(), TCloseAction::caHide);
    form.SetOnClose([](TObject *, TCloseAction &action) { action = TCloseAction::caNone; });
    EXPECT_EQ(form.DoClose(), TCloseAction::caNone);
    // The caption is copied into the window text, but setting the window text afterwards leaves
    // the caption unchanged.
    form.SetCaption("x");
    EXPECT_EQ(form.WindowText(), "x");
    form.SetWindowText("y");
    EXPECT_EQ(form.Caption(), "x");
}

TEST(TPersistent, AssignOfUnrelatedClassesFailsWithMessage)
{
    TComponent a(nullptr), b(nullptr);
    try {
        // Two components of the same class still fail, with EConvertError naming both classes.
        a.Assign(b);
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TComponent");
    }
}
