// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormDescription.h"

#include "Forms.h"
#include "platform/os/NumberText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <set>

// ---- errors ---------------------------------------------------------------------------------

static std::string PositionText(int line, int column, const std::string &message, const std::string &source)
{
    std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
    return source.empty() ? text : source + ": " + text;
}

// what() carries the full positioned text, while FMessage keeps the bare message for callers that
// place it themselves.
EFormDescription::EFormDescription(int line, int column, const std::string &message, const std::string &source)
    : std::runtime_error(PositionText(line, column, message, source))
    , FLine(line)
    , FColumn(column)
    , FMessage(message)
{
}

// ---- class registry -------------------------------------------------------------------------

namespace {

std::map<std::string, std::unique_ptr<TComponentClass>> &ClassRegistry()
{
    // The registry is built on first use, through thread-safe static initialisation, and seeded
    // with TComponent and TForm. Later registrations add to this same map.
    static std::map<std::string, std::unique_ptr<TComponentClass>> registry = [] {
        std::map<std::string, std::unique_ptr<TComponentClass>> r;
        r["TComponent"] = std::make_unique<TComponentClass>("TComponent", "", nullptr);
        auto form = std::make_unique<TComponentClass>("TForm", "TComponent", nullptr);
        // Caption is written only when it is non-empty, as the last lambda is its Stored
        // predicate.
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

std::vector<const TPropertyInfo *> StoredPropertiesOfClass(const std::string &className)
{
    std::vector<const TComponentClass *> chain;
    std::set<std::string> seen; // a parent loop must not hang the reader
    // The loop walks from the class through its Parent names. It stops at a name that is not
    // registered, such as TComponent's empty parent, or at a name already seen.
    for (const TComponentClass *c = FindComponentClass(className); c && seen.insert(c->Name()).second;
         c = FindComponentClass(c->Parent()))
        chain.push_back(c);
    std::vector<const TPropertyInfo *> result;
    // The chain is walked from the oldest ancestor down, so inherited properties come first. For
    // example, if a TForm child re-adds Caption, Caption keeps TForm's position but uses the
    // child's entry.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropertyInfo &p : (*it)->OwnProperties()) {
            // A derived class may re-register an inherited name: the later entry wins, in place.
            auto same = std::find_if(result.begin(), result.end(), [&](const TPropertyInfo *q) { return SameText(q->Name, p.Name); });
            if (same != result.end())
                *same = &p;
            else
                result.push_back(&p);
        }
    return result;
}

namespace {

const TPropertyInfo *FindIn(const std::vector<const TPropertyInfo *> &props, const std::string &name)
{
    // The first name match wins, ignoring case.
    for (const TPropertyInfo *p : props)
        if (SameText(p->Name, name))
            return p;
    return nullptr;
}

} // namespace

TComponentClass::TComponentClass(std::string name, std::string parent, TComponentFactory factory)
    : FName(std::move(name))
    , FParent(std::move(parent))
    , FFactory(std::move(factory))
{
}

TComponentClass &TComponentClass::Add(TPropertyInfo info)
{
    // A property with the same name, ignoring case, is replaced in place and keeps its position.
    // Add returns *this so calls can be chained.
    for (TPropertyInfo &p : FProperties)
        if (SameText(p.Name, info.Name)) {
            p = std::move(info);
            return *this;
        }
    FProperties.push_back(std::move(info));
    return *this;
}

TComponentClass &RegisterComponentClass(const std::string &name, const std::string &parent, TComponentFactory factory)
{
    auto &registry = ClassRegistry();
    // Registering an existing name returns the existing class unchanged. The new parent and
    // factory are ignored.
    auto it = registry.find(name);
    if (it != registry.end())
        return *it->second;
    // Classes live behind unique_ptr in a std::map, so returned references stay valid as more
    // classes are registered.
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

static std::string PropertyClassName(const TComponent &component)
{
    // An unregistered class name falls back to TForm's properties for a TForm, and to TComponent's
    // for anything else.
    std::string name = component.ClassName();
    if (FindComponentClass(name))
        return name;
    return dynamic_cast<const TForm *>(&component) ? "TForm" : "TComponent";
}

std::vector<const TPropertyInfo *> StoredProperties(const TComponent &component)
{
    return StoredPropertiesOfClass(PropertyClassName(component));
}

const TPropertyInfo *FindStoredProperty(const TComponent &component, const std::string &name)
{
    return FindIn(StoredProperties(component), name);
}

// ---- plain text values (designer command line, printing) ------------------------------------

static std::string FloatText(double value)
{
    char buffer[64];
    // std::to_chars without a format gives the shortest text that reads back to the same double,
    // independent of locale. For example, 0.1 gives "0.1".
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string TPropertyInfo::ToText(const TPropertyValue &value) const
{
    switch (Kind) {
    case TPropertyKind::Boolean:
        // Booleans use the spelling of the file format, True and False.
        return std::get<bool>(value) ? "True" : "False";
    case TPropertyKind::Integer:
        return std::to_string(std::get<std::int64_t>(value));
    case TPropertyKind::Float:
        return FloatText(std::get<double>(value));
    case TPropertyKind::String:
        return std::get<std::string>(value);
    case TPropertyKind::Enum: {
        std::int64_t ordinal = std::get<std::int64_t>(value);
        // An ordinal outside EnumNames comes out as the bare number. For example, 7 with three
        // names gives "7".
        if (ordinal >= 0 && ordinal < static_cast<std::int64_t>(EnumNames.size()))
            return EnumNames[static_cast<size_t>(ordinal)];
        return std::to_string(ordinal);
    }
    case TPropertyKind::Strings: {
        std::string text;
        const auto &lines = std::get<std::vector<std::string>>(value);
        // Lines are joined with "\n" and no trailing newline, so ["a", "b"] gives "a\nb". FromText
        // splits that back.
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\n" : "") + lines[i];
        return text;
    }
    case TPropertyKind::Reference: {
        TComponent *c = std::get<TComponent *>(value);
        // A null reference gives empty text, which FromText reads back as null.
        return c ? c->Name() : std::string();
    }
    }
    return {};
}

static std::string EnumList(const std::vector<std::string> &names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? ", " : "") + names[i];
    return text;
}

/// Checks an integer against a property's range; the message names the range.
static void CheckRange(const TPropertyInfo &p, std::int64_t value)
{
    // Both bounds are inclusive.
    if (value < p.MinValue || value > p.MaxValue)
        throw std::invalid_argument(p.Name + ": " + std::to_string(value) + " is out of range ("
                                    + std::to_string(p.MinValue) + " to " + std::to_string(p.MaxValue) + ")");
}

TPropertyValue TPropertyInfo::FromText(const std::string &text, const TComponent *root) const
{
    switch (Kind) {
    case TPropertyKind::Boolean:
        // "1" and "0" are accepted as well as True and False in any case.
        if (SameText(text, "true") || text == "1")
            return true;
        if (SameText(text, "false") || text == "0")
            return false;
        throw std::invalid_argument(Name + ": '" + text + "' is not a Boolean (True or False)");
    case TPropertyKind::Integer: {
        std::int64_t value = 0;
        // Text that TryParseNumber rejects and numbers outside MinValue..MaxValue both raise
        // std::invalid_argument.
        if (!TryParseNumber(text, value))
            throw std::invalid_argument(Name + ": '" + text + "' is not an integer");
        CheckRange(*this, value);
        return value;
    }
    case TPropertyKind::Float: {
        double value = 0;
        if (!TryParseNumber(text, value))
            throw std::invalid_argument(Name + ": '" + text + "' is not a number (use \".\" as decimal separator)");
        return value;
    }
    case TPropertyKind::String:
        return text;
    case TPropertyKind::Enum:
        // The value is the index of the first name matching the text, ignoring case.
        for (size_t i = 0; i < EnumNames.size(); ++i)
            if (SameText(EnumNames[i], text))
                return static_cast<std::int64_t>(i);
        throw std::invalid_argument(Name + ": '" + text + "' is not one of " + EnumList(EnumNames));
    case TPropertyKind::Strings: {
        std::vector<std::string> lines;
        // Empty text gives an empty list, not a list holding one empty line.
        if (text.empty())
            return lines;
        size_t start = 0;
        for (;;) {
            // For example, "a\n\nb" gives ["a", "", "b"], and a trailing "\n" adds a final empty
            // line.
            size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }
    case TPropertyKind::Reference: {
        // Empty text and nil, in any case, both mean a null reference.
        if (text.empty() || SameText(text, "nil"))
            return static_cast<TComponent *>(nullptr);
        // The root's owned components are searched first, then the root itself by name. Without a
        // root, any name other than nil fails.
        TComponent *found = root ? root->FindComponent(text) : nullptr;
        if (!found && root && SameText(root->Name(), text))
            found = const_cast<TComponent *>(root);
        if (!found)
            throw std::invalid_argument(Name + ": there is no component named '" + text + "'");
        return found;
    }
    }
    return {};
}

// ---- parser ---------------------------------------------------------------------------------

namespace {

class TParser
{
public:
    TParser(const std::string &text, const std::string &source)
        : FText(text)
        , FSource(source)
    {
    }

    TFormNode ParseFile()
    {
        // A file holds exactly one top-level object, with only blanks and "//" comments allowed
        // around it.
        SkipBlanks();
        TFormNode root = ParseObject();
        SkipBlanks();
        if (!AtEnd())
            Fail("unexpected text after the final \"end\"");
        return root;
    }

private:
    [[noreturn]] void Fail(const std::string &message) { throw EFormDescription(FLine, FColumn, message, FSource); }
    [[noreturn]] void FailAt(int line, int column, const std::string &message)
    {
        throw EFormDescription(line, column, message, FSource);
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Past the end, Peek returns '\0', which matches none of the characters the parser looks for,
    // so lookahead never reads outside the text.
    char Peek(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
    // Advance must not be called at the end of the text. Columns count bytes, so a tab or '\r'
    // counts as one column, and a newline moves to column 1 of the next line.
    void Advance()
    {
        if (FText[FPos] == '\n') {
            ++FLine;
            FColumn = 1;
        } else {
            ++FColumn;
        }
        ++FPos;
    }

    /// Skips blanks, line ends and "//" comments.
    void SkipBlanks()
    {
        while (!AtEnd()) {
            char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                Advance();
            else if (c == '/' && Peek(1) == '/')
                while (!AtEnd() && Peek() != '\n')
                    Advance();
            else
                break;
        }
    }

    // The unsigned char cast keeps bytes above 127 valid arguments for the <cctype> functions.
    static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Identifier(const char *what, bool dotted = false)
    {
        if (!IsIdentStart(Peek()))
            Fail(std::string("expected ") + what);
        std::string name;
        // In dotted mode, a '.' is taken only when an identifier start follows it. "Font.Size" is
        // one name, but "Font." stops before the dot.
        while (!AtEnd() && (IsIdentChar(Peek()) || (dotted && Peek() == '.' && IsIdentStart(Peek(1))))) {
            name += Peek();
            Advance();
        }
        return name;
    }

    void Expect(char c, const char *what)
    {
        // Blanks are skipped before the expected character but not after it.
        SkipBlanks();
        if (Peek() != c)
            Fail(std::string("expected ") + what);
        Advance();
    }

    TFormNode ParseObject()
    {
        TFormNode node;
        node.Line = FLine;
        node.Column = FColumn;
        // An identifier is read only if one starts here, so any other text reports "expected
        // object" at the node's own position.
        std::string keyword = IsIdentStart(Peek()) ? Identifier("\"object\"") : std::string();
        // Keywords ignore case, so "Object" and "END" are accepted.
        if (!SameText(keyword, "object"))
            FailAt(node.Line, node.Column, "expected \"object\"");
        SkipBlanks();
        node.Name = Identifier("a component name");
        Expect(':', "\":\" after the component name");
        SkipBlanks();
        node.ClassName = Identifier("a class name");
        // Each pass reads one word: "end" closes this object, "object" opens a nested one, and any
        // other word starts a property.
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail("missing \"end\" of object " + node.Name + " (opened at line " + std::to_string(node.Line) + ")");
            int line = FLine, column = FColumn;
            std::string word = Identifier("a property name, \"object\" or \"end\"", true);
            if (SameText(word, "end"))
                return node;
            if (SameText(word, "object")) {
                // The word is rewound so the nested ParseObject reads the keyword itself and
                // records its position. FLine needs no rewind because an identifier never spans a
                // line.
                FPos -= word.size();
                FColumn = column;
                // Nested objects become Children, but the reader gives every created component the
                // root as owner, so nesting does not set ownership.
                node.Children.push_back(ParseObject());
                continue;
            }
            TFormNode::TProperty prop;
            prop.Name = word;
            prop.Line = line;
            prop.Column = column;
            // Property names may be dotted, such as "Font.Size". The reader matches the whole
            // dotted name against the stored properties.
            Expect('=', "\"=\" after the property name");
            SkipBlanks();
            ParseValue(prop);
            node.Properties.push_back(std::move(prop));
        }
    }

    void ParseValue(TFormNode::TProperty &prop)
    {
        // The value's own position is kept so type and range errors can point at the value rather
        // than at the name.
        prop.ValueLine = FLine;
        prop.ValueColumn = FColumn;
        char c = Peek();
        // A '#' also starts a string, because control characters are written as #nn pieces.
        if (c == '\'' || c == '#') {
            prop.Type = TFormNode::TProperty::TType::String;
            prop.Text = StringExpression();
        } else if (c == '(') {
            prop.Type = TFormNode::TProperty::TType::List;
            Advance();
            for (;;) {
                SkipBlanks();
                // ')' is tested before the end of the text, and a missing ')' is reported at the
                // list's opening position.
                if (Peek() == ')') {
                    Advance();
                    break;
                }
                if (AtEnd())
                    FailAt(prop.ValueLine, prop.ValueColumn, "missing \")\" closing the list");
                // Lists hold only string expressions; numbers or identifiers inside parentheses
                // are rejected.
                if (Peek() != '\'' && Peek() != '#')
                    Fail("expected a quoted string or \")\" in the list");
                prop.Lines.push_back(StringExpression());
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            std::string number;
            bool isFloat = false;
            while (!AtEnd()) {
                char d = Peek();
                // A sign is taken only as the first character or right after e or E. "-1.5e+3" is
                // read whole, but "1-2" stops before the second '-'.
                bool exponentSign = (d == '-' || d == '+') && !number.empty() && (number.back() == 'e' || number.back() == 'E');
                if (std::isdigit(static_cast<unsigned char>(d)) || ((d == '-' || d == '+') && number.empty()) || exponentSign) {
                } else if (d == '.' || d == 'e' || d == 'E') {
                    // Any '.', 'e' or 'E' makes the value a Float, even "1e5" with no decimal
                    // point.
                    isFloat = true;
                } else {
                    break;
                }
                number += d;
                Advance();
            }
            prop.Type = isFloat ? TFormNode::TProperty::TType::Float : TFormNode::TProperty::TType::Integer;
            prop.Text = number;
            double check = 0;
            // The text is checked as a double even for an Integer, so "1.2.3" fails here. Range
            // checks are left to the reader.
            if (!TryParseNumber(number, check))
                FailAt(prop.ValueLine, prop.ValueColumn, "malformed number '" + number + "'");
        } else if (IsIdentStart(c)) {
            // Bare identifiers cover True and False, nil, enum names and component references. The
            // reader decides which one fits.
            prop.Type = TFormNode::TProperty::TType::Identifier;
            prop.Text = Identifier("a value");
        } else {
            Fail("expected a value");
        }
    }

    /// 'text' and #nn pieces written next to each other form one string.
    std::string StringExpression()
    {
        std::string value;
        for (;;) {
            // Inside quotes, a doubled quote gives one quote. A string may not run past a line
            // end.
            if (Peek() == '\'') {
                int line = FLine, column = FColumn;
                Advance();
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                        FailAt(line, column, "unterminated string");
                    if (Peek() == '\'') {
                        if (Peek(1) == '\'') {
                            value += '\'';
                            Advance();
                            Advance();
                            continue;
                        }
                        Advance();
                        break;
                    }
                    value += Peek();
                    Advance();
                }
            } else if (Peek() == '#') {
                int line = FLine, column = FColumn;
                Advance();
                std::string digits;
                // Only decimal digits are read. A code above 255 is rejected, and a negative code
                // cannot occur because no sign is read.
                while (std::isdigit(static_cast<unsigned char>(Peek()))) {
                    digits += Peek();
                    Advance();
                }
                std::int64_t code = 0;
                if (!TryParseNumber(digits, code) || code > 255)
                    FailAt(line, column, "character code after \"#\" must be 0 to 255");
                // For example, 'a'#9'b' gives a, a tab, then b as one string.
                value += static_cast<char>(static_cast<unsigned char>(code));
            } else {
                // Any other character ends the expression, so the pieces must touch with no blanks
                // between them.
                return value;
            }
        }
    }

    // Both strings are held by reference and must outlive the parser. ParseFormDescription uses
    // them within a single call.
    const std::string &FText;
    const std::string &FSource;
    size_t FPos = 0;
    int FLine = 1;
    int FColumn = 1;
};

} // namespace

TFormNode ParseFormDescription(const std::string &text, const std::string &source)
{
    // The parser only builds the tree. Class names, property names and value types are checked
    // later by the reader.
    return TParser(text, source).ParseFile();
}

// ---- reader ---------------------------------------------------------------------------------

namespace {

struct TPlannedProperty {
    // The node property this came from, kept for the positions in error messages.
    const TFormNode::TProperty *Source;
    const TPropertyInfo *Info;
    TPropertyValue Value; ///< References: resolved when they are assigned
    std::string ReferenceName;
};

struct TPlannedObject {
    const TFormNode *Node;
    // Each object is planned either to reuse the root or a component of the root, or to be created
    // from Class.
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

    void Read(const TFormNode &description, bool callLoaded)
    {
        // Plan checks the whole description and throws before any component is touched. Only then
        // does Apply create and assign.
        Plan(description);
        Apply();
        if (callLoaded) {
            // Loaded runs for each object of the description in document order, and for the root
            // last. Root components the description does not mention are not included.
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
        // The root's class name must match exactly, including case, unlike most names here.
        if (root.ClassName != FRoot.ClassName())
            Fail(root.Line, root.Column, "the description is of class " + root.ClassName + ", the form is a " + FRoot.ClassName());
        std::vector<const TFormNode *> nodes;
        // Flatten lists the root first, then the children depth-first. Apply creates and assigns
        // objects in this order.
        Flatten(root, nodes);
        std::vector<std::string> names;
        for (const TFormNode *node : nodes) {
            // Names must be unique across the whole description, root included, ignoring case.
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
                // A child named like an existing root component reuses that component, which must
                // be of exactly the same class, instead of creating a new one.
                object.Existing = FRoot.FindComponent(node->Name);
                if (object.Existing) {
                    if (object.Existing->ClassName() != node->ClassName)
                        Fail(node->Line, node->Column, "component " + node->Name + " exists already as a " + object.Existing->ClassName());
                    props = StoredProperties(*object.Existing);
                } else {
                    object.Class = FindComponentClass(node->ClassName);
                    // An unknown class or one that cannot be created is rejected while planning,
                    // before anything is built.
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
                    // A reference may name the description's root, an existing root component, or
                    // any object of the description. The root is checked under its description
                    // name, because Apply renames it.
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

    TPlannedProperty PlanProperty(const TFormNode &node, const std::vector<const TPropertyInfo *> &props,
                                  const TFormNode::TProperty &p)
    {
        using TType = TFormNode::TProperty::TType;
        TPlannedProperty planned;
        planned.Source = &p;
        planned.Info = FindIn(props, p.Name);
        if (!planned.Info)
            Fail(p.Line, p.Column, node.ClassName + " has no stored property " + p.Name);
        const TPropertyInfo &info = *planned.Info;
        auto wrongType = [&](const char *expected) {
            Fail(p.ValueLine, p.ValueColumn, info.Name + " expects " + expected);
        };
        switch (info.Kind) {
        case TPropertyKind::Boolean:
            // A Boolean must be a bare True or False in any case. Unlike FromText, 1 and 0 are
            // rejected.
            if (p.Type != TType::Identifier || !(SameText(p.Text, "true") || SameText(p.Text, "false")))
                wrongType("True or False");
            planned.Value = SameText(p.Text, "true");
            break;
        case TPropertyKind::Integer: {
            std::int64_t value = 0;
            if (p.Type != TType::Integer)
                wrongType("an integer");
            // Text that TryParseNumber rejects for a 64-bit integer is reported as out of range,
            // just like a value outside MinValue..MaxValue.
            if (!TryParseNumber(p.Text, value) || value < info.MinValue || value > info.MaxValue)
                Fail(p.ValueLine, p.ValueColumn, info.Name + ": " + p.Text + " is out of range (" + std::to_string(info.MinValue)
                                                    + " to " + std::to_string(info.MaxValue) + ")");
            planned.Value = value;
            break;
        }
        case TPropertyKind::Float: {
            double value = 0;
            // A Float property also accepts an integer literal, so Ratio = 2 is valid.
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
                Fail(p.ValueLine, p.ValueColumn, info.Name + ": " + p.Text + " is not one of " + EnumList(info.EnumNames));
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
            // nil is stored as an empty name, which Resolve turns into a null reference.
            planned.ReferenceName = SameText(p.Text, "nil") ? std::string() : p.Text;
            planned.Value = static_cast<TComponent *>(nullptr);
            break;
        }
        return planned;
    }

    TComponent *Resolve(const std::string &name)
    {
        if (name.empty())
            return nullptr;
        // By this point the root's name has been set from the description, so a reference to that
        // name finds the root.
        if (SameText(FRoot.Name(), name))
            return &FRoot;
        return FRoot.FindComponent(name);
    }

    void Apply()
    {
        std::vector<TComponent *> created;
        const TPlannedProperty *current = nullptr;
        const TPlannedObject *currentObject = nullptr;
        // The whole root tree is marked as loading before any assignment, so setters can tell a
        // load from a user edit.
        FRoot.SetLoading(true);
        try {
            for (TPlannedObject &o : FObjects) {
                // current is reset for each object, so a failure in Create or SetName is reported
                // at the object rather than at the previous property.
                current = nullptr;
                currentObject = &o;
                if (o.Existing) {
                    o.Component = o.Existing;
                } else {
                    // Every new component gets the root as owner, whatever its nesting in the
                    // description.
                    o.Component = o.Class->Create(&FRoot);
                    created.push_back(o.Component);
                }
                // The name comes from the description even for the root and reused components, so
                // their case may change.
                o.Component->SetName(o.Node->Name);
                o.Component->SetLoading(true);
                // Non-reference properties are set in description order. References wait until all
                // objects exist, so a reference may point forward.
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
                        p.Info->Set(*o.Component, TPropertyValue(Resolve(p.ReferenceName)));
                    }
        } catch (const std::exception &e) {
            // Only components created by this read are deleted, newest first. The root and reused
            // components keep the values already assigned to them.
            for (auto it = created.rbegin(); it != created.rend(); ++it)
                delete *it;
            FRoot.SetLoading(false);
            // Only std::exception is caught. The rethrown error carries the position of the
            // property being set, else of the object, or it is rethrown as is if nothing had
            // started.
            if (!current && !currentObject)
                throw;
            if (!current)
                Fail(currentObject->Node->Line, currentObject->Node->Column, currentObject->Node->Name + ": " + e.what());
            Fail(current->Source->ValueLine, current->Source->ValueColumn, current->Info->Name + ": " + e.what());
        }
        // Components of the root that the description does not mention are not being loaded.
        for (int i = 0; i < FRoot.ComponentCount(); ++i) {
            TComponent *c = FRoot.Components(i);
            bool read = std::any_of(FObjects.begin(), FObjects.end(), [c](const TPlannedObject &o) { return o.Component == c; });
            if (!read)
                c->SetLoading(false);
        }
    }

    TComponent &FRoot;
    const std::string &FSource;
    std::vector<TPlannedObject> FObjects;
};

} // namespace

void ReadFormDescription(TComponent &root, const TFormNode &description, const std::string &source, bool callLoaded)
{
    TReader(root, source).Read(description, callLoaded);
}

void ReadFormDescription(TComponent &root, const std::string &text, const std::string &source, bool callLoaded)
{
    // A syntax error throws from the parser before the root is touched.
    TFormNode description = ParseFormDescription(text, source);
    ReadFormDescription(root, description, source, callLoaded);
}

// ---- writer ---------------------------------------------------------------------------------

std::string QuoteFormString(const std::string &text)
{
    // Empty text is written as ''. Bytes below 32 and 127 go outside quotes as #nn, and quotes are
    // doubled. For example, it's<tab>ok becomes 'it''s'#9'ok'.
    if (text.empty())
        return "''";
    std::string out;
    bool inQuotes = false;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            if (inQuotes) {
                out += '\'';
                inQuotes = false;
            }
            out += '#' + std::to_string(c);
        } else {
            if (!inQuotes) {
                out += '\'';
                inQuotes = true;
            }
            // Bytes of 128 and above stay inside the quotes unchanged, so UTF-8 text passes
            // through as it is.
            out += ch;
            if (ch == '\'')
                out += '\'';
        }
    }
    if (inQuotes)
        out += '\'';
    return out;
}

static void WriteValue(std::string &out, const TPropertyInfo &p, const TPropertyValue &value, const std::string &indent)
{
    switch (p.Kind) {
    case TPropertyKind::String:
        out += QuoteFormString(std::get<std::string>(value));
        break;
    case TPropertyKind::Strings: {
        const auto &lines = std::get<std::vector<std::string>>(value);
        out += '(';
        for (const std::string &line : lines)
            out += "\n" + indent + "  " + QuoteFormString(line);
        out += ')';
        break;
    }
    case TPropertyKind::Reference: {
        TComponent *c = std::get<TComponent *>(value);
        // A null reference, or one whose target has no name, is written as nil.
        out += c && !c->Name().empty() ? c->Name() : "nil";
        break;
    }
    default:
        // The other kinds use ToText: True or False, the integer, the shortest float text, or the
        // enum name.
        out += p.ToText(value);
        break;
    }
}

static void WriteObject(std::string &out, TComponent &component, const std::string &indent)
{
    // WriteState runs before anything of this object is written, and an exception from it stops
    // the whole write.
    component.WriteState();
    // No "end" is written here; each caller closes the object.
    out += indent + "object " + component.Name() + ": " + component.ClassName() + "\n";
    for (const TPropertyInfo *p : StoredProperties(component)) {
        // A property without a Stored predicate is always written.
        if (p->Stored && !p->Stored(component))
            continue;
        out += indent + "  " + p->Name + " = ";
        WriteValue(out, *p, p->Get(component), indent + "  ");
        out += "\n";
    }
}

std::string WriteFormDescription(TComponent &root)
{
    std::string out;
    WriteObject(out, root, "");
    // Only the root's directly owned components are written, one level in. Those whose class is
    // not registered or that have no name are skipped.
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent *c = root.Components(i);
        if (!FindComponentClass(c->ClassName()) || c->Name().empty())
            continue;
        WriteObject(out, *c, "  ");
        out += "  end\n";
    }
    // This final "end" closes the root object, matching the parser's rule of one top-level object.
    out += "end\n";
    return out;
}
