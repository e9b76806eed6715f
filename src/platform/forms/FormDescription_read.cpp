// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_read: reads a parsed description into a form: checks every object and value, then applies them.
#include "FormDescription.h"
#include "FormDescription_internal.h"

#include "platform/os/NumberText.h"

#include <algorithm>

using FormDescriptionDetail::EnumList;
using FormDescriptionDetail::FindIn;

namespace {

// Loads a parsed TFormNode tree into an existing root component in two phases, so most errors
// surface before any component is touched. Plan flattens the tree in pre-order and checks class
// names, duplicate names, creatable classes, property names and value types, turning each value
// into a TPlannedProperty. Apply then reuses or creates each component in that order and sets the
// plain values. Only after every object exists does it assign references by name. If applying
// throws, the components created so far are deleted newest first and the error is rethrown,
// positioned at the object or value being set; when asked, Loaded is then called on each read
// component and finally on the root.
struct TPlannedProperty
{
    // Points into the description tree, which must outlive the reader; it supplies error
    // positions.
    const TFormNode::TProperty *Source;
    const TPropertyInfo *Info;
    TPropertyValue Value; ///< References: resolved when they are assigned
    // Empty for nil. Otherwise it is the name looked up, without case, when references are
    // assigned.
    std::string ReferenceName;
};

struct TPlannedObject
{
    const TFormNode *Node;
    const TComponentClass *Class = nullptr; ///< nullptr for the root and reused components
    TComponent *Existing = nullptr; ///< the root, or a component of the root with this name
    TComponent *Component = nullptr; ///< set while applying
    std::vector<TPlannedProperty> Properties;
};

class TReader
{
public:
    TReader(TComponent &root, const std::string &source)
        : FRoot(root)
        , FSource(source)
    {
    }

    // Plan finishes completely before Apply starts. Loaded runs on each planned component in
    // description order and on the root last; the loop skips the root so it is not notified twice.
    void Read(const TFormNode &description, bool callLoaded)
    {
        Plan(description);
        Apply();
        if (callLoaded) {
            for (TPlannedObject &o : FObjects)
                if (o.Component != &FRoot)
                    o.Component->Loaded();
            FRoot.Loaded();
        }
    }

private:
    [[noreturn]] void Fail(int line, int column, const std::string &message)
    {
        throw EFormDescription(line, column, message, FSource);
    }

    void Plan(const TFormNode &root)
    {
        // The class names must match with case here, unlike component names.
        if (root.ClassName != FRoot.ClassName())
            Fail(root.Line, root.Column,
                "the description is of class " + root.ClassName + ", the form is a " + FRoot.ClassName());
        std::vector<const TFormNode *> nodes;
        Flatten(root, nodes);
        std::vector<std::string> names;
        for (const TFormNode *node : nodes) {
            // The duplicate check ignores case, so "Button1" and "button1" collide.
            for (const std::string &name : names)
                if (SameText(name, node->Name))
                    Fail(node->Line, node->Column, "a component named " + node->Name + " exists already");
            names.push_back(node->Name);

            TPlannedObject object;
            object.Node = node;
            std::vector<const TPropertyInfo *> props;
            if (node == &root) {
                object.Existing = &FRoot;
                props = StoredProperties(FRoot);
            } else {
                // A component the root already owns under this name is reused instead of created,
                // but only if its class name matches exactly. Its property list then comes from
                // its actual class.
                object.Existing = FRoot.FindComponent(node->Name);
                if (object.Existing) {
                    if (object.Existing->ClassName() != node->ClassName)
                        Fail(node->Line, node->Column,
                            "component " + node->Name + " exists already as a " + object.Existing->ClassName());
                    props = StoredProperties(*object.Existing);
                } else {
                    object.Class = FindComponentClass(node->ClassName);
                    // A new object needs a registered class that also reports CanCreate.
                    if (!object.Class || !object.Class->CanCreate())
                        Fail(node->Line, node->Column, "unknown component class " + node->ClassName);
                    props = StoredPropertiesOfClass(node->ClassName);
                }
            }
            for (const TFormNode::TProperty &p : node->Properties)
                object.Properties.push_back(PlanProperty(*node, props, p));
            FObjects.push_back(std::move(object));
        }
        // References may name any object of the description or any component of the root.
        for (TPlannedObject &o : FObjects)
            for (TPlannedProperty &p : o.Properties)
                if (p.Info->Kind == TPropertyKind::Reference && !p.ReferenceName.empty()) {
                    // A reference passes if it names the root, a component the root already owns,
                    // or any object in the description, even one that appears later in the text.
                    bool known = SameText(p.ReferenceName, root.Name) || FRoot.FindComponent(p.ReferenceName);
                    for (const std::string &name : names)
                        known = known || SameText(name, p.ReferenceName);
                    if (!known)
                        Fail(p.Source->ValueLine, p.Source->ValueColumn,
                            p.Info->Name + ": there is no component named " + p.ReferenceName);
                }
    }

    static void Flatten(const TFormNode &node, std::vector<const TFormNode *> &out)
    {
        out.push_back(&node);
        for (const TFormNode &child : node.Children)
            Flatten(child, out);
    }

    TPlannedProperty PlanProperty(
        const TFormNode &node, const std::vector<const TPropertyInfo *> &props, const TFormNode::TProperty &p)
    {
        using TType = TFormNode::TProperty::TType;
        TPlannedProperty planned;
        planned.Source = &p;
        // The lookup covers the object's full stored property list, inherited entries included.
        planned.Info = FindIn(props, p.Name);
        if (!planned.Info)
            Fail(p.Line, p.Column, node.ClassName + " has no stored property " + p.Name);
        const TPropertyInfo &info = *planned.Info;
        auto wrongType
            = [&](const char *expected) { Fail(p.ValueLine, p.ValueColumn, info.Name + " expects " + expected); };
        switch (info.Kind) {
        case TPropertyKind::Boolean:
            if (p.Type != TType::Identifier || !(SameText(p.Text, "true") || SameText(p.Text, "false")))
                wrongType("True or False");
            // True and False are accepted in any case.
            planned.Value = SameText(p.Text, "true");
            break;
        case TPropertyKind::Integer: {
            std::int64_t value = 0;
            if (p.Type != TType::Integer)
                wrongType("an integer");
            // Example: with MinValue 0 and MaxValue 100, "150" fails as out of range, while "1.0"
            // already failed above as a type error.
            if (!TryParseNumber(p.Text, value) || value < info.MinValue || value > info.MaxValue)
                Fail(p.ValueLine, p.ValueColumn,
                    info.Name + ": " + p.Text + " is out of range (" + std::to_string(info.MinValue) + " to "
                        + std::to_string(info.MaxValue) + ")");
            planned.Value = value;
            break;
        }
        case TPropertyKind::Float: {
            double value = 0;
            // Integer literals are accepted as well, so "3" stores 3.0.
            if ((p.Type != TType::Integer && p.Type != TType::Float) || !TryParseNumber(p.Text, value))
                wrongType("a number");
            planned.Value = value;
            break;
        }
        case TPropertyKind::String:
            if (p.Type != TType::String)
                wrongType("a quoted string");
            planned.Value = p.Text;
            break;
        case TPropertyKind::Enum: {
            if (p.Type != TType::Identifier)
                wrongType(("one of " + EnumList(info.EnumNames)).c_str());
            auto it = std::find_if(info.EnumNames.begin(), info.EnumNames.end(),
                [&](const std::string &n) { return SameText(n, p.Text); });
            if (it == info.EnumNames.end())
                Fail(p.ValueLine, p.ValueColumn,
                    info.Name + ": " + p.Text + " is not one of " + EnumList(info.EnumNames));
            // An enum is stored as its index into EnumNames. For example, with names {alNone,
            // alTop}, "altop" gives 1.
            planned.Value = static_cast<std::int64_t>(it - info.EnumNames.begin());
            break;
        }
        case TPropertyKind::Strings:
            if (p.Type != TType::List)
                wrongType("a list of strings in parentheses");
            planned.Value = p.Lines;
            break;
        case TPropertyKind::Reference:
            if (p.Type != TType::Identifier)
                wrongType("a component name or nil");
            // nil becomes an empty name, which Resolve turns into nullptr.
            planned.ReferenceName = SameText(p.Text, "nil") ? std::string() : p.Text;
            // The real pointer is assigned in the second pass of Apply.
            planned.Value = static_cast<TComponent *>(nullptr);
            break;
        }
        return planned;
    }

    TComponent *Resolve(const std::string &name)
    {
        if (name.empty())
            return nullptr;
        // By the time references are resolved, Apply has renamed the root to the description's
        // root name, so this matches the name that Plan accepted.
        if (SameText(FRoot.Name(), name))
            return &FRoot;
        return FRoot.FindComponent(name);
    }

    void Apply()
    {
        std::vector<TComponent *> created;
        const TPlannedProperty *current = nullptr;
        const TPlannedObject *currentObject = nullptr;
        // The root stays marked as loading for the whole apply, and each reused or created
        // component is marked as it is reached.
        FRoot.SetLoading(true);
        try {
            for (TPlannedObject &o : FObjects) {
                current = nullptr;
                currentObject = &o;
                if (o.Existing) {
                    o.Component = o.Existing;
                } else {
                    // New components are created with the root as owner and recorded so that a
                    // failure can delete them.
                    o.Component = o.Class->Create(&FRoot);
                    created.push_back(o.Component);
                }
                // Reused components are renamed too, including the root itself.
                o.Component->SetName(o.Node->Name);
                o.Component->SetLoading(true);
                for (const TPlannedProperty &p : o.Properties)
                    if (p.Info->Kind != TPropertyKind::Reference) {
                        current = &p;
                        p.Info->Set(*o.Component, p.Value);
                    }
            }
            // Component references are fixed up once every object exists.
            for (TPlannedObject &o : FObjects)
                for (const TPlannedProperty &p : o.Properties)
                    if (p.Info->Kind == TPropertyKind::Reference) {
                        current = &p;
                        // Names are resolved only now, when every planned object exists under its
                        // name.
                        p.Info->Set(*o.Component, TPropertyValue(Resolve(p.ReferenceName)));
                    }
        } catch (const std::exception &e) {
            // Deletion goes newest first. Reused components are kept, with any values already set
            // on them.
            for (auto it = created.rbegin(); it != created.rend(); ++it)
                delete *it;
            FRoot.SetLoading(false);
            // If no object was reached, the failure came from marking the root as loading, and the
            // exception is rethrown as it is.
            if (!current && !currentObject)
                throw;
            // With no property in progress, the failure happened while creating, naming or marking
            // the object, so it is reported at the object with its name.
            if (!current)
                Fail(currentObject->Node->Line, currentObject->Node->Column,
                    currentObject->Node->Name + ": " + e.what());
            // Otherwise the error is reported at the value and prefixed with the property name;
            // the original exception is replaced by an EFormDescription.
            Fail(current->Source->ValueLine, current->Source->ValueColumn, current->Info->Name + ": " + e.what());
        }
        // Components of the root that the description does not mention are not being loaded.
        for (int i = 0; i < FRoot.ComponentCount(); ++i) {
            TComponent *c = FRoot.Components(i);
            // The loop scans all planned objects for each owned component.
            bool read = std::any_of(
                FObjects.begin(), FObjects.end(), [c](const TPlannedObject &o) { return o.Component == c; });
            if (!read)
                c->SetLoading(false);
        }
    }

    TComponent &FRoot;
    const std::string &FSource;
    std::vector<TPlannedObject> FObjects;
};

} // namespace

// Reads a tree that is already parsed; source only labels the errors.
void ReadFormDescription(TComponent &root, const TFormNode &description, const std::string &source, bool callLoaded)
{
    TReader(root, source).Read(description, callLoaded);
}

// Parse errors are thrown before the root is touched.
void ReadFormDescription(TComponent &root, const std::string &text, const std::string &source, bool callLoaded)
{
    TFormNode description = ParseFormDescription(text, source);
    ReadFormDescription(root, description, source, callLoaded);
}
