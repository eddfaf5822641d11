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

    SizePair padding = ParseSize(Attribute(label, "PADDING"));
    RECT box = client;
    InflateRect(&box, -(padding.hasWidth ? padding.width : 0), -(padding.hasHeight ? padding.height : 0));
    Align horizontal = Align::Start, vertical = Align::Center;
    ParseTextAlignment(Attribute(label, "ALIGNMENT"), &horizontal, &vertical);

    std::wstring text = ToWide(OwnAttribute(label, "TITLE"));
    HGDIOBJ oldFont = SelectObject(dc, DialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ForegroundColor(label));
    UINT flags = DT_NOCLIP | DT_EXPANDTABS;
    flags |= horizontal == Align::Center ? DT_CENTER : horizontal == Align::End ? DT_RIGHT : DT_LEFT;
    RECT measured = box;
    DrawTextW(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
    int textHeight = measured.bottom - measured.top;
    int room = box.bottom - box.top;
    if (vertical == Align::Center) box.top += (room - textHeight) / 2;
    if (vertical == Align::End) box.top += room - textHeight;
    DrawTextW(dc, text.c_str(), -1, &box, flags);
    SelectObject(dc, oldFont);
}

LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        RegisterWindow(hwnd, static_cast<Ihandle*>(create->lpCreateParams));
    }
    Ihandle* label = ElementFromWindow(hwnd);
    if (!label) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintLabel(label, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_NCDESTROY:
        UnregisterWindow(hwnd);
        label->hwnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SeparatorSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        if (Ihandle* label = ElementFromWindow(hwnd)) label->hwnd = nullptr;
        UnregisterWindow(hwnd);
        RemoveWindowSubclass(hwnd, SeparatorSubclass, 0);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterLabelClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = LabelProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLabelClass;
    RegisterClassExW(&wc);
}

HWND CreateLabelWindow(Ihandle* label, HWND parent) {
    const char* separator = OwnAttribute(label, "SEPARATOR");
    if (separator && _stricmp(separator, "HORIZONTAL") == 0) {
        HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_ETCHEDHORZ,
                                    0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (hwnd) {
            RegisterWindow(hwnd, label);
            SetWindowSubclass(hwnd, SeparatorSubclass, 0, 0);
        }
        return hwnd;
    }
    // The text is drawn by us, but also kept as the window's text so that screen readers and
    // other programs can read it.
    return CreateWindowExW(0, kLabelClass, ToWide(OwnAttribute(label, "TITLE")).c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                           parent, nullptr, GetModuleHandleW(nullptr), label);
}

}  // namespace iup

extern "C" Ihandle* IupLabel(const char* title) {
    Ihandle* label = iup::CreateElement(iup::ElementKind::Label);
    if (title) iup::StoreAttributeCopy(label, "TITLE", title);
    return label;
}
