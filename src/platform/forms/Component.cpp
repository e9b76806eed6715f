// SPDX-License-Identifier: GPL-3.0-or-later
#include "Component.h"

#include <algorithm>
#include <cctype>

bool SameText(const std::string &a, const std::string &b)
{
    // Only equal lengths can match. Each byte is compared after std::tolower in the current C
    // locale, so "Form1" matches "FORM1".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string LowerCase(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void TPersistent::Assign(const TPersistent &source)
{
    // The base accepts no source at all. For example, a TComponent into a TForm gives "Cannot
    // assign a TComponent to a TForm".
    throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
}

TComponent::TComponent(TComponent *owner)
{
    // InsertComponent sets FOwner, appends this component and sends opInsert through the owner's
    // tree.
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // The flag is set first so that Notification overrides called below can see csDestroying in
    // ComponentState.
    FComponentState |= csDestroying;
    // Tell everyone who asked; each answer may remove itself from our list, so work on a copy.
    while (!FFreeNotifies.empty()) {
        // Each partner is taken off this list and this component is erased from the partner's list
        // before the partner is told. That way, neither side is left holding the other's pointer.
        TComponent *other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto &theirs = other->FFreeNotifies;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, TOperation::opRemove);
    }
    // Owned components go newest first. Each child's destructor calls our RemoveComponent, which
    // shrinks FComponents until the loop ends.
    while (!FComponents.empty()) {
        TComponent *last = FComponents.back();
        delete last; // leaves us through RemoveComponent
    }
    // The owner is left last, so its RemoveComponent can still tell the owner's whole tree through
    // Notification.
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent *TComponent::FindComponent(const std::string &name) const
{
    // An empty name never matches, not even a component that has no name.
    if (name.empty())
        return nullptr;
    // The first match in creation order wins when two names differ only in case.
    for (TComponent *c : FComponents)
        if (SameText(c->Name(), name))
            return c;
    return nullptr;
}

void TComponent::SetDesigning(bool value)
{
    if (value)
        FComponentState |= csDesigning;
    else
        FComponentState &= ~csDesigning;
    // The change recurses through the whole owned tree, not just the direct children.
    for (TComponent *c : FComponents)
        c->SetDesigning(value);
}

void TComponent::SetLoading(bool value)
{
    if (value)
        FComponentState |= csLoading;
    else
        FComponentState &= ~csLoading;
    for (TComponent *c : FComponents)
        c->SetLoading(value);
}

void TComponent::Loaded()
{
    // Only this component's own flag is cleared. Owned components clear theirs in their own Loaded
    // or through SetLoading(false).
    FComponentState &= ~csLoading;
}

void TComponent::Notification(TComponent *component, TOperation operation)
{
    // A removed component is dropped from this component's free-notification list first, so no
    // pointer to it stays behind here.
    if (operation == TOperation::opRemove && component)
        FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
    // The news is passed to owned components from last to first, and each child passes it on to
    // its own children.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        FComponents[static_cast<size_t>(i)]->Notification(component, operation);
}

void TComponent::FreeNotification(TComponent *component)
{
    // Null and self are ignored. Both lists are checked for duplicates, so each pair appears at
    // most once on each side.
    if (!component || component == this)
        return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
        FFreeNotifies.push_back(component);
    auto &theirs = component->FFreeNotifies;
    if (std::find(theirs.begin(), theirs.end(), this) == theirs.end())
        theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *component)
{
    if (!component)
        return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
    auto &theirs = component->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::InsertComponent(TComponent *component)
{
    // Inserting a component this one already owns does nothing and sends no second opInsert.
    if (!component || component->FOwner == this)
        return;
    // Taking the component from its previous owner first sends opRemove through that owner's tree.
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    FComponents.push_back(component);
    component->FOwner = this;
    // A child inserted into a designing owner inherits design mode. Loading state is not passed on
    // here.
    if (Designing())
        component->SetDesigning(true);
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent *component)
{
    auto it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it == FComponents.end())
        return;
    // The notification goes out while the component is still listed, so the departing component
    // hears opRemove too.
    Notification(component, TOperation::opRemove);
    // The search is repeated because a Notification override may have changed FComponents and
    // invalidated the first iterator.
    it = std::find(FComponents.begin(), FComponents.end(), component);
    if (it != FComponents.end())
        FComponents.erase(it);
    component->FOwner = nullptr;
}
