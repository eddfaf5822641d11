#pragma once
// Looks at real windows the way a user sees them: by their text, their size on the screen and the
// colour of their pixels. Works on windows of this process and of another one.
#include <windows.h>

#include <string>

namespace window_probe {

// Room for a message box's text too, not only a control's caption.
inline std::wstring TextOf(HWND hwnd) {
    wchar_t text[1024] = {};
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

// The first descendant of `parent` whose window text is `text` and whose style has all the bits
// of `style` (WS_TABSTOP, say, to tell a button from a field that reads the same), or null.
inline HWND ChildWithText(HWND parent, const wchar_t* text, LONG style = 0) {
    struct Search {
        const wchar_t* text;
        LONG style;
        HWND found;
    } search{text, style, nullptr};
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if ((GetWindowLongW(hwnd, GWL_STYLE) & s->style) != s->style || TextOf(hwnd) != s->text) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The nearest sibling window left of `hwnd`, at its half height: what comes before it in its row,
// across any gap between the two.
inline HWND SiblingLeftOf(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    RECT r{};
    GetWindowRect(hwnd, &r);
    POINT p{r.left - 1, (r.top + r.bottom) / 2};
    ScreenToClient(parent, &p);
    for (; p.x >= 0; --p.x) {
        HWND found = ChildWindowFromPointEx(parent, p, CWP_SKIPINVISIBLE);
        if (found && found != parent) return found;
    }
    return nullptr;
}

inline SIZE SizeOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The colour at (x, y) of `child`, where negative coordinates count from the right or bottom
// edge. Read through the top-level window's DC: under Wine that is the one that also works for
// another process's windows.
inline COLORREF ColourAt(HWND child, int x, int y) {
    HWND top = GetAncestor(child, GA_ROOT);
    RECT topRect{}, childRect{};
    GetWindowRect(top, &topRect);
    GetWindowRect(child, &childRect);
    if (x < 0) x += childRect.right - childRect.left;
    if (y < 0) y += childRect.bottom - childRect.top;
    HDC dc = GetWindowDC(top);
    COLORREF colour =
        GetPixel(dc, childRect.left - topRect.left + x, childRect.top - topRect.top + y);
    ReleaseDC(top, dc);
    return colour;
}

// A background point of a field or button whose text is centred: a few pixels in from the
// left edge, at half height, clear of any text, border or focus frame.
inline COLORREF BackgroundOf(HWND hwnd) {
    return ColourAt(hwnd, 5, SizeOf(hwnd).cy / 2);
}

// Puts a top-level window in the bottom right corner of the screen. The pixels of another
// program's window are read from the screen, where a window on top of it hides them.
inline void MoveToCorner(HWND top) {
    SIZE size = SizeOf(top);
    SetWindowPos(top, nullptr, GetSystemMetrics(SM_CXSCREEN) - size.cx, GetSystemMetrics(SM_CYSCREEN) - size.cy, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The background of another program's window once that program has put its painting on the
// screen, which it does when it next waits for messages, with no event to wait for here: read
// until it is `expected` or the time is up, and the last colour read is returned.
inline COLORREF BackgroundOnceShown(HWND hwnd, COLORREF expected, DWORD timeoutMs = 5000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    COLORREF colour = BackgroundOf(hwnd);
    // A program that has ended paints no more.
    while (colour != expected && GetTickCount64() < deadline && process != nullptr &&
           WaitForSingleObject(process, 10) == WAIT_TIMEOUT) {
        colour = BackgroundOf(hwnd);
    }
    if (process != nullptr) CloseHandle(process);
    return colour;
}

// A left click in the middle of `hwnd`, as the mouse delivers it, after which the pointer moves
// off the window, so a flat button shows its own colour again rather than the hover colour.
inline void PostClick(HWND hwnd) {
    SIZE size = SizeOf(hwnd);
    LPARAM at = MAKELPARAM(size.cx / 2, size.cy / 2);
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
    PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace window_probe
