// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_write: stores a form and its components back as a description, in stored order.
#include "FormDescription.h"

// Printable runs go inside single quotes with each quote doubled; bytes below 32 and 127 go
// outside as #code, so it's, newline, x gives 'it''s'#10'x'. Bytes from 128 up stay quoted as they
// are.
std::string QuoteFormString(const std::string &text)
{
    // The loop would produce nothing for empty text, so it needs an explicit ''.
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
        // An unnamed component is written as nil, as is a null one.
        out += c && !c->Name().empty() ? c->Name() : "nil";
        break;
    }
    default:
        out += p.ToText(value);
        break;
    }
}

static void WriteObject(std::string &out, TComponent &component, const std::string &indent)
{
    // WriteState runs before any property is read; properties whose Stored check returns false are
    // skipped. The caller writes the closing "end".
    component.WriteState();
    out += indent + "object " + component.Name() + ": " + component.ClassName() + "\n";
    for (const TPropertyInfo *p : StoredProperties(component)) {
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
    for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent *c = root.Components(i);
        // Only the root's direct components are written, skipping those of an unregistered class
        // or without a name; each is closed by "  end", the root by the final "end".
        if (!FindComponentClass(c->ClassName()) || c->Name().empty())
            continue;
        WriteObject(out, *c, "  ");
        out += "  end\n";
    }
    out += "end\n";
    return out;
}
