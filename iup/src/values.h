#pragma once
// Parsing of the attribute value formats: colours, "WxH" pairs, expansion and alignment.
#include <windows.h>

namespace iup {

// "R G B" (0-255 each, an alpha after them is ignored) or "#RRGGBB".
bool ParseColor(const char* text, COLORREF* color);

// "WxH" with x or X; either side may be missing. Returns which sides were given.
struct SizePair {
    int width = 0;
    int height = 0;
    bool hasWidth = false;
    bool hasHeight = false;
};
SizePair ParseSize(const char* text);

int ParseExpand(const char* text);  // kExpand* flags; NULL or unknown gives 0

enum class Align { Start, Center, End };
// "H:V" as for labels ("ALEFT:ACENTER"); either part may be missing.
void ParseTextAlignment(const char* text, Align* horizontal, Align* vertical);
// A box's child alignment: ALEFT/ATOP, ACENTER, ARIGHT/ABOTTOM.
Align ParseBoxAlignment(const char* text);

}  // namespace iup
