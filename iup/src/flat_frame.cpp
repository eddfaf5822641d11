// IupFlatFrame: a native container window that fills itself with its BGCOLOR and draws a
// frame line FRAMEWIDTH wide; its child sits FRAMEWIDTH + FRAMESPACE in from each side.
#include <cstdlib>

#include "native.h"

namespace iup {
namespace {

constexpr wchar_t kFlatFrameClass[] = L"IupFlatFrame";

void Paint(Ihandle* frame, HDC dc) {
    RECT client;
    GetClientRect(frame->hwnd, &client);
    // Its own BGCOLOR, else the colour of the native parent behind it.
    FillSolid(dc, client, OwnBackground(frame));
    const char* widthText = Attribute(frame, "FRAMEWIDTH");
    int width = widthText ? std::atoi(widthText) : 1;
    FillBorder(dc, client, width, ColorAttribute(frame, "FRAMECOLOR", RGB(160, 160, 160)));
}

LRESULT CALLBACK FlatFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Ihandle* frame = LinkedElement(hwnd, message, lParam);
    if (!frame) return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleChildMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (HandleDrawnMessage(hwnd, frame, message, Paint, &result)) return result;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterFlatFrameClass() { RegisterElementClass(kFlatFrameClass, FlatFrameProc); }

HWND CreateFlatFrameWindow(Ihandle* frame, HWND parent) {
    const Placement at = PlacementOf(frame);
    return CreateWindowExW(0, kFlatFrameClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                           at.x, at.y, at.width, at.height, parent, nullptr, GetModuleHandleW(nullptr), frame);
}

}  // namespace iup

extern "C" Ihandle* IupFlatFrame(Ihandle* child) {
    Ihandle* frame = iup::CreateElement(iup::ElementKind::FlatFrame);
    if (child) iup::AppendChild(frame, child);
    return frame;
}
