// Texts and the dialog font.
#include "text.h"

#include <algorithm>

#include "native.h"

namespace iup {
namespace {

// Created on first need by DialogFont and shared by every element until DeleteDialogFont.
HFONT g_font = nullptr;
// Measuring happens for every element at every layout: one memory DC with the font selected
// serves them all.
HDC g_measureDc = nullptr;
// The font the measuring DC held when it was made, put back before the DC is deleted.
HGDIOBJ g_measureDcFont = nullptr;

// Made on first use. If CreateCompatibleDC fails, null is returned and the next call tries again.
HDC MeasuringDc() {
    if (!g_measureDc) {
        g_measureDc = CreateCompatibleDC(nullptr);
        if (g_measureDc) g_measureDcFont = SelectObject(g_measureDc, DialogFont());
    }
    return g_measureDc;
}

// Drops each '&' and keeps the character after it, whatever that is, so "&&A" becomes "&A". A '&'
// at the very end is kept.
std::wstring WithoutMnemonics(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain.push_back(text[i]);
    }
    return plain;
}

}  // namespace

// The count includes the terminator. For "ab" it is 3: the string holds 2 characters, and the
// conversion writes 3 units, the last into the string's own terminator slot.
std::wstring ToWide(const char* text) {
    if (!text || !*text) return {};
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    return wide;
}

// Does nothing once a font exists. If the system metrics or their font fail, it falls back to
// 9-point Segoe UI; at 96 dpi, MulDiv(9, 96, 72) gives 12, and the height -12 asks for a 12-pixel
// character height.
void CreateDialogFont() {
    if (g_font) return;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        g_font = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (!g_font) {
        HDC screen = GetDC(nullptr);
        int height = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
        ReleaseDC(nullptr, screen);
        g_font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Segoe UI");
    }
}

// The DC's original font goes back in before the DC is deleted, so the dialog font is no longer
// selected anywhere when it is deleted.
void DeleteDialogFont() {
    if (g_measureDc) {
        SelectObject(g_measureDc, g_measureDcFont);
        DeleteDC(g_measureDc);
        g_measureDc = nullptr;
    }
    if (g_font) DeleteObject(g_font);
    g_font = nullptr;
}

HFONT DialogFont() {
    if (!g_font) CreateDialogFont();
    return g_font;
}

// Each line between '\n' characters is measured on its own. A trailing newline adds an empty line,
// so "ab\n" is two lines tall, and "" is one line of width 0.
SIZE MeasureText(const char* text, bool stripMnemonics) {
    std::wstring wide = ToWide(text);
    if (stripMnemonics) wide = WithoutMnemonics(wide);
    HDC dc = MeasuringDc();
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE size{0, 0};
    int lines = 0;
    size_t start = 0;
    for (;;) {
        size_t end = wide.find(L'\n', start);
        // With end at npos, substr takes the rest of the text.
        std::wstring line = wide.substr(start, end == std::wstring::npos ? end : end - start);
        SIZE extent{0, 0};
        if (!line.empty()) GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        size.cx = std::max(size.cx, extent.cx);
        ++lines;
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    size.cy = metrics.tmHeight * lines;
    return size;
}

// DT_CALCRECT measures first, without drawing, and the box's top is then moved. With 40 pixels of
// room and text 16 high, centring adds 12 and End adds 24. Text taller than the room moves up.
void DrawTitle(Ihandle* ih, HDC dc, const RECT& client, Align horizontal, UINT flags) {
    SizePair padding = ParseSize(Attribute(ih, "PADDING"));
    RECT box = client;
    // Each side shrinks by PADDING's width and height; a side PADDING leaves out counts as 0.
    InflateRect(&box, -(padding.hasWidth ? padding.width : 0), -(padding.hasHeight ? padding.height : 0));
    Align vertical = Align::Center;
    ParseTextAlignment(Attribute(ih, "ALIGNMENT"), &horizontal, &vertical);

    std::wstring text = ToWide(OwnAttribute(ih, "TITLE"));
    HGDIOBJ oldFont = SelectObject(dc, DialogFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ForegroundColor(ih));
    flags |= horizontal == Align::Center ? DT_CENTER : horizontal == Align::End ? DT_RIGHT : DT_LEFT;
    // DrawTextW places lines only across; the vertical place comes from the measured height.
    RECT measured = box;
    DrawTextW(dc, text.c_str(), -1, &measured, flags | DT_CALCRECT);
    int room = box.bottom - box.top, textHeight = measured.bottom - measured.top;
    if (vertical == Align::Center) box.top += (room - textHeight) / 2;
    if (vertical == Align::End) box.top += room - textHeight;
    DrawTextW(dc, text.c_str(), -1, &box, flags);
    SelectObject(dc, oldFont);
}

}  // namespace iup
