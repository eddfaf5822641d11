// IupFlatButton: a button drawn by us. Hover and press change its background, a dotted
// rectangle shows the focus, FLAT_ACTION runs on a button-1 release inside or on Space/Enter.
#include <cstdlib>

#include "focus_mark.h"
#include "native.h"
#include "text.h"
#include "values.h"

namespace iup {
namespace {

constexpr wchar_t kFlatButtonClass[] = L"IupFlatButton";

// An absent BORDERWIDTH means 1, while a value that atoi cannot read gives 0. A width of 0 turns
// off both the hover border and the focus-mark inset in Paint.
int BorderWidth(Ihandle* button) {
    const char* value = Attribute(button, "BORDERWIDTH");
    return value ? std::atoi(value) : 1;
}

void Paint(Ihandle* button, HDC dc) {
    RECT client;
    GetClientRect(button->hwnd, &client);
    // Only the button's own BGCOLOR counts; without one it blends with its native parent.
    COLORREF background = OwnBackground(button);
    // highlighted also covers pressed with the pointer outside. While the mouse is captured and
    // dragged off, the background stays plain but the border still shows, so the user can see the
    // press is still live.
    bool highlighted = button->hovered || button->pressed;
    // PSCOLOR applies only when the button is pressed and the pointer is over it, and HLCOLOR
    // applies on hover alone. Each falls back to the colour already chosen, so a missing PSCOLOR
    // leaves the plain background.
    if (button->pressed && button->hovered) {
        background = ColorAttribute(button, "PSCOLOR", background);
    } else if (button->hovered) {
        background = ColorAttribute(button, "HLCOLOR", background);
    }
    FillSolid(dc, client, background);

    int border = BorderWidth(button);
    if (highlighted && border > 0) {
        FillBorder(dc, client, border, ColorAttribute(button, "BORDERCOLOR", RGB(50, 150, 255)));
    }

    // The title is drawn after the fill and border so that it sits on top of them.
    DrawTitle(button, dc, client, Align::Center, DT_NOPREFIX | DT_NOCLIP);

    // The mark sits inside the border. With border 1 on a 40x20 client, the dots run from (1,1) to
    // (38,18).
    if (GetFocus() == button->hwnd) {
        RECT focus = client;
        InflateRect(&focus, -border, -border);
        DrawFocusMark(dc, focus, background);
    }
}

// Everything is painted into an off-screen bitmap and copied in one BitBlt, so the fill, border
// and title never appear one after another. The old bitmap is selected back before DeleteObject,
// because a bitmap still selected into a DC cannot be deleted.
void PaintBuffered(Ihandle* button, HDC dc) {
    RECT client;
    GetClientRect(button->hwnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    Paint(button, memory);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The area is invalidated without erasing, and UpdateWindow then paints at once. The new state is
// on screen before the caller goes on, for example before FLAT_ACTION runs.
void Refresh(Ihandle* button) {
    InvalidateRect(button->hwnd, nullptr, FALSE);
    UpdateWindow(button->hwnd);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The coordinates go through short so that points left of or above the client area, which
    // arrive under capture, stay negative instead of becoming large positive values.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, point) != FALSE;
}

bool CanFocus(Ihandle* button) {
    const char* value = Attribute(button, "CANFOCUS");
    // Only NO, in any letter case, refuses focus; an absent CANFOCUS allows it.
    return !(value && _stricmp(value, "NO") == 0);
}

LRESULT CALLBACK FlatButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Ihandle* button = LinkedElement(hwnd, message, lParam);
    if (!button) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    // HandleDrawnMessage, given PaintBuffered, sees each message first, and any message it handles
    // stops here.
    if (HandleDrawnMessage(hwnd, button, message, PaintBuffered, &result)) return result;
    switch (message) {
    case WM_MOUSEMOVE: {
        bool inside = Inside(hwnd, lParam);
        // TME_LEAVE delivers one WM_MOUSELEAVE and must then be requested again, so it is
        // requested on each fresh entry.
        if (!button->hovered && inside) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
        }
        if (button->hovered != inside) {
            button->hovered = inside;
            Refresh(button);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        // During a press the hover state is left to the move and release handlers, because the
        // capture keeps delivering mouse messages.
        if (!button->pressed && button->hovered) {
            button->hovered = false;
            Refresh(button);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double click is handled as another press, so each click of a fast pair can fire
        // FLAT_ACTION. With CANFOCUS=NO the button still presses but does not take focus.
        if (CanFocus(button)) SetFocus(hwnd);
        SetCapture(hwnd);
        button->pressed = true;
        button->hovered = true;
        Refresh(button);
        return 0;
    case WM_LBUTTONUP: {
        // A release with no press begun on this button, such as one that started elsewhere, does
        // nothing.
        if (!button->pressed) return 0;
        button->pressed = false;
        bool inside = Inside(hwnd, lParam);
        button->hovered = inside;
        // pressed is already false here, so the WM_CAPTURECHANGED that ReleaseCapture sends leaves
        // the state alone.
        ReleaseCapture();
        Refresh(button);
        // The callback may destroy the button: nothing of it is touched afterwards.
        if (inside) RunCallback(button, "FLAT_ACTION");
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam names the window gaining the capture. Losing the capture to another window
        // cancels the press without running FLAT_ACTION.
        if (button->pressed && reinterpret_cast<HWND>(lParam) != hwnd) {
            button->pressed = false;
            button->hovered = false;
            Refresh(button);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE || wParam == VK_RETURN) {
            // Bit 30 is set when the key was already down, so holding the key fires the action
            // only once.
            if (lParam & (1 << 30)) return 0;  // key repeat
            // The pressed look is painted at once and then the normal look, so a key press flashes
            // the button before the callback runs.
            button->pressed = button->hovered = true;
            Refresh(button);
            button->pressed = button->hovered = false;
            Refresh(button);
            RunCallback(button, "FLAT_ACTION");
            return 0;
        }
        if (wParam == VK_TAB) {
            // GetKeyState is negative while Shift is held, so Tab moves forward and Shift+Tab
            // moves backward.
            FocusNext(button, GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        break;
    // Paint draws the focus mark only while GetFocus is this window, so a repaint shows or clears
    // it.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterFlatButtonClass() { RegisterElementClass(kFlatButtonClass, FlatButtonProc); }

HWND CreateFlatButtonWindow(Ihandle* button, HWND parent) {
    // Drawn by us; the window's text is kept for screen readers and other programs.
    const Placement at = PlacementOf(button);
    // The element is passed as the creation parameter. WS_TABSTOP lets the dialog's Tab handling
    // stop on the button.
    return CreateWindowExW(0, kFlatButtonClass, ToWide(OwnAttribute(button, "TITLE")).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, at.x, at.y, at.width, at.height,
                           parent, nullptr, GetModuleHandleW(nullptr), button);
}

}  // namespace iup

extern "C" Ihandle* IupFlatButton(const char* title) {
    Ihandle* button = iup::CreateElement(iup::ElementKind::FlatButton);
    // With a null title no TITLE is stored.
    if (title) iup::StoreAttributeCopy(button, "TITLE", title);
    return button;
}
