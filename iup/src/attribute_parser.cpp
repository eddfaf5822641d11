// IupSetAttributes: comma-separated NAME=value pairs. Blanks separate tokens, a double-quoted
// token runs to the next quote, '#' or '%' at a token start comments out the rest of the line.
// After '=' the last token wins; a name without '=' resets the attribute.
#include "attribute_parser.h"

#include "element.h"

namespace iup {
namespace {

// Tokens are capped at 255 characters; Append drops every character past that, so a longer name or
// value is stored cut short rather than rejected.
constexpr size_t kMaxToken = 255;

enum class Token { End, Comma, Set, Word };

class Lexer {
public:
    explicit Lexer(const char* text) : p_(text) {}

    // Skips blanks and whole comment lines before each token, and clears word first, so End, Comma
    // and Set always come with an empty word.
    Token Next(std::string& word) {
        for (;;) {
            while (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r') ++p_;
            if (*p_ == '#' || *p_ == '%') {
                while (*p_ && *p_ != '\n') ++p_;
                continue;
            }
            break;
        }
        word.clear();
        switch (*p_) {
        case '\0':
            return Token::End;
        case ',':
            ++p_;
            return Token::Comma;
        case '=':
            ++p_;
            return Token::Set;
        // A quoted token may hold blanks, commas and '='; if the closing quote is missing, the
        // token runs to the end of the text.
        case '"':
            ++p_;
            while (*p_ && *p_ != '"') Append(word, *p_++);
            if (*p_ == '"') ++p_;
            return Token::Word;
        default:
            while (*p_ && *p_ != '=' && *p_ != ',' && *p_ != ' ' && *p_ != '\t' && *p_ != '\n' &&
                   *p_ != '\r') {
                Append(word, *p_++);
            }
            return Token::Word;
        }
    }

private:
    static void Append(std::string& word, char c) {
        if (word.size() < kMaxToken) word.push_back(c);
    }

    const char* p_;
};

}  // namespace

// Example: "A=1 2, B, C=" gives (A, "2"), (B, no value) and (C, no value): the later word replaces
// the earlier value, and both a bare name and a bare '=' leave the value empty, which resets the
// attribute.
AttributeList ParseAttributeList(const char* text) {
    AttributeList pairs;
    if (!text) return pairs;
    Lexer lexer(text);
    std::optional<std::string> name, value;
    bool afterSet = false;
    std::string word;
    for (;;) {
        Token token = lexer.Next(word);
        if (token == Token::End || token == Token::Comma) {
            // A pair with no name, such as ",," or "=x", is dropped.
            if (name) pairs.emplace_back(*name, value);
            if (token == Token::End) return pairs;
            name.reset();
            value.reset();
            afterSet = false;
        } else if (token == Token::Set) {
            afterSet = true;
        } else if (afterSet) {
            value = word;
        } else {
            name = word;
        }
    }
}

}  // namespace iup

// Every value is stored as a copy, because the parsed strings are freed when the list goes out of
// scope.
extern "C" Ihandle* IupSetAttributes(Ihandle* ih, const char* str) {
    for (const auto& [name, value] : iup::ParseAttributeList(str)) {
        iup::StoreAttributeCopy(ih, name.c_str(), value ? value->c_str() : nullptr);
    }
    return ih;
}
