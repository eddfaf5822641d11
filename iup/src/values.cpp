// Attribute value formats shared by layout and drawing.
#include "values.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "element.h"

namespace iup {
namespace {

// Skips spaces and tabs, then needs a digit, and leaves p just after the number. Only spaces and
// tabs separate the components, so "10,20,30" fails at the comma, and "256" is out of range.
// Anything after the third component is never read.
bool ReadComponent(const char*& p, int* component) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long value = std::strtol(p, const_cast<char**>(&p), 10);
    if (value < 0 || value > 255) return false;
    *component = static_cast<int>(value);
    return true;
}

// -1 for any character that is not a hex digit, in either case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Copies the span so strtol cannot read past the separator. It needs at least one digit and
// ignores what follows it, so "12px" reads 12. A sign is accepted, so "-5" reads -5.
bool ReadSide(const char* begin, const char* end, int* value) {
    std::string side(begin, end);
    if (side.empty()) return false;
    char* stop = nullptr;
    long number = std::strtol(side.c_str(), &stop, 10);
    if (stop == side.c_str()) return false;
    *value = static_cast<int>(number);
    return true;
}

}  // namespace

bool ParseColor(const char* text, COLORREF* color) {
    if (!text) return false;
    // Only the six characters after '#' are read; any after them are ignored. For "#FF8000", R is
    // 15*16+15 = 255, G is 128 and B is 0.
    if (text[0] == '#') {
        if (std::strlen(text) < 7) return false;
        int digits[6];
        for (int i = 0; i < 6; ++i) {
            digits[i] = HexDigit(text[1 + i]);
            if (digits[i] < 0) return false;
        }
        *color = RGB(digits[0] * 16 + digits[1], digits[2] * 16 + digits[3],
                     digits[4] * 16 + digits[5]);
        return true;
    }
    const char* p = text;
    int r, g, b;
    if (!ReadComponent(p, &r) || !ReadComponent(p, &g) || !ReadComponent(p, &b)) return false;
    *color = RGB(r, g, b);
    return true;
}

SizePair ParseSize(const char* text) {
    SizePair size;
    if (!text) return size;
    // The first x or X splits the sides. "x20" gives only a height of 20, and "30" only a width.
    const char* separator = std::strpbrk(text, "xX");
    const char* end = text + std::strlen(text);
    size.hasWidth = ReadSide(text, separator ? separator : end, &size.width);
    if (separator) size.hasHeight = ReadSide(separator + 1, end, &size.height);
    return size;
}

// Whole words only, case-insensitive: "YESX" gives 0.
int ParseExpand(const char* text) {
    if (!text) return 0;
    if (_stricmp(text, "YES") == 0) return kExpandWidth | kExpandHeight;
    if (_stricmp(text, "HORIZONTAL") == 0) return kExpandWidth;
    if (_stricmp(text, "VERTICAL") == 0) return kExpandHeight;
    if (_stricmp(text, "HORIZONTALFREE") == 0) return kExpandWFree;
    if (_stricmp(text, "VERTICALFREE") == 0) return kExpandHFree;
    return 0;
}

namespace {

// The words are not tied to an axis, so "ATOP" as a horizontal part still gives Start. An unknown
// or empty word keeps the fallback.
Align AlignmentWord(const std::string& word, Align fallback) {
    if (_stricmp(word.c_str(), "ALEFT") == 0 || _stricmp(word.c_str(), "ATOP") == 0)
        return Align::Start;
    if (_stricmp(word.c_str(), "ACENTER") == 0) return Align::Center;
    if (_stricmp(word.c_str(), "ARIGHT") == 0 || _stricmp(word.c_str(), "ABOTTOM") == 0)
        return Align::End;
    return fallback;
}

}  // namespace

// "ARIGHT" alone changes only the horizontal place. ":ABOTTOM" keeps the horizontal place, since
// its empty first part is unknown.
void ParseTextAlignment(const char* text, Align* horizontal, Align* vertical) {
    if (!text) return;
    std::string value(text);
    size_t colon = value.find(':');
    *horizontal = AlignmentWord(value.substr(0, colon), *horizontal);
    if (colon != std::string::npos) *vertical = AlignmentWord(value.substr(colon + 1), *vertical);
}

// Null or unknown text gives Start.
Align ParseBoxAlignment(const char* text) {
    return text ? AlignmentWord(text, Align::Start) : Align::Start;
}

}  // namespace iup
