#pragma once
// The one plain window that both yardsticks show, and its message loop: the two differ only in
// the work done before it, so what they share is written once.
#include <windows.h>

namespace bench {

inline LRESULT CALLBACK OneWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Shows the window until it is closed; false when it could not be made.
inline bool RunOneWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title, int showMode) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = OneWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = className;
    RegisterClassW(&wc);

    HWND hwnd = CreateWindowExW(0, className, title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                                CW_USEDEFAULT, 400, 200, nullptr, nullptr, instance, nullptr);
    if (!hwnd) return false;
    ShowWindow(hwnd, showMode);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace bench
