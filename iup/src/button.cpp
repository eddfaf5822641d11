// IupButton: a native push button. ACTION runs on BN_CLICKED (see colors.cpp); Enter on the
// focused button clicks it and Tab moves on, since the main loop does no dialog navigation.

#include "native.h"
#include "text.h"

namespace iup {
namespace {

LRESULT CALLBACK ButtonSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    Ihandle* button = ElementFromWindow(hwnd);
    switch (message) {
    case WM_KEYDOWN:
        if (button && wParam == VK_RETURN) {
            SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
        if (button && wParam == VK_TAB) {
            FocusNext(button, GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        UnregisterWindow(hwnd);
        RemoveWindowSubclass(hwnd, ButtonSubclass, 0);
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateButtonWindow(Ihandle* button, HWND parent) {
    const Placement at = PlacementOf(button);
    HWND hwnd = CreateWindowExW(0, L"BUTTON", ToWide(OwnAttribute(button, "TITLE")).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_PUSHBUTTON,
                                at.x, at.y, at.width, at.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return nullptr;
    RegisterWindow(hwnd, button);
    SetWindowSubclass(hwnd, ButtonSubclass, 0, 0);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
    return hwnd;
}

}  // namespace iup

extern "C" Ihandle* IupButton(const char* title, const char* action) {
    Ihandle* button = iup::CreateElement(iup::ElementKind::Button);
    if (title) iup::StoreAttributeCopy(button, "TITLE", title);
    // The action is a function name for IUP's name registry; it is kept, not resolved.
    if (action) iup::StoreAttributeCopy(button, "ACTION", action);
    return button;
}
