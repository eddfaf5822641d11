// What the window classes of our own share: their registration, the link between a window and
// its element over the window's life, and the frame around painting a window we draw whole.
#include "native.h"

namespace iup {

void RegisterElementClass(const wchar_t* name, WNDPROC procedure, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

Ihandle* LinkedElement(HWND hwnd, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        RegisterWindow(hwnd, static_cast<Ihandle*>(create->lpCreateParams));
    }
    if (message == WM_NCDESTROY) {
        UnregisterWindow(hwnd);
        return nullptr;
    }
    return ElementFromWindow(hwnd);
}

bool HandleDrawnMessage(HWND hwnd, Ihandle* ih, UINT message, void (*paint)(Ihandle*, HDC), LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        // The paint covers every pixel; erasing first would only flicker.
        *result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint(ih, dc);
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace iup
