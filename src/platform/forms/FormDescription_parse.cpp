// SPDX-License-Identifier: GPL-3.0-or-later
// FormDescription_parse: the description's text parsed into nodes, and the error that names a position in it.
#include "FormDescription.h"

#include "platform/os/NumberText.h"

#include <cctype>

// ---- errors ---------------------------------------------------------------------------------

static std::string PositionText(int line, int column, const std::string &message, const std::string &source)
{
    // Turns form description text into a tree of TFormNode values using a single recursive-descent
    // TParser. The parser walks the text one character at a time and records a 1-based line and
    // column for every node, property and value, so each failure is thrown as an EFormDescription
    // that points at the exact spot. The grammar is "object Name: Class", then any mix of "Prop =
    // value" lines and nested objects, then "end", with keywords matched without case. Values are
    // quoted or #-coded strings, parenthesised string lists, numbers or bare identifiers. The
    // parser only classifies them and leaves checking against a class to the reader.
    std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
    return source.empty() ? text : source + ": " + text;
}

// what() holds the full positioned text, while the line, column and bare message are also kept
// separately.
EFormDescription::EFormDescription(int line, int column, const std::string &message, const std::string &source)
    : std::runtime_error(PositionText(line, column, message, source))
    , FLine(line)
    , FColumn(column)
    , FMessage(message)
{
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
        SkipBlanks();
        // The root must itself be an object, and it counts as depth 1.
        TFormNode root = ParseObject(1);
        SkipBlanks();
        // Only blanks and comments may follow the root's "end".
        if (!AtEnd())
            Fail("unexpected text after the final \"end\"");
        return root;
    }

private:
    // Fail reports the current position. FailAt reports a remembered position and is used when the
    // error concerns something that began earlier, such as an unterminated string or list.
    [[noreturn]] void Fail(const std::string &message) { throw EFormDescription(FLine, FColumn, message, FSource); }
    [[noreturn]] void FailAt(int line, int column, const std::string &message)
    {
        throw EFormDescription(line, column, message, FSource);
    }

    bool AtEnd() const { return FPos >= FText.size(); }
    // Past the end this returns '\0', so lookahead never indexes out of range and none of the
    // character tests match there.
    char Peek(size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
    void Advance()
    {
        // Callers check AtEnd or a matching Peek before calling this. A newline moves to column 1
        // of the next line, and a '\r' counts as an ordinary column.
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

    static bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string Identifier(const char *what, bool dotted = false)
    {
        if (!IsIdentStart(Peek()))
            Fail(std::string("expected ") + what);
        std::string name;
        // With dotted set, a dot joins segments only when an identifier start follows it. So
        // "Font.Size" is one name, while "Font." stops before the dot.
        while (!AtEnd() && (IsIdentChar(Peek()) || (dotted && Peek() == '.' && IsIdentStart(Peek(1))))) {
            name += Peek();
            Advance();
        }
        return name;
    }

    void Expect(char c, const char *what)
    {
        SkipBlanks();
        // Blanks are skipped first, so "Name : Class" and "Name: Class" both parse.
        if (Peek() != c)
            Fail(std::string("expected ") + what);
        Advance();
    }

    /// The object at the current position; `depth` counts it (the root is 1).
    TFormNode ParseObject(int depth)
    {
        TFormNode node;
        node.Line = FLine;
        node.Column = FColumn;
        // The depth is checked before anything is read, so the error points at the start of the
        // object that nests too deep.
        if (depth > FormMaxNesting)
            Fail("objects nest deeper than " + std::to_string(FormMaxNesting) + " levels");
        // The keyword is read only when an identifier starts there. That way a missing keyword is
        // reported with the object's start position instead of Identifier's own message.
        std::string keyword = IsIdentStart(Peek()) ? Identifier("\"object\"") : std::string();
        if (!SameText(keyword, "object"))
            FailAt(node.Line, node.Column, "expected \"object\"");
        SkipBlanks();
        node.Name = Identifier("a component name");
        Expect(':', "\":\" after the component name");
        SkipBlanks();
        node.ClassName = Identifier("a class name");
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail("missing \"end\" of object " + node.Name + " (opened at line " + std::to_string(node.Line) + ")");
            int line = FLine, column = FColumn;
            // Dotted names allow property paths such as Font.Name. The keyword tests below compare
            // the whole word, so "end.x" is read as a property name.
            std::string word = Identifier("a property name, \"object\" or \"end\"", true);
            if (SameText(word, "end"))
                return node;
            if (SameText(word, "object")) {
                // Rewinds to the start of "object" so the nested call reads the keyword and
                // records its own position. Only FPos and FColumn need resetting, because an
                // identifier never spans a line break.
                FPos -= word.size();
                FColumn = column;
                node.Children.push_back(ParseObject(depth + 1));
                continue;
            }
            TFormNode::TProperty prop;
            prop.Name = word;
            prop.Line = line;
            prop.Column = column;
            Expect('=', "\"=\" after the property name");
            SkipBlanks();
            ParseValue(prop);
            node.Properties.push_back(std::move(prop));
        }
    }

    void ParseValue(TFormNode::TProperty &prop)
    {
        prop.ValueLine = FLine;
        prop.ValueColumn = FColumn;
        char c = Peek();
        // The first character picks the kind: a quote or '#' starts a string, '(' a list, a digit,
        // sign or dot a number, and a letter or underscore an identifier.
        if (c == '\'' || c == '#') {
            prop.Type = TFormNode::TProperty::TType::String;
            prop.Text = StringExpression();
        } else if (c == '(') {
            prop.Type = TFormNode::TProperty::TType::List;
            Advance();
            for (;;) {
                SkipBlanks();
                if (Peek() == ')') {
                    Advance();
                    break;
                }
                // At the end Peek() returns '\0', so the ')' test above fails and this check
                // catches the missing closer, reported where the list opened.
                if (AtEnd())
                    FailAt(prop.ValueLine, prop.ValueColumn, "missing \")\" closing the list");
                if (Peek() != '\'' && Peek() != '#')
                    Fail("expected a quoted string or \")\" in the list");
                prop.Lines.push_back(StringExpression());
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            std::string number;
            bool isFloat = false;
            while (!AtEnd()) {
                char d = Peek();
                // A sign is accepted only as the first character or right after an 'e' or 'E'. For
                // "-1.5e+3" the loop takes '-', '1', '.', '5', 'e', '+', '3' and stops at the next
                // character that fits none of these.
                bool exponentSign
                    = (d == '-' || d == '+') && !number.empty() && (number.back() == 'e' || number.back() == 'E');
                if (std::isdigit(static_cast<unsigned char>(d)) || ((d == '-' || d == '+') && number.empty())
                    || exponentSign) {
                } else if (d == '.' || d == 'e' || d == 'E') {
                    isFloat = true;
                } else {
                    break;
                }
                number += d;
                Advance();
            }
            // Any '.', 'e' or 'E' makes the value a Float, so "12" is an Integer and "12.0" a
            // Float. Text keeps the literal spelling for the reader to convert.
            prop.Type = isFloat ? TFormNode::TProperty::TType::Float : TFormNode::TProperty::TType::Integer;
            prop.Text = number;
            // The parsed value is thrown away; only whether parsing succeeds matters, and a
            // failure is reported at the value's start.
            double check = 0;
            if (!TryParseNumber(number, check))
                FailAt(prop.ValueLine, prop.ValueColumn, "malformed number '" + number + "'");
        } else if (IsIdentStart(c)) {
            prop.Type = TFormNode::TProperty::TType::Identifier;
            prop.Text = Identifier("a value");
        } else {
            Fail("expected a value");
        }
    }

    /// 'text' and #nn pieces written next to each other form one string.
    std::string StringExpression()
    {
        // Example: 'It''s'#13#10'ok' yields It's, a carriage return, a line feed, then ok. Inside
        // quotes a doubled quote stands for one quote.
        std::string value;
        for (;;) {
            if (Peek() == '\'') {
                int line = FLine, column = FColumn;
                Advance();
                for (;;) {
                    // A string may not cross a line end; the error points at its opening quote.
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
                while (std::isdigit(static_cast<unsigned char>(Peek()))) {
                    digits += Peek();
                    Advance();
                }
                std::int64_t code = 0;
                if (!TryParseNumber(digits, code) || code > 255)
                    FailAt(line, column, "character code after \"#\" must be 0 to 255");
                // Codes above 255 were rejected just above, so the code fits in the single byte
                // appended here.
                value += static_cast<char>(static_cast<unsigned char>(code));
            } else {
                // Any other character ends the expression, so pieces must touch with no blanks
                // between them.
                return value;
            }
        }
    }

    // These are references, so the parser must not outlive the strings passed in;
    // ParseFormDescription uses it only as a temporary.
    const std::string &FText;
    const std::string &FSource;
    size_t FPos = 0;
    int FLine = 1;
    int FColumn = 1;
};

} // namespace

// Returns the root object, or throws EFormDescription at the first error.
TFormNode ParseFormDescription(const std::string &text, const std::string &source)
{
    return TParser(text, source).ParseFile();
}
