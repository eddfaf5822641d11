#pragma once
// The dotted rectangle that shows which drawn control has the keyboard focus.
#include <windows.h>

namespace iup {

// Every other pixel along the inside of `rect`, in black or white, whichever stands out more
// from `background`. Painted, not inverted: an inverted mid grey is the same grey.
void DrawFocusMark(HDC dc, const RECT& rect, COLORREF background);

}  // namespace iup
