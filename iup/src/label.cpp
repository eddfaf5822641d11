// IupLabel: text drawn by us on the native parent's background, or an etched separator line.

#include "native.h"
#include "text.h"
#include "values.h"

namespace iup {
namespace {

constexpr wchar_t kLabelClass[] = L"IupLabel";

void PaintLabel(Ihandle* label, HDC dc) {
    RECT client;
    GetClientRect(label->hwnd, &client);
    // A label always shows its native parent's colour: inside a flat frame, the frame's.
    FillSolid(dc, client, NativeParentBackground(label));
    DrawTitle(label, dc, client, Align::Start, DT_NOCLIP | DT_EXPANDTABS);
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Ihandle* label = LinkedElement(hwnd, message, lParam);
    if (!label) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleDrawnMessage(hwnd, label, message, PaintLabel, &result)) return result;
    if (message == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SeparatorSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        UnregisterWindow(hwnd);
        RemoveWindowSubclass(hwnd, SeparatorSubclass, 0);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterLabelClass() { RegisterElementClass(kLabelClass, LabelProc); }

HWND CreateLabelWindow(Ihandle* label, HWND parent) {
    const Placement at = PlacementOf(label);
    const char* separator = OwnAttribute(label, "SEPARATOR");
    if (separator && _stricmp(separator, "HORIZONTAL") == 0) {
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_ETCHEDHORZ,
                                    at.x, at.y, at.width, at.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (hwnd) {
            RegisterWindow(hwnd, label);
            SetWindowSubclass(hwnd, SeparatorSubclass, 0, 0);
        }
        return hwnd;
    }
    // The text is drawn by us, but also kept as the window's text so that screen readers and
    // other programs can read it.
    return CreateWindowExW(0, kLabelClass, ToWide(OwnAttribute(label, "TITLE")).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, at.x, at.y, at.width, at.height, parent,
                           nullptr, GetModuleHandleW(nullptr), label);
}

}  // namespace iup

extern "C" Ihandle* IupLabel(const char* title) {
    Ihandle* label = iup::CreateElement(iup::ElementKind::Label);
    if (title) iup::StoreAttributeCopy(label, "TITLE", title);
    return label;
}
