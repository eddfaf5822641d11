#include "focus_mark.h"

#include <cmath>

namespace iup {
namespace {

// The relative luminance of sRGB colours, as accessibility guidelines measure contrast.
double Linear(int channel) {
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF color) {
    return 0.2126 * Linear(GetRValue(color)) + 0.7152 * Linear(GetGValue(color)) + 0.0722 * Linear(GetBValue(color));
}

COLORREF FocusMarkColor(COLORREF background) {
    double luminance = Luminance(background);
    // Contrast with black is (L + 0.05) / 0.05, with white 1.05 / (L + 0.05).
    double withBlack = (luminance + 0.05) / 0.05;
    double withWhite = 1.05 / (luminance + 0.05);
    return withBlack >= withWhite ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

}  // namespace

void DrawFocusMark(HDC dc, const RECT& rect, COLORREF background) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    COLORREF color = FocusMarkColor(background);
    // Dots on the same checkerboard on all four edges, so the corners meet evenly.
    auto dot = [&](int x, int y) {
        if ((x - rect.left + y - rect.top) % 2 == 0) SetPixelV(dc, x, y, color);
    };
    for (int x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        dot(x, rect.bottom - 1);
    }
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        dot(rect.right - 1, y);
    }
}

}  // namespace iup
