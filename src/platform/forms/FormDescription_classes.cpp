// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_classes: the registry of component classes and their stored properties.
#include "FormDescription.h"
#include "FormDescription_internal.h"

#include "Forms.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using FormDescriptionDetail::FindIn;

namespace {

// Keeps a process-wide map from class name to TComponentClass and lets callers register classes or
// look them up. The map is built on first use and starts with TComponent and TForm; TForm carries
// a Caption string property whose third lambda holds only when the caption is non-empty. A class's
// stored properties are gathered by following parent names upward, then listing them from the
// topmost class down, so a derived class that repeats an inherited name replaces that entry in
// place. A component whose own class name is not registered falls back to the TForm or TComponent
// list, chosen by its dynamic type.
std::map<std::string, std::unique_ptr<TComponentClass>> &ClassRegistry()
{
    // The immediately invoked lambda fills the map once, on the first call; C++ initializes a
    // function-local static exactly once, even when several threads call at the same time.
    static std::map<std::string, std::unique_ptr<TComponentClass>> registry = [] {
        std::map<std::string, std::unique_ptr<TComponentClass>> r;
        // The empty parent name ends the parent walk in StoredPropertiesOfClass, because none of
        // the seeded classes has an empty name.
        r["TComponent"] = std::make_unique<TComponentClass>("TComponent", "", nullptr);
        auto form = std::make_unique<TComponentClass>("TForm", "TComponent", nullptr);
        form->AddString<TForm>(
            "Caption", [](const TForm &f) { return f.Caption(); },
            [](TForm &f, const std::string &v) { f.SetCaption(v); },
            [](const TForm &f) { return !f.Caption().empty(); });
        r["TForm"] = std::move(form);
        return r;
    }();
    return registry;
}

} // namespace

// Example: a class TMyForm with parent TForm gives the chain [TMyForm, TForm, TComponent]. Walking
// it in reverse lists TComponent's properties, then TForm's Caption, then TMyForm's own. If
// TMyForm also registers "caption", its entry takes Caption's slot rather than being appended. An
// unregistered className yields an empty vector.
std::vector<const TPropertyInfo *> StoredPropertiesOfClass(const std::string &className)
{
    std::vector<const TComponentClass *> chain;
    std::set<std::string> seen; // a parent loop must not hang the reader
    for (const TComponentClass *c = FindComponentClass(className); c && seen.insert(c->Name()).second;
         c = FindComponentClass(c->Parent()))
        chain.push_back(c);
    std::vector<const TPropertyInfo *> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropertyInfo &p : (*it)->OwnProperties()) {
            // A derived class may re-register an inherited name: the later entry wins, in place.
            auto same = std::find_if(
                result.begin(), result.end(), [&](const TPropertyInfo *q) { return SameText(q->Name, p.Name); });
            if (same != result.end())
                *same = &p;
            else
                result.push_back(&p);
        }
    return result;
}

// Linear scan that returns the first case-insensitive match. Lists built by
// StoredPropertiesOfClass hold at most one entry per name.
const TPropertyInfo *FormDescriptionDetail::FindIn(
    const std::vector<const TPropertyInfo *> &props, const std::string &name)
{
    for (const TPropertyInfo *p : props)
        if (SameText(p->Name, name))
            return p;
    return nullptr;
}

TComponentClass::TComponentClass(std::string name, std::string parent, TComponentFactory factory)
    : FName(std::move(name))
    , FParent(std::move(parent))
    , FFactory(std::move(factory))
{
}

// Re-adding a name that is already present, compared without case, overwrites the entry where it
// stands, so the order of first registration is kept. Returning the class lets calls be chained.
TComponentClass &TComponentClass::Add(TPropertyInfo info)
{
    for (TPropertyInfo &p : FProperties)
        if (SameText(p.Name, info.Name)) {
            p = std::move(info);
            return *this;
        }
    FProperties.push_back(std::move(info));
    return *this;
}

// Registering a name that already exists returns the existing class unchanged, and the given
// parent and factory are dropped. Class names are std::map keys, so they match with case, unlike
// property names.
TComponentClass &RegisterComponentClass(const std::string &name, const std::string &parent, TComponentFactory factory)
{
    auto &registry = ClassRegistry();
    auto it = registry.find(name);
    if (it != registry.end())
        return *it->second;
    auto &slot = registry[name];
    slot = std::make_unique<TComponentClass>(name, parent, std::move(factory));
    return *slot;
}

const TComponentClass *FindComponentClass(const std::string &name)
{
    auto &registry = ClassRegistry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second.get();
}

// Uses the component's own class name when it is registered. Otherwise it picks TForm for any
// TForm-derived object and TComponent for everything else, so unregistered components still get
// the base properties.
static std::string PropertyClassName(const TComponent &component)
{
    std::string name = component.ClassName();
    if (FindComponentClass(name))
        return name;
    return dynamic_cast<const TForm *>(&component) ? "TForm" : "TComponent";
}

std::vector<const TPropertyInfo *> StoredProperties(const TComponent &component)
{
    return StoredPropertiesOfClass(PropertyClassName(component));
}

// Rebuilds the whole property list on every call, so each lookup repeats the parent walk.
const TPropertyInfo *FindStoredProperty(const TComponent &component, const std::string &name)
{
    return FindIn(StoredProperties(component), name);
}
