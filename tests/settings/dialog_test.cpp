// The main dialog on a virtual screen: what it shows, how it reacts to clicks and how it ends
// the main loop, read back from the real windows.
#include <windows.h>

#include <gtest/gtest.h>
#include <iup.h>

#include <app_picture.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dialog_standins.h"
#include "frm_main.h"
#include "window_probe.h"

using namespace window_probe;

namespace {

constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class IupSession : public ::testing::Environment {
public:
    void SetUp() override { IupOpen(nullptr, nullptr); }
    void TearDown() override { IupClose(); }
};
const auto* const kIupSession = ::testing::AddGlobalTestEnvironment(new IupSession);

HWND NativeOf(Ihandle* ih) {
    return reinterpret_cast<HWND>(IupGetAttribute(ih, "HWND"));
}

// Handles whatever is queued (clicks, their callbacks, repaints) without entering the main loop.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool g_watchdogFired = false;

// Runs the main loop; a loop that does not end within 10 s is ended by a timer and reported.
bool MainLoopEnds() {
    g_watchdogFired = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 10000, [](HWND, UINT, UINT_PTR, DWORD) {
        g_watchdogFired = true;
        PostQuitMessage(0);
    });
    IupMainLoop();
    KillTimer(nullptr, timer);
    return !g_watchdogFired;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog_standins::Saves() = {};
        // Keep the pointer off the dialog, so nothing shows its hover colour.
        SetCursorPos(0, 0);
    }

    void TearDown() override {
        if (IsWindow(dialogWindow)) IupDestroy(frm.dialog);
        Pump();  // a quit posted by the last dialog's end must not reach the next test's loop
    }

    // What the constructor does once the filter state is known: build, then show centred.
    void Show(bool currentEnabled, bool nextEnabled) {
        frm.currentEnabled = currentEnabled;
        frm.nextEnabled = nextEnabled;
        frm.buildNumber = 22631;
        frm.BuildDialog();
        IupShowXY(frm.dialog, IUP_CENTER, IUP_CENTER);
        Pump();
        dialogWindow = NativeOf(frm.dialog);
        ASSERT_NE(dialogWindow, nullptr);
    }

    HWND Child(const wchar_t* text) {
        HWND hwnd = ChildWithText(dialogWindow, text);
        EXPECT_NE(hwnd, nullptr) << "no window reads \"" << std::string(text, text + wcslen(text)) << '"';
        return hwnd;
    }

    CfrmMain frm;
    HWND dialogWindow = nullptr;
};

// ---- What the dialog shows for each filter state

struct StateCase {
    bool currentEnabled;
    bool nextEnabled;
    const char* stateText;
    COLORREF stateColour;
    COLORREF enabledButtonColour;
    COLORREF disabledButtonColour;
};

const StateCase kStateCases[] = {
    {true, true, "enabled", kGreen, kGreen, kGrey},
    {true, false, "enabled", kGreen, kGrey, kDarkRed},
    {false, true, "disabled", kDarkRed, kGreen, kGrey},
    {false, false, "disabled", kDarkRed, kGrey, kDarkRed},  // also what a failed query leaves
};

class DialogStateTest : public DialogTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(DialogStateTest, ShowsTheStateNowAndTheChoiceForTheNextStart) {
    const StateCase& c = GetParam();
    Show(c.currentEnabled, c.nextEnabled);

    HWND state = NativeOf(frm.currentStateLabel);
    EXPECT_STREQ(IupGetAttribute(frm.currentStateLabel, "TITLE"), c.stateText);
    EXPECT_EQ(BackgroundOf(state), c.stateColour);
    EXPECT_EQ(BackgroundOf(NativeOf(frm.nextEnabledButton)), c.enabledButtonColour);
    EXPECT_EQ(BackgroundOf(NativeOf(frm.nextDisabledButton)), c.disabledButtonColour);
}

INSTANTIATE_TEST_SUITE_P(AllStates, DialogStateTest, ::testing::ValuesIn(kStateCases));

// ---- Choosing the state for the next start

struct ChoiceCase {
    const char* name;
    bool nextEnabledBefore;
    bool clickEnabled;  // which flat button is clicked
    bool nextEnabledAfter;
    COLORREF enabledButtonColour;
    COLORREF disabledButtonColour;
};

const ChoiceCase kChoiceCases[] = {
    {"EnabledChosen", false, true, true, kGreen, kGrey},
    {"DisabledChosen", true, false, false, kGrey, kDarkRed},
    {"EnabledAgain", true, true, true, kGreen, kGrey},
    {"DisabledAgain", false, false, false, kGrey, kDarkRed},
};

class DialogChoiceTest : public DialogTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(DialogChoiceTest, ClickSetsTheChoiceAndRecoloursBothButtonsOnly) {
    const ChoiceCase& c = GetParam();
    Show(true, c.nextEnabledBefore);

    PostClick(NativeOf(c.clickEnabled ? frm.nextEnabledButton : frm.nextDisabledButton));
    Pump();

    EXPECT_EQ(frm.nextEnabled, c.nextEnabledAfter);
    EXPECT_EQ(BackgroundOf(NativeOf(frm.nextEnabledButton)), c.enabledButtonColour);
    EXPECT_EQ(BackgroundOf(NativeOf(frm.nextDisabledButton)), c.disabledButtonColour);
    // The field keeps the state at start, and nothing is saved by a choice.
    EXPECT_STREQ(IupGetAttribute(frm.currentStateLabel, "TITLE"), "enabled");
    EXPECT_EQ(BackgroundOf(NativeOf(frm.currentStateLabel)), kGreen);
    EXPECT_EQ(dialog_standins::Saves().saveAndExit + dialog_standins::Saves().saveAndReboot, 0);
    EXPECT_TRUE(IsWindowVisible(dialogWindow));
}

INSTANTIATE_TEST_SUITE_P(Clicks, DialogChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The window itself

TEST_F(DialogTest, IsAFixedSizeWindowTitledGalvaneWithOnlyACloseBox) {
    Show(false, false);

    LONG style = GetWindowLongW(dialogWindow, GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "resizable";
    EXPECT_EQ(style & WS_MINIMIZEBOX, 0) << "minimise box";
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "maximise box";
    EXPECT_NE(style & WS_SYSMENU, 0) << "no close box";
    EXPECT_TRUE(IsWindowVisible(dialogWindow));
    EXPECT_EQ(TextOf(dialogWindow), L"Galvane");
}

TEST_F(DialogTest, IconIsTheApplicationPicture) {
    Show(false, false);

    auto icon = reinterpret_cast<HICON>(SendMessageW(dialogWindow, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 33);
    EXPECT_EQ(bitmap.bmHeight, 33);

    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = 33;
    bmi.bmiHeader.biHeight = -33;  // top row first, as in the table
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> bgra(33 * 33 * 4);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, info.hbmColor, 0, 33, bgra.data(), &bmi, DIB_RGB_COLORS), 33);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    int wrong = 0;
    for (int i = 0; i < 33 * 33; ++i) {
        const unsigned char* rgba = kAppPictureRgba + 4 * i;
        const unsigned char* got = bgra.data() + 4 * i;
        if (got[2] != rgba[0] || got[1] != rgba[1] || got[0] != rgba[2]) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "pixels that differ from the application picture";
}

TEST_F(DialogTest, FirstLabelIsFixedAndTheActionButtonsAreEquallyWide) {
    Show(true, true);

    // The caption draws its own text, so it is found by its place: left of the state field.
    HWND caption = SiblingLeftOf(GetParent(NativeOf(frm.currentStateLabel)));
    ASSERT_NE(caption, nullptr);
    SIZE captionSize = SizeOf(caption);
    EXPECT_EQ(captionSize.cx, 250);
    EXPECT_EQ(captionSize.cy, 40);

    SIZE exit = SizeOf(Child(L"Exit"));
    SIZE saveAndExit = SizeOf(Child(L"Save and exit"));
    SIZE saveAndReboot = SizeOf(Child(L"Save and reboot"));
    EXPECT_EQ(exit.cx, saveAndExit.cx);
    EXPECT_EQ(exit.cx, saveAndReboot.cx);
    for (SIZE button : {exit, saveAndExit, saveAndReboot}) EXPECT_GE(button.cy, 40);
}

TEST_F(DialogTest, FocusIsOnSaveAndRebootOnceShown) {
    Show(false, false);
    // Should another window have taken the foreground since, and this thread's focus with it, the
    // dialog gives the same button the focus when active again.
    SetActiveWindow(dialogWindow);

    EXPECT_EQ(GetFocus(), Child(L"Save and reboot"));
}

// ---- Tab and Shift+Tab

// Holds Shift down in this thread's keyboard state, as GetKeyState sees it, and puts the state back.
class ShiftHeld {
public:
    ShiftHeld() {
        GetKeyboardState(saved_);
        BYTE held[256];
        memcpy(held, saved_, sizeof held);
        held[VK_SHIFT] |= 0x80;
        held[VK_LSHIFT] |= 0x80;
        SetKeyboardState(held);
    }
    ~ShiftHeld() { SetKeyboardState(saved_); }
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

private:
    BYTE saved_[256];
};

struct TabCase {
    const char* name;
    const wchar_t* from;
    bool shift;
    const wchar_t* to;
};

const TabCase kTabCases[] = {
    {"TabFromEnabled", L"enabled", false, L"disabled"},
    {"TabFromDisabled", L"disabled", false, L"Exit"},
    {"TabFromExit", L"Exit", false, L"Save and exit"},
    {"TabFromSaveAndExit", L"Save and exit", false, L"Save and reboot"},
    {"TabFromSaveAndRebootWraps", L"Save and reboot", false, L"enabled"},
    {"ShiftTabFromEnabledWraps", L"enabled", true, L"Save and reboot"},
    {"ShiftTabFromDisabled", L"disabled", true, L"enabled"},
    {"ShiftTabFromExit", L"Exit", true, L"disabled"},
    {"ShiftTabFromSaveAndExit", L"Save and exit", true, L"Exit"},
    {"ShiftTabFromSaveAndReboot", L"Save and reboot", true, L"Save and exit"},
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class DialogTabTest : public DialogTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(DialogTabTest, FocusGoesToTheNextElementInOrderWrappingAtBothEnds) {
    const TabCase& c = GetParam();
    Show(true, false);  // the state field reads "enabled", like the flat button
    // The state field may read the same as a flat button: only what a user can tab to counts.
    HWND from = ChildWithText(dialogWindow, c.from, WS_TABSTOP);
    HWND to = ChildWithText(dialogWindow, c.to, WS_TABSTOP);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    SetFocus(from);
    ASSERT_EQ(GetFocus(), from);

    {
        std::optional<ShiftHeld> shift;
        if (c.shift) {
            shift.emplace();
            ASSERT_LT(GetKeyState(VK_SHIFT), 0) << "Shift is not seen as down";
        }
        // Through the queue to the focus window, as the keyboard delivers it.
        const LPARAM firstPress = 1 | (MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_VSC) << 16);
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, firstPress);
        Pump();
    }

    EXPECT_EQ(GetFocus(), to) << "focus on \"" << TextOf(GetFocus()) << '"';
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogTabTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The three buttons and the close box

TEST_F(DialogTest, ExitEndsTheLoopWithoutSaving) {
    Show(false, true);

    PostClick(Child(L"Exit"));
    EXPECT_TRUE(MainLoopEnds());

    EXPECT_FALSE(IsWindow(dialogWindow)) << "the dialog is destroyed";
    EXPECT_EQ(dialog_standins::Saves().saveAndExit + dialog_standins::Saves().saveAndReboot, 0);
}

TEST_F(DialogTest, CloseBoxHidesTheDialogAndEndsTheLoopWithoutSaving) {
    Show(true, false);

    PostMessageW(dialogWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(MainLoopEnds());

    EXPECT_TRUE(IsWindow(dialogWindow)) << "hidden, not destroyed";
    EXPECT_FALSE(IsWindowVisible(dialogWindow));
    EXPECT_EQ(dialog_standins::Saves().saveAndExit + dialog_standins::Saves().saveAndReboot, 0);
}

struct SaveButtonCase {
    const wchar_t* text;
    int dialog_standins::SaveCalls::*counter;
};

TEST_F(DialogTest, SaveButtonsReachTheirCallbackAndTheInstance) {
    const SaveButtonCase cases[] = {
        {L"Save and exit", &dialog_standins::SaveCalls::saveAndExit},
        {L"Save and reboot", &dialog_standins::SaveCalls::saveAndReboot},
    };
    Show(true, true);

    for (const SaveButtonCase& c : cases) {
        dialog_standins::Saves() = {};
        PostClick(Child(c.text));
        Pump();
        const dialog_standins::SaveCalls& saves = dialog_standins::Saves();
        EXPECT_EQ(saves.saveAndExit + saves.saveAndReboot, 1);
        EXPECT_EQ(saves.*c.counter, 1);
        EXPECT_EQ(saves.instanceSeen, &frm);
    }
}

}  // namespace
