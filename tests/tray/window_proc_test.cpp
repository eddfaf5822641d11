// The hidden window's procedure: which messages do what, and what each returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_tray_test.h"
#include "tray_state.h"
#include "window_proc.h"

namespace {

using Calls = std::vector<std::string>;

class TrayWindowProcTest : public fake_tray::StartedTest {};

// The calls a button-up on the icon produces, ending with the menu destroyed.
const Calls kMenu = {"GetCursorPos", "CreatePopupMenu", "AppendMenuA", "SetForegroundWindow", "TrackPopupMenu",
                     "DestroyMenu"};
const Calls kLaunch = {"SHGetKnownFolderPath"};  // the look-up is scripted to fail, so it ends there
// A timer message runs the retry; KillTimer in the list means the modify was accepted.
const Calls kTimer = {"LoadImageA", "Shell_NotifyIconA", "DestroyIcon", "KillTimer"};
const Calls kNothing = {};

// One message, the call names it must produce, and the value TrayWindowProc must return.
struct MessageCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Calls calls;
    LRESULT result;
};

// The command id is read from wParam's low word, and bits above it do not matter. The callback
// reacts only to button-ups, and only when lParam as a whole equals the mouse message, so extra
// bits in its high word or above 32 stop it. The callback's wParam and the timer id are not looked
// at.
const MessageCase kMessages[] = {
    {"destroy", WM_DESTROY, 0, 0, {"Shell_NotifyIconA", "PostQuitMessage"}, 0},
    {"settings command", WM_COMMAND, 1002, 0, kLaunch, 0},
    {"settings command, notification code in high word", WM_COMMAND, MAKEWPARAM(1002, 1), 0x99, kLaunch, 0},
    {"settings command, bits above 32", WM_COMMAND, (WPARAM{1} << 40) | 1002, 0, kLaunch, 0},
    {"other command", WM_COMMAND, 1003, 0, kNothing, 0},
    {"1002 in the high word only", WM_COMMAND, MAKEWPARAM(0, 1002), 0, kNothing, 0},
    {"timer 1", WM_TIMER, 1, 0, kTimer, 0},
    {"any timer id", WM_TIMER, 7, 0, kTimer, 0},
    {"left button up", 0x8001, 1000, WM_LBUTTONUP, kMenu, 0},
    {"right button up", 0x8001, 1000, WM_RBUTTONUP, kMenu, 0},
    {"button up, wParam not tested", 0x8001, 55, WM_RBUTTONUP, kMenu, 0},
    {"left button down", 0x8001, 1000, WM_LBUTTONDOWN, kNothing, 0},
    {"right button down", 0x8001, 1000, WM_RBUTTONDOWN, kNothing, 0},
    {"double click", 0x8001, 1000, WM_LBUTTONDBLCLK, kNothing, 0},
    {"mouse move", 0x8001, 1000, WM_MOUSEMOVE, kNothing, 0},
    {"button up with the icon id above it", 0x8001, 1000, MAKELPARAM(WM_LBUTTONUP, 1000), kNothing, 0},
    {"button up with bits above 32", 0x8001, 1000, (LPARAM{1} << 32) | WM_RBUTTONUP, kNothing, 0},
};

TEST_F(TrayWindowProcTest, HandlesEachMessageByItsTable) {
    for (const MessageCase& c : kMessages) {
        SCOPED_TRACE(c.name);
        // The window global and a failing folder look-up are set after each fresh install.
        fake_tray::Install();
        trayWindow = fake_tray::kWindow;
        fake_tray::script.folderResult = E_FAIL;
        // Every row returns 0, whether it acts or does nothing.
        EXPECT_EQ(TrayWindowProc(fake_tray::kWindow, c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(fake_tray::CallNames(), c.calls);
    }
}

TEST_F(TrayWindowProcTest, DestroyDeletesTheAddedIconThenQuits) {
    // The delete is sent with the global record, so its window and id are set here beforehand.
    trayIconData.hWnd = fake_tray::kWindow;
    trayIconData.uID = 1000;
    EXPECT_EQ(TrayWindowProc(fake_tray::kWindow, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(fake_tray::recorded.log, (Calls{"Shell_NotifyIconA(NIM_DELETE, trayIconData)", "PostQuitMessage(0)"}));
}

// Unhandled messages, WM_CLOSE and 0x8002 among them, reach DefWindowProcA with every argument
// unchanged, and its 40-bit result comes back whole, not cut to 32 bits.
TEST_F(TrayWindowProcTest, OtherMessagesGoToTheDefaultProcedureUnchanged) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;
    } const cases[] = {
        {WM_CLOSE, 0, 0, "DefWindowProcA(0000000000001234, 0x10, 0x0, 0x0)"},
        {WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
         "DefWindowProcA(0000000000001234, 0x11, 0x0, 0x80000000)"},
        {0x8002, 1000, WM_LBUTTONUP, "DefWindowProcA(0000000000001234, 0x8002, 0x3e8, 0x202)"},
        {WM_USER, ~WPARAM{0}, -1, "DefWindowProcA(0000000000001234, 0x400, 0xffffffffffffffff, 0xffffffffffffffff)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        fake_tray::Install();
        fake_tray::script.defaultResult = 0x5A5A5A5A5A;
        EXPECT_EQ(TrayWindowProc(fake_tray::kWindow, c.message, c.wParam, c.lParam), 0x5A5A5A5A5A);
        EXPECT_EQ(fake_tray::recorded.log, Calls{c.call});
    }
}

}  // namespace
