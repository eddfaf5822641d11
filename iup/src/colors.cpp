// Colours of backgrounds and texts, and the messages native parents answer for their controls.
#include "native.h"
#include "values.h"

namespace iup {

// Goes through Attribute, so inherited values and class defaults count; the fallback is used when
// the value is missing or does not parse.
COLORREF ColorAttribute(Ihandle* ih, const char* name, COLORREF fallback) {
    COLORREF color;
    return ParseColor(Attribute(ih, name), &color) ? color : fallback;
}

// Checks each Dialog or FlatFrame ancestor in turn. A frame without a parsable BGCOLOR lets the
// dialog's colour through, and the system button face is used when none has one.
COLORREF NativeParentBackground(Ihandle* ih) {
    // Boxes have no window, so their BGCOLOR colours nothing: only native parents count.
    for (Ihandle* p = ih->parent; p; p = p->parent) {
        if (p->kind != ElementKind::Dialog && p->kind != ElementKind::FlatFrame) continue;
        COLORREF color;
        if (ParseColor(OwnAttribute(p, "BGCOLOR"), &color)) return color;
    }
    return GetSysColor(COLOR_BTNFACE);
}

// The element's own BGCOLOR comes first, then its native parents' colours.
COLORREF OwnBackground(Ihandle* ih) {
    COLORREF color;
    return ParseColor(OwnAttribute(ih, "BGCOLOR"), &color) ? color : NativeParentBackground(ih);
}

COLORREF ForegroundColor(Ihandle* ih) {
    return ColorAttribute(ih, "FGCOLOR", GetSysColor(COLOR_BTNTEXT));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    COLORREF old = SetBkColor(dc, color);
    // ExtTextOut with ETO_OPAQUE and no text fills the rectangle with the background colour, which
    // is restored afterwards.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// Draws width one-pixel rings, each inset by one more pixel. A width of 2 on a 10x10 rectangle
// draws rings over 0..10 and 1..9, and a width of zero or less draws nothing.
void FillBorder(HDC dc, const RECT& rect, int width, COLORREF color) {
    for (int i = 0; i < width; ++i) {
        RECT edge = rect;
        InflateRect(&edge, -i, -i);
        FillSolid(dc, {edge.left, edge.top, edge.right, edge.top + 1}, color);
        FillSolid(dc, {edge.left, edge.bottom - 1, edge.right, edge.bottom}, color);
        FillSolid(dc, {edge.left, edge.top, edge.left + 1, edge.bottom}, color);
        FillSolid(dc, {edge.right - 1, edge.top, edge.right, edge.bottom}, color);
    }
}

// Returns true and sets *result when it answers the message; false leaves the message to the
// caller's default handling.
bool HandleChildMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_COMMAND: {
        Ihandle* control = ElementFromWindow(reinterpret_cast<HWND>(lParam));
        // Only BN_CLICKED from a registered Button element is handled; other notifications and
        // windows fall through.
        if (!control || control->kind != ElementKind::Button || HIWORD(wParam) != BN_CLICKED) return false;
        // The callback may destroy the dialog: nothing of it is touched afterwards.
        RunCallback(control, "ACTION");
        *result = 0;
        return true;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        // Controls that are not registered as elements keep their default colours.
        Ihandle* control = ElementFromWindow(reinterpret_cast<HWND>(lParam));
        if (!control) return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        COLORREF background = NativeParentBackground(control);
        SetBkColor(dc, background);
        SetTextColor(dc, ForegroundColor(control));
        // The stock DC_BRUSH paints with the DC brush colour just set, so no brush is created or
        // freed per message.
        SetDCBrushColor(dc, background);
        *result = reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace iup
