#pragma once
// Texts and the dialog font: conversions for the wide Win32 calls, and text measurement.
#include <windows.h>

#include <string>

#include "element.h"
#include "values.h"

namespace iup {

std::wstring ToWide(const char* text);  // NULL gives an empty text

// The font every element uses: the system's message font.
void CreateDialogFont();
void DeleteDialogFont();
HFONT DialogFont();

// Widest line by the height of one line times the number of lines; an empty text counts as
// one line. With stripMnemonics "&x" measures as "x" and "&&" as "&".
SIZE MeasureText(const char* text, bool stripMnemonics);

// The element's TITLE in the dialog font and its FGCOLOR, inside `client` less PADDING, placed by
// ALIGNMENT: `horizontal` where that names no horizontal place, centred where it names no
// vertical one. `flags` are DrawTextW's, less the horizontal alignment.
void DrawTitle(Ihandle* ih, HDC dc, const RECT& client, Align horizontal, UINT flags);

}  // namespace iup
