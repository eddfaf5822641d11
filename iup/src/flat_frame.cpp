// IupFlatFrame: a native container window that fills itself with its BGCOLOR and draws a
// frame line FRAMEWIDTH wide; its child sits FRAMEWIDTH + FRAMESPACE in from each side.
#include <cstdlib>

#include "native.h"
#include "values.h"

namespace iup {
namespace {

constexpr wchar_t kFlatFrameClass[] = L"IupFlatFrame";

void Paint(Ihandle* frame, HDC dc) {
    RECT client;
    GetClientRect(frame->hwnd, &client);
    // Its own BGCOLOR, else the colour of the native parent behind it.
    COLORREF background;
    if (!ParseColor(OwnAttribute(frame, "BGCOLOR"), &background)) background = NativeParentBackground(frame);
    FillSolid(dc, client, background);

    const char* widthText = Attribute(frame, "FRAMEWIDTH");
    int width = widthText ? std::atoi(widthText) : 1;
    COLORREF line = ColorAttribute(frame, "FRAMECOLOR", RGB(160, 160, 160));
    for (int i = 0; i < width; ++i) {
        RECT edge = client;
        InflateRect(&edge, -i, -i);
        FillSolid(dc, {edge.left, edge.top, edge.right, edge.top + 1}, line);
        FillSolid(dc, {edge.left, edge.bottom - 1, edge.right, edge.bottom}, line);
        FillSolid(dc, {edge.left, edge.top, edge.left + 1, edge.bottom}, line);
        FillSolid(dc, {edge.right - 1, edge.top, edge.right, edge.bottom}, line);
    }
}

LRESULT CALLBACK FlatFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        RegisterWindow(hwnd, static_cast<Ihandle*>(create->lpCreateParams));
    }
    Ihandle* frame = ElementFromWindow(hwnd);
    if (!frame) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleChildMessage(hwnd, message, wParam, lParam, &result)) return result;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(frame, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        UnregisterWindow(hwnd);
        frame->hwnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterFlatFrameClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FlatFrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kFlatFrameClass;
    RegisterClassExW(&wc);
}

HWND CreateFlatFrameWindow(Ihandle* frame, HWND parent) {
    return CreateWindowExW(0, kFlatFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), frame);
}

}  // namespace iup

extern "C" Ihandle* IupFlatFrame(Ihandle* child) {
    Ihandle* frame = iup::CreateElement(iup::ElementKind::FlatFrame);
    if (child) iup::AppendChild(frame, child);
    return frame;
}
