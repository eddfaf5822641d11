// Colour and size texts as the layout and the drawing read them.
#include <gtest/gtest.h>

#include "values.h"

namespace {

// A colour text, whether ParseColor accepts it, and the COLORREF expected when it does.
struct ColorCase {
    const char* text;
    bool valid;
    COLORREF color;
};

TEST(IupValues, ParsesColors) {
    const ColorCase cases[] = {
        {"0 128 0", true, RGB(0, 128, 0)},
        {"255 255 255", true, RGB(255, 255, 255)},
        {"  128 0   0 ", true, RGB(128, 0, 0)},
        {"10 20 30 40", true, RGB(10, 20, 30)},  // alpha ignored
        {"#FF8000", true, RGB(255, 128, 0)},
        {"#ff8000", true, RGB(255, 128, 0)},
        {"#FF80", false, 0},
        {"#GG0000", false, 0},
        {"256 0 0", false, 0},
        {"0 128", false, 0},
        {"red", false, 0},
        {"", false, 0},
        {nullptr, false, 0},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Starts from a value no case expects, so each accepted parse is seen to overwrite it.
        COLORREF color = 0x12345678;
        EXPECT_EQ(iup::ParseColor(c.text, &color), c.valid);
        if (c.valid) {
            EXPECT_EQ(color, c.color);
        }
    }
}

// hasWidth and hasHeight say whether each side was given; width and height are compared only when
// their side was given.
struct SizeCase {
    const char* text;
    bool hasWidth, hasHeight;
    int width, height;
};

// An empty side, as in "x40" or "100x", is reported as missing rather than 0. A lone number sets
// only the width, and an upper-case X is also accepted.
TEST(IupValues, ParsesSizePairs) {
    const SizeCase cases[] = {
        {"250x40", true, true, 250, 40},
        {"0X40", true, true, 0, 40},
        {"x40", false, true, 0, 40},
        {"100x", true, false, 100, 0},
        {"100", true, false, 100, 0},
        {"10x5", true, true, 10, 5},
        {"", false, false, 0, 0},
        {nullptr, false, false, 0, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        iup::SizePair size = iup::ParseSize(c.text);
        EXPECT_EQ(size.hasWidth, c.hasWidth);
        EXPECT_EQ(size.hasHeight, c.hasHeight);
        if (c.hasWidth) {
            EXPECT_EQ(size.width, c.width);
        }
        if (c.hasHeight) {
            EXPECT_EQ(size.height, c.height);
        }
    }
}

}  // namespace
