// Dialog frame styles, the settings program's dialog as it is built, and the focus after show.
#include <cstring>

#include "iup_fixture.h"

namespace {

using DialogTest = IupTest;

// Attributes given to a fresh dialog, and whether each window style bit is expected after the
// show.
struct StyleCase {
    const char* attributes;
    bool resizable, minimiseBox, maximiseBox;
};

// DIALOGFRAME=YES removes the sizing frame and both boxes. RESIZE=NO removes only the frame, and
// MINBOX/MAXBOX=NO only the boxes. In every case the caption and system menu remain.
TEST_F(DialogTest, DialogFrameGivesAFixedDialogWithOnlyACloseBox) {
    const StyleCase cases[] = {
        {"TITLE=Galvane, DIALOGFRAME=YES", false, false, false},
        {"TITLE=Plain", true, true, true},
        {"RESIZE=NO", false, true, true},
        {"MINBOX=NO, MAXBOX=NO", true, false, false},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        Ihandle* dialog = IupSetAttributes(IupDialog(nullptr), c.attributes);
        ASSERT_EQ(IupShowXY(dialog, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
        // Styles are read after IupShowXY, which creates the native window.
        LONG_PTR style = GetWindowLongPtrW(Hwnd(dialog), GWL_STYLE);
        EXPECT_EQ((style & WS_THICKFRAME) != 0, c.resizable);
        EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, c.minimiseBox);
        EXPECT_EQ((style & WS_MAXIMIZEBOX) != 0, c.maximiseBox);
        EXPECT_NE(style & WS_SYSMENU, 0);  // the close box stays
        EXPECT_NE(style & WS_CAPTION, 0);
        IupDestroy(dialog);
    }
}

// Counts ACTION calls of the settings dialog's buttons; the Enter test resets it before counting.
int g_actions = 0;

int CountAction(Ihandle*) {
    ++g_actions;
    return IUP_DEFAULT;
}

// Handles the tests look up. buttons[] is in row order: Exit, Save and exit, Save and reboot.
struct SettingsDialog {
    Ihandle* dialog;
    Ihandle* firstLabel;
    Ihandle* stateLabel;
    Ihandle* enabled;
    Ihandle* buttons[3];
};

// The dialog as the settings program builds it.
SettingsDialog BuildSettingsDialog() {
    // Value-initialisation leaves every handle null until it is assigned.
    SettingsDialog d{};
    d.firstLabel = IupLabel("Current UWF state:");
    IupSetAttributes(d.firstLabel, "MAXSIZE=250x40");
    IupSetAttributes(d.firstLabel, "MINSIZE=250x40");
    IupSetAttribute(d.firstLabel, "EXPAND", "YES");
    IupSetAttribute(d.firstLabel, "ALIGNMENT", "ALEFT:ACENTER");
    d.stateLabel = IupLabel("disabled");
    IupSetAttribute(d.stateLabel, "EXPAND", "YES");
    IupSetAttribute(d.stateLabel, "ALIGNMENT", "ACENTER:ACENTER");
    // The green background and white text go on the flat frame, and the label inside shows them.
    // The state field test in the end-to-end suite expects green.
    Ihandle* frame = IupFlatFrame(d.stateLabel);
    IupSetAttribute(frame, "BGCOLOR", "0 128 0");
    // The label is created as "disabled" and retitled "enabled", so the text it shows comes from
    // this later TITLE.
    IupSetAttribute(d.stateLabel, "TITLE", "enabled");
    IupSetAttribute(frame, "FRAMEWIDTH", "0");
    IupSetAttribute(frame, "FRAMESPACE", "0");
    IupSetAttribute(frame, "FGCOLOR", "255 255 255");
    Ihandle* row1 = IupHbox(d.firstLabel, frame, nullptr);
    IupSetAttribute(row1, "EXPANDCHILDREN", "YES");
    Ihandle* separator1 = IupLabel("");
    IupSetAttribute(separator1, "SEPARATOR", "HORIZONTAL");
    Ihandle* nextLabel = IupLabel("Set UWF state for next system start:");
    IupSetAttributes(nextLabel, "MINSIZE=250x40");
    IupSetAttribute(nextLabel, "ALIGNMENT", "ALEFT:ACENTER");
    // d.enabled keeps this flat button because FocusCase uses -1 for it.
    Ihandle* enabled = d.enabled = IupFlatButton("enabled");
    IupSetAttribute(enabled, "MINSIZE", "100x40");
    IupSetAttribute(enabled, "BGCOLOR", "0 128 0");
    IupSetAttribute(enabled, "FGCOLOR", "255 255 255");
    Ihandle* disabled = IupFlatButton("disabled");
    IupSetAttribute(disabled, "MINSIZE", "100x40");
    IupSetAttribute(disabled, "BGCOLOR", "128 128 128");
    IupSetAttribute(disabled, "FGCOLOR", "255 255 255");
    Ihandle* row2 = IupHbox(nextLabel, enabled, disabled, nullptr);
    const char* titles[3] = {"Exit", "Save and exit", "Save and reboot"};
    for (int i = 0; i < 3; ++i) {
        d.buttons[i] = IupButton(titles[i], nullptr);
        IupSetAttribute(d.buttons[i], "EXPAND", "YES");
        // The width of 0 leaves the width to EXPAND and HOMOGENEOUS; only the height of 40 is a
        // minimum. The parse test shows the uppercase X is stored as written.
        IupSetAttribute(d.buttons[i], "MINSIZE", "0X40");
        IupSetCallback(d.buttons[i], "ACTION", CountAction);
    }
    Ihandle* row3 = IupHbox(d.buttons[0], d.buttons[1], d.buttons[2], nullptr);
    // HOMOGENEOUS gives the three buttons equal widths, which the layout test checks.
    IupSetAttribute(row3, "HOMOGENEOUS", "YES");
    Ihandle* separator2 = IupLabel("");
    IupSetAttribute(separator2, "SEPARATOR", "HORIZONTAL");
    Ihandle* vbox = IupVbox(row1, separator1, row2, separator2, row3, nullptr);
    IupSetAttributes(vbox, "GAP=10");
    IupSetAttributes(vbox, "MARGIN=10x5");
    // 33 × 33 pixels × 4 bytes = 4356 bytes, all 255. The image is registered as "imgDlg" so that
    // ICON = imgDlg can find it by name.
    std::vector<unsigned char> pixels(33 * 33 * 4, 255);
    IupSetHandle("imgDlg", IupImageRGBA(33, 33, pixels.data()));
    d.dialog = IupDialog(vbox);
    // The same string the parse test checks.
    IupSetAttributes(d.dialog, "TITLE=\"Galvane\", DIALOGFRAME = YES, ICON = imgDlg");
    return d;
}

TEST_F(DialogTest, SettingsDialogLayoutTitleAndIcon) {
    SettingsDialog d = BuildSettingsDialog();
    ASSERT_EQ(IupShowXY(d.dialog, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    EXPECT_STREQ(IupGetAttribute(d.dialog, "VISIBLE"), "YES");

    // Equal MINSIZE and MAXSIZE pin the label, so its RASTERSIZE is exactly 250x40.
    EXPECT_STREQ(IupGetAttribute(d.firstLabel, "RASTERSIZE"), "250x40");
    RECT first = RectInDialog(d.firstLabel, d.dialog);
    EXPECT_EQ(first.right - first.left, 250);
    EXPECT_EQ(first.bottom - first.top, 40);

    RECT buttons[3];
    for (int i = 0; i < 3; ++i) buttons[i] = RectInDialog(d.buttons[i], d.dialog);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i].right - buttons[i].left, buttons[0].right - buttons[0].left);
        EXPECT_GE(buttons[i].bottom - buttons[i].top, 40);
    }
    // right < left + 1 means right <= left: the buttons do not overlap and run from left to right.
    EXPECT_LT(buttons[0].right, buttons[1].left + 1);
    EXPECT_LT(buttons[1].right, buttons[2].left + 1);

    // The state field fills the rest of row 1 at the same height as the first label.
    RECT state = RectInDialog(d.stateLabel, d.dialog);
    EXPECT_EQ(state.top, first.top);
    EXPECT_EQ(state.bottom, first.bottom);
    EXPECT_GT(state.left, first.right);

    wchar_t title[32] = {};
    GetWindowTextW(Hwnd(d.dialog), title, 32);
    EXPECT_STREQ(title, L"Galvane");
    // The single ICON attribute gives the window both a big and a small icon.
    EXPECT_NE(SendMessageW(Hwnd(d.dialog), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(Hwnd(d.dialog), WM_GETICON, ICON_SMALL, 0), 0);
}

// Before the show, WID is null and VISIBLE is "NO". After it, the button has a native "Button"
// window whose root is the dialog.
TEST_F(DialogTest, ReadOnlyAttributesBeforeAndAfterMapping) {
    Ihandle* button = IupButton("b", nullptr);
    Ihandle* dialog = IupDialog(IupVbox(button, nullptr));
    EXPECT_EQ(IupGetAttribute(dialog, "WID"), nullptr);
    EXPECT_STREQ(IupGetAttribute(dialog, "VISIBLE"), "NO");
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
    HWND hwnd = Hwnd(button);
    ASSERT_NE(hwnd, nullptr);
    // WID returns the native window handle, typed as a string.
    EXPECT_EQ(reinterpret_cast<HWND>(IupGetAttribute(button, "WID")), hwnd);
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    EXPECT_EQ(_wcsicmp(className, L"Button"), 0);
    EXPECT_EQ(GetAncestor(hwnd, GA_ROOT), Hwnd(dialog));
}

// One way of deciding which control has the focus once the dialog is shown.
struct FocusCase {
    const char* name;
    const char* startFocus;  // handle name for STARTFOCUS, or nullptr
    int setFocusAfterShow;   // index of a button to IupSetFocus after the show, or -1
    int expected;            // index of the button that has the focus; -1: the flat button "enabled"
};

TEST_F(DialogTest, FocusAfterShow) {
    const FocusCase cases[] = {
        {"first focusable element, depth first", nullptr, -1, -1},
        {"STARTFOCUS", "rebootButton", -1, 2},
        {"IupSetFocus after the show", nullptr, 2, 2},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsDialog d = BuildSettingsDialog();
        // The name lets STARTFOCUS refer to the Save and reboot button.
        IupSetHandle("rebootButton", d.buttons[2]);
        if (c.startFocus) IupSetAttribute(d.dialog, "STARTFOCUS", c.startFocus);
        // Focus asked for before the show is ignored: nothing is mapped yet.
        EXPECT_EQ(IupSetFocus(d.buttons[1]), nullptr);
        IupShowXY(d.dialog, IUP_CENTER, IUP_CENTER);
        if (c.setFocusAfterShow >= 0) IupSetFocus(d.buttons[c.setFocusAfterShow]);
        // Without STARTFOCUS or IupSetFocus, the focus goes to the flat "enabled" button: it is
        // the first control that takes focus in depth-first order, ahead of the row 1 labels and
        // frame.
        EXPECT_EQ(GetFocus(), Hwnd(c.expected < 0 ? d.enabled : d.buttons[c.expected]));
        if (c.setFocusAfterShow >= 0) {
            // The native button shows its focus rectangle.
            LRESULT state = SendMessageW(Hwnd(d.buttons[c.expected]), WM_QUERYUISTATE, 0, 0);
            EXPECT_EQ(state & UISF_HIDEFOCUS, 0);
        }
        IupDestroy(d.dialog);
    }
}

// Enter on the focused native button runs its ACTION exactly once, and BM_CLICK on another button
// runs a second one.
TEST_F(DialogTest, EnterOnTheFocusedButtonRunsItsAction) {
    SettingsDialog d = BuildSettingsDialog();
    IupShowXY(d.dialog, IUP_CENTER, IUP_CENTER);
    IupSetFocus(d.buttons[2]);
    g_actions = 0;
    // The key goes straight to the focused window, which is Save and reboot after IupSetFocus.
    SendMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(g_actions, 1);
    SendMessageW(Hwnd(d.buttons[1]), BM_CLICK, 0, 0);
    EXPECT_EQ(g_actions, 2);
}

}  // namespace
