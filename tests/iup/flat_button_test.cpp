// What the user sees of flat buttons and flat frames, sampled from the window's pixels, and
// which mouse and key sequences run FLAT_ACTION.
#include <algorithm>
#include <cmath>

#include "iup_fixture.h"

namespace {

// Count of FLAT_ACTION calls made by CountFlatAction. SetUp zeroes it once the dialog is shown,
// and the action test zeroes it again before each case, so each count covers one input sequence
// only.
int g_flatActions = 0;
// The button that ChooseDisabled greys out. It starts null, so a test must set it before that
// callback can run.
Ihandle* g_other = nullptr;

// A FLAT_ACTION callback that only counts. Returning IUP_DEFAULT lets the button carry on with its
// normal handling.
int CountFlatAction(Ihandle*) {
    ++g_flatActions;
    return IUP_DEFAULT;
}

// As the settings program recolours its two choices.
int ChooseDisabled(Ihandle* self) {
    // Swaps the colours: the other button takes the unchosen grey and the clicked one dark red.
    // The redraws with 1 include children, so the new colours are painted straight away rather
    // than on a later paint.
    IupSetAttribute(g_other, "BGCOLOR", "128 128 128");
    IupSetAttribute(self, "BGCOLOR", "128 0 0");
    IupRedraw(g_other, 1);
    IupRedraw(self, 1);
    return IUP_DEFAULT;
}

// The fixture dialog holds a plain button, a flat frame around a label, and two flat buttons:
// "enabled" in green and "disabled" in grey. Both buttons are at least 100x40 and have white text.
class FlatButtonTest : public IupTest {
protected:
    void SetUp() override {
        // The base SetUp opens IUP, and every element call below needs IUP open.
        IupTest::SetUp();
        enabled = IupFlatButton("enabled");
        disabled = IupFlatButton("disabled");
        for (Ihandle* button : {enabled, disabled}) {
            // With MINSIZE 100x40, the points the tests use, (5,5), (50,20) and (0,20), fall
            // inside the button. The tests treat x = 150 and x = 500 as outside it.
            IupSetAttribute(button, "MINSIZE", "100x40");
            IupSetAttribute(button, "FGCOLOR", "255 255 255");
        }
        // Green marks the chosen button and grey the unchosen one. The pixel checks compare
        // against these exact colours.
        IupSetAttribute(enabled, "BGCOLOR", "0 128 0");
        IupSetAttribute(disabled, "BGCOLOR", "128 128 128");
        // The label fills the frame and centres its text. Its client area therefore matches the
        // frame's 120x40 once FRAMEWIDTH and FRAMESPACE are 0.
        stateLabel = IupLabel("enabled");
        IupSetAttribute(stateLabel, "EXPAND", "YES");
        IupSetAttribute(stateLabel, "ALIGNMENT", "ACENTER:ACENTER");
        frame = IupFlatFrame(stateLabel);
        IupSetAttribute(frame, "BGCOLOR", "0 128 0");
        // With no frame line and no spacing, the label covers the whole frame; the label test
        // checks this as 120x40.
        IupSetAttribute(frame, "FRAMEWIDTH", "0");
        IupSetAttribute(frame, "FRAMESPACE", "0");
        IupSetAttribute(frame, "FGCOLOR", "255 255 255");
        IupSetAttribute(frame, "RASTERSIZE", "120x40");
        // A plain button first, so the flat buttons start without the focus.
        dialog = IupDialog(IupHbox(IupButton("first", nullptr), frame, enabled, disabled, nullptr));
        // The dialog is shown before any test runs, so every element has the native window that
        // Hwnd and PixelAt need.
        IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
        // The counter is a global that outlives each test, so it is zeroed here to stop an earlier
        // test's count carrying over.
        g_flatActions = 0;
    }

    // Sends a mouse message straight to the element's window and returns after it is handled.
    // Client coordinates are packed into lParam, and wParam carries the button state, such as
    // MK_LBUTTON.
    static void Send(Ihandle* ih, UINT message, int x, int y, WPARAM wParam = 0) {
        SendMessageW(Hwnd(ih), message, wParam, MAKELPARAM(x, y));
    }

    // The tests never destroy these handles; they live until TearDown closes IUP.
    Ihandle* enabled = nullptr;
    Ihandle* disabled = nullptr;
    Ihandle* stateLabel = nullptr;
    Ihandle* frame = nullptr;
    Ihandle* dialog = nullptr;
};

// Hovers, presses and then leaves the grey button. (5,5) samples the fill and (0,20) the left
// border, which takes its own colour only while the button is hovered.
TEST_F(FlatButtonTest, BackgroundFollowsHoverAndPress) {
    EXPECT_EQ(PixelAt(disabled, 5, 5), RGB(128, 128, 128));
    EXPECT_EQ(PixelAt(enabled, 5, 5), RGB(0, 128, 0));

    Send(disabled, WM_MOUSEMOVE, 50, 20);
    EXPECT_EQ(PixelAt(disabled, 5, 5), RGB(200, 225, 245));
    EXPECT_EQ(PixelAt(disabled, 0, 20), RGB(50, 150, 255));  // border while hovered

    Send(disabled, WM_LBUTTONDOWN, 50, 20, MK_LBUTTON);
    EXPECT_EQ(PixelAt(disabled, 5, 5), RGB(150, 200, 235));

    // Releasing and then moving to x = 500 ends both the pressed and the hovered state, so the
    // fill and the border go back to the button's own grey.
    Send(disabled, WM_LBUTTONUP, 50, 20);
    Send(disabled, WM_MOUSEMOVE, 500, 20);
    EXPECT_EQ(PixelAt(disabled, 5, 5), RGB(128, 128, 128));
    EXPECT_EQ(PixelAt(disabled, 0, 20), RGB(128, 128, 128));
}

// Clicking the grey button runs ChooseDisabled. The move to x = 500 clears the hover fill, so
// (5,5) shows the new backgrounds rather than the hover colour.
TEST_F(FlatButtonTest, ClickRecoloursAtOnce) {
    g_other = enabled;
    IupSetCallback(disabled, "FLAT_ACTION", ChooseDisabled);
    Send(disabled, WM_LBUTTONDOWN, 50, 20, MK_LBUTTON);
    Send(disabled, WM_LBUTTONUP, 50, 20);
    Send(disabled, WM_MOUSEMOVE, 500, 20);
    EXPECT_EQ(PixelAt(enabled, 5, 5), RGB(128, 128, 128));
    EXPECT_EQ(PixelAt(disabled, 5, 5), RGB(128, 0, 0));
}

// One window message to replay. For mouse messages, x and y are client coordinates and wParam is
// the button state; WM_KEYDOWN uses only wParam, the virtual key.
struct Input {
    UINT message;
    int x, y;
    WPARAM wParam;
};

// A named input sequence and the number of FLAT_ACTION calls it must cause.
struct ActionCase {
    const char* name;
    std::vector<Input> inputs;
    int actions;
};

// Only a press followed by a release inside the button, or a space or Enter key press, must run
// the action, and each runs it exactly once. A release at x = 150, a release without a press, a
// lone press and other keys run it zero times.
TEST_F(FlatButtonTest, FlatActionRunsOnReleaseInsideAndOnSpaceOrEnter) {
    const ActionCase cases[] = {
        {"press and release inside", {{WM_LBUTTONDOWN, 50, 20, MK_LBUTTON}, {WM_LBUTTONUP, 50, 20, 0}}, 1},
        {"release outside", {{WM_LBUTTONDOWN, 50, 20, MK_LBUTTON}, {WM_LBUTTONUP, 150, 20, 0}}, 0},
        {"release without a press", {{WM_LBUTTONUP, 50, 20, 0}}, 0},
        {"press only", {{WM_LBUTTONDOWN, 50, 20, MK_LBUTTON}}, 0},
        {"space", {{WM_KEYDOWN, 0, 0, VK_SPACE}}, 1},
        {"enter", {{WM_KEYDOWN, 0, 0, VK_RETURN}}, 1},
        {"other key", {{WM_KEYDOWN, 0, 0, 'A'}}, 0},
    };
    IupSetCallback(enabled, "FLAT_ACTION", CountFlatAction);
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_flatActions = 0;
        for (const Input& input : c.inputs) {
            // Key messages carry the virtual key in wParam and a repeat count of 1 in lParam. They
            // are sent directly because Send would pack x and y into lParam.
            if (input.message == WM_KEYDOWN) {
                SendMessageW(Hwnd(enabled), WM_KEYDOWN, input.wParam, 1);
            } else {
                Send(enabled, input.message, input.x, input.y, input.wParam);
            }
        }
        EXPECT_EQ(g_flatActions, c.actions);
        // Releasing capture after each case stops any capture a press took from carrying into the
        // next case.
        ReleaseCapture();
    }
}

// Row 1 of the green button is plain fill while the button lacks the keyboard focus. After
// IupSetFocus, at least one pixel in that row must differ.
TEST_F(FlatButtonTest, FocusShowsADottedRectangle) {
    RECT client;
    GetClientRect(Hwnd(enabled), &client);
    auto focusLineDiffers = [&] {
        // Scans from x = 1 to right - 2, skipping the border columns at 0 and right - 1, so only
        // the top edge of the focus mark is compared.
        for (int x = 1; x < client.right - 1; ++x) {
            if (PixelAt(enabled, x, 1) != RGB(0, 128, 0)) return true;
        }
        return false;
    };
    EXPECT_FALSE(focusLineDiffers());
    IupSetFocus(enabled);
    EXPECT_EQ(GetFocus(), Hwnd(enabled));
    EXPECT_TRUE(focusLineDiffers());
}

// WCAG contrast ratio of two colours, from their relative luminance.
double Linear(int channel) {
    // Converts an sRGB channel in 0..255 to linear light. For example, 128 gives c ≈ 0.502, which
    // is above 0.03928, so the result is ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
    double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF color) {
    // The weights sum to 1, so luminance runs from 0 for black to 1 for white, and grey 128 gives
    // about 0.216.
    return 0.2126 * Linear(GetRValue(color)) + 0.7152 * Linear(GetGValue(color)) + 0.0722 * Linear(GetBValue(color));
}

double Contrast(COLORREF a, COLORREF b) {
    double la = Luminance(a), lb = Luminance(b);
    // The 0.05 added to each side keeps the ratio between 1 for equal colours and 21 for black on
    // white. For example, white on grey 128 gives 1.05 / 0.266 ≈ 3.95.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// One background for the focus mark: the BGCOLOR text set on the grey button, the inputs that
// change its state, and the colour expected at (5,5) afterwards.
struct MarkCase {
    const char* name;
    const char* bgcolor;
    std::vector<Input> inputs;
    COLORREF background;
};

// Every background a button of the settings dialog shows: unchosen, the two choices, and the
// default hover and press colours over the unchosen grey.
TEST_F(FlatButtonTest, FocusMarkStandsOutOnEveryBackground) {
    const MarkCase cases[] = {
        {"grey", "128 128 128", {}, RGB(128, 128, 128)},
        {"green", "0 128 0", {}, RGB(0, 128, 0)},
        {"dark red", "128 0 0", {}, RGB(128, 0, 0)},
        {"hovered", "128 128 128", {{WM_MOUSEMOVE, 50, 20, 0}}, RGB(200, 225, 245)},
        {"pressed", "128 128 128", {{WM_MOUSEMOVE, 50, 20, 0}, {WM_LBUTTONDOWN, 50, 20, MK_LBUTTON}},
         RGB(150, 200, 235)},
    };
    RECT client;
    GetClientRect(Hwnd(disabled), &client);
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own BGCOLOR and redraws, so the previous case's colour is gone before
        // the inputs are replayed.
        IupSetAttribute(disabled, "BGCOLOR", c.bgcolor);
        IupRedraw(disabled, 1);
        for (const Input& input : c.inputs) Send(disabled, input.message, input.x, input.y, input.wParam);
        // Focus is given after the inputs, so the mark is drawn over the hover or press fill.
        IupSetFocus(disabled);
        // ASSERT ends the whole test if the fill is wrong, because the mark would otherwise be
        // measured against the wrong background.
        ASSERT_EQ(PixelAt(disabled, 5, 5), c.background);

        // The mark's top edge runs along row 1, just inside the one-pixel border.
        int marks = 0, gaps = 0;
        COLORREF weakest = c.background;
        // 21 is the highest ratio Contrast can return, so any mark pixel below it replaces the
        // start value. If no pixel differs from the background, the value stays at 21 and only the
        // count check below fails.
        double weakestContrast = 21.0;
        for (int x = 1; x < client.right - 1; ++x) {
            COLORREF pixel = PixelAt(disabled, x, 1);
            if (pixel == c.background) {
                ++gaps;
                continue;
            }
            ++marks;
            if (Contrast(pixel, c.background) < weakestContrast) {
                weakest = pixel;
                weakestContrast = Contrast(pixel, c.background);
            }
        }
        // 3.0 is the lowest contrast allowed for the faintest mark pixel. The message prints that
        // pixel's RGB values.
        EXPECT_GE(weakestContrast, 3.0) << "weakest mark pixel " << int(GetRValue(weakest)) << " "
                                        << int(GetGValue(weakest)) << " " << int(GetBValue(weakest));
        // Dotted: about half the edge is drawn, the rest shows the background.
        EXPECT_GE(marks, client.right / 3);
        EXPECT_GE(gaps, client.right / 3);

        // Releasing and moving away means the next case starts neither pressed nor hovered;
        // without this, the press case would stay pressed.
        Send(disabled, WM_LBUTTONUP, 500, 20);
        Send(disabled, WM_MOUSEMOVE, 500, 20);
    }
}

// The label inside the flat frame must show the frame's green background and white FGCOLOR, and it
// must fill the frame's 120x40.
TEST_F(FlatButtonTest, LabelInAFlatFrameShowsTheFramesColours) {
    RECT label;
    GetClientRect(Hwnd(stateLabel), &label);
    EXPECT_EQ(label.right, 120);
    EXPECT_EQ(label.bottom, 40);
    EXPECT_EQ(PixelAt(stateLabel, 1, 1), RGB(0, 128, 0));
    bool whiteText = false;
    // Any pure white pixel counts as text drawn in the frame's foreground colour. The !whiteText
    // conditions stop both loops at the first hit.
    for (int y = 0; y < label.bottom && !whiteText; ++y) {
        for (int x = 0; x < label.right && !whiteText; ++x) {
            whiteText = PixelAt(stateLabel, x, y) == RGB(255, 255, 255);
        }
    }
    EXPECT_TRUE(whiteText);
}

}  // namespace
