// IupDialog: a top-level window sized to its content; the close box hides it.
#include <algorithm>

#include "layout.h"
#include "native.h"
#include "text.h"

namespace iup {
namespace {

constexpr wchar_t kDialogClass[] = L"IupDialog";

bool IsNo(Ihandle* ih, const char* name) {
    const char* value = Attribute(ih, name);
    return value && (_stricmp(value, "NO") == 0 || _stricmp(value, "OFF") == 0);
}

DWORD DialogStyle(Ihandle* dialog) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // A dialog frame is fixed in size and keeps only the close box.
    bool frame = AttributeIsYes(dialog, "DIALOGFRAME");
    if (!frame && !IsNo(dialog, "RESIZE")) style |= WS_THICKFRAME;
    if (!frame && !IsNo(dialog, "MINBOX")) style |= WS_MINIMIZEBOX;
    if (!frame && !IsNo(dialog, "MAXBOX")) style |= WS_MAXIMIZEBOX;
    return style;
}

void OnClose(Ihandle* dialog) {
    int result = RunCallback(dialog, "CLOSE_CB");
    if (result == IUP_IGNORE || !IsAlive(dialog)) return;
    HideDialog(dialog);
}

void SaveFocus(Ihandle* dialog) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog->hwnd, focus)) dialog->lastFocus = focus;
}

bool RestoreFocus(Ihandle* dialog) {
    HWND last = dialog->lastFocus;
    if (!last || !IsWindow(last) || !IsChild(dialog->hwnd, last) || !IsWindowVisible(last)) return false;
    SetFocus(last);
    return true;
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Ihandle* dialog = LinkedElement(hwnd, message, lParam);
    if (!dialog) return DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    if (HandleChildMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillSolid(reinterpret_cast<HDC>(wParam), client,
                  ColorAttribute(dialog, "BGCOLOR", GetSysColor(COLOR_BTNFACE)));
        return 1;
    }
    case WM_CLOSE:
        OnClose(dialog);
        return 0;
    case WM_SIZE:
        if (dialog->shownOnce && wParam != SIZE_MINIMIZED) {
            RECT window;
            GetWindowRect(hwnd, &window);
            dialog->currentWidth = window.right - window.left;
            dialog->currentHeight = window.bottom - window.top;
            LayoutDialogContent(dialog, LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus(dialog);
        } else if (!HIWORD(wParam) && RestoreFocus(dialog)) {
            return 0;
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus(dialog);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window size for the dialog's content with that style; a dialog grows to fit its content
// but never shrinks by itself. Records the size as the dialog's current one.
SIZE DialogSizeForContent(Ihandle* dialog, DWORD style, DWORD exStyle) {
    int contentWidth = 0, contentHeight = 0;
    for (Ihandle* child : dialog->children) {
        ComputeNaturalSize(child);
        contentWidth = std::max(contentWidth, child->naturalWidth);
        contentHeight = std::max(contentHeight, child->naturalHeight);
    }
    RECT frame{0, 0, contentWidth, contentHeight};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    dialog->currentWidth = std::max<int>(frame.right - frame.left, dialog->currentWidth);
    dialog->currentHeight = std::max<int>(frame.bottom - frame.top, dialog->currentHeight);
    return {dialog->currentWidth, dialog->currentHeight};
}

void MapChildren(Ihandle* ih, HWND parent) {
    HWND own = nullptr;
    switch (ih->kind) {
    case ElementKind::Label: own = CreateLabelWindow(ih, parent); break;
    case ElementKind::Button: own = CreateButtonWindow(ih, parent); break;
    case ElementKind::FlatButton: own = CreateFlatButtonWindow(ih, parent); break;
    case ElementKind::FlatFrame: own = CreateFlatFrameWindow(ih, parent); break;
    default: break;
    }
    for (Ihandle* child : ih->children) MapChildren(child, own ? own : parent);
}

int Place(int requested, int size, int areaStart, int areaSize, int current, int cursor, bool first) {
    switch (requested) {
    case IUP_CURRENT:
        if (!first) return current;
        return areaStart + (areaSize - size) / 2;
    case IUP_CENTER:
    case IUP_CENTERPARENT:
        return areaStart + (areaSize - size) / 2;
    case IUP_LEFT:
        return areaStart;
    case IUP_RIGHT:
        return areaStart + areaSize - size;
    case IUP_MOUSEPOS:
        return cursor;
    default:
        return requested;
    }
}

void Position(Ihandle* dialog, int x, int y) {
    RECT window, work;
    GetWindowRect(dialog->hwnd, &window);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    POINT cursor{};
    GetCursorPos(&cursor);
    bool first = !dialog->shownOnce;
    int width = window.right - window.left, height = window.bottom - window.top;
    int left = Place(x, width, work.left, work.right - work.left, window.left, cursor.x, first);
    int top = Place(y, height, work.top, work.bottom - work.top, window.top, cursor.y, first);
    SetWindowPos(dialog->hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Maps when needed, lays out, places and shows; the focus step follows every show.
int Show(Ihandle* dialog, int x, int y) {
    if (dialog->hwnd) {
        UpdateDialogLayout(dialog);
    } else {
        MapDialog(dialog);  // which lays the content out
        if (!dialog->hwnd) return IUP_ERROR;
    }
    Position(dialog, x, y);
    dialog->shownOnce = true;
    ShowWindow(dialog->hwnd, SW_SHOWNORMAL);
    if (!dialog->counted) {
        dialog->counted = true;
        DialogBecameVisible();
    }
    FocusAfterShow(dialog);
    return IUP_NOERROR;
}

}  // namespace

void RegisterDialogClass() { RegisterElementClass(kDialogClass, DialogProc, CS_DBLCLKS); }

HWND CreateDialogWindow(Ihandle* dialog) {
    // Made in the size its content needs, so that the first layout has no window to resize.
    const DWORD style = DialogStyle(dialog);
    const SIZE size = DialogSizeForContent(dialog, style, 0);
    return CreateWindowExW(0, kDialogClass, ToWide(OwnAttribute(dialog, "TITLE")).c_str(), style, 0, 0, size.cx,
                           size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), dialog);
}

void MapDialog(Ihandle* dialog) {
    HWND hwnd = CreateDialogWindow(dialog);
    if (!hwnd) return;
    // Laid out before the children exist, so each window is made in its place and size once.
    UpdateDialogLayout(dialog);
    for (Ihandle* child : dialog->children) MapChildren(child, hwnd);
    if (OwnAttribute(dialog, "ICON")) SetDialogIcon(dialog);
}

void SetDialogIcon(Ihandle* dialog) {
    HICON icon = ImageIcon(IupGetHandle(OwnAttribute(dialog, "ICON")));
    SendMessageW(dialog->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(dialog->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void UpdateDialogLayout(Ihandle* dialog) {
    const SIZE size = DialogSizeForContent(dialog, static_cast<DWORD>(GetWindowLongPtrW(dialog->hwnd, GWL_STYLE)),
                                           static_cast<DWORD>(GetWindowLongPtrW(dialog->hwnd, GWL_EXSTYLE)));
    RECT window;
    GetWindowRect(dialog->hwnd, &window);
    // Resizing a top-level window costs a round of messages even when its size stays.
    if (window.right - window.left != size.cx || window.bottom - window.top != size.cy) {
        SetWindowPos(dialog->hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT client;
    GetClientRect(dialog->hwnd, &client);
    LayoutDialogContent(dialog, client.right, client.bottom);
}

// Counts by what IUP showed, not by what is visible: a dialog that another program has hidden
// still has to end the main loop when IUP hides or destroys it.
void HideDialog(Ihandle* dialog) {
    if (!dialog->hwnd || !dialog->counted) return;
    dialog->counted = false;
    if (IsWindowVisible(dialog->hwnd)) {
        SaveFocus(dialog);
        ShowWindow(dialog->hwnd, SW_HIDE);
    }
    bool modal = dialog->popupDone != nullptr;
    if (modal) {
        *dialog->popupDone = true;
        dialog->popupDone = nullptr;
    }
    DialogBecameHidden(modal);
}

}  // namespace iup

using namespace iup;

extern "C" Ihandle* IupDialog(Ihandle* child) {
    Ihandle* dialog = CreateElement(ElementKind::Dialog);
    if (child) AppendChild(dialog, child);
    return dialog;
}

extern "C" int IupShowXY(Ihandle* ih, int x, int y) {
    if (!IsAlive(ih)) return IUP_INVALID;
    if (ih->kind == ElementKind::MessageDlg) return IupPopup(ih, x, y);
    if (ih->kind != ElementKind::Dialog) return IUP_INVALID;
    return Show(ih, x, y);
}

extern "C" int IupPopup(Ihandle* ih, int x, int y) {
    if (!IsAlive(ih)) return IUP_INVALID;
    if (ih->kind == ElementKind::MessageDlg) return PopupMessageDialog(ih);
    if (ih->kind != ElementKind::Dialog) return IUP_INVALID;

    // Modal: the program's other dialogs take no input until this one is hidden.
    std::vector<HWND> disabled;
    for (Ihandle* other : AllElements()) {
        if (other == ih || other->kind != ElementKind::Dialog || !other->hwnd) continue;
        if (IsWindowVisible(other->hwnd) && IsWindowEnabled(other->hwnd)) {
            EnableWindow(other->hwnd, FALSE);
            disabled.push_back(other->hwnd);
        }
    }
    bool done = false;
    ih->popupDone = &done;
    int result = Show(ih, x, y);
    if (result == IUP_NOERROR) {
        MSG msg;
        while (!done) {
            BOOL got = GetMessageW(&msg, nullptr, 0, 0);
            if (got <= 0) {
                // The main loop has to end too: hand the quit on to it.
                if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (IsAlive(ih) && ih->popupDone == &done) ih->popupDone = nullptr;
    for (HWND hwnd : disabled) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
    return result;
}
