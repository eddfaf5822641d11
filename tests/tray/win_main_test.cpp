// The tray program's start, loop and end, with every platform call scripted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_tray_test.h"
#include "tray_state.h"
#include "window_proc.h"

namespace {

using Calls = std::vector<std::string>;

class WinMainTest : public fake_tray::Test {
protected:

    // A non-empty command line and SW_SHOWMAXIMIZED are passed, and none of the logs expected
    // below shows a call that uses either.
    static int Run() {
        char commandLine[] = "--ignored /x";
        return WinMain(fake_tray::kInstance, nullptr, commandLine, SW_SHOWMAXIMIZED);
    }
};

TEST_F(WinMainTest, RegistersTheClassAndCreatesTheHiddenWindow) {
    Run();
    const WNDCLASSA& c = fake_tray::recorded.windowClass;
    EXPECT_EQ(c.style, 0u);
    EXPECT_EQ(c.lpfnWndProc, &TrayWindowProc);
    EXPECT_EQ(c.cbClsExtra, 0);
    EXPECT_EQ(c.cbWndExtra, 0);
    EXPECT_EQ(c.hInstance, fake_tray::kInstance);
    EXPECT_EQ(c.hIcon, nullptr);
    EXPECT_EQ(c.hCursor, nullptr);
    EXPECT_EQ(c.hbrBackground, nullptr);
    EXPECT_EQ(c.lpszMenuName, nullptr);
    EXPECT_STREQ(c.lpszClassName, "TessmontApplication");
    // Index 1 is the window's creation, right after the class registration.
    EXPECT_EQ(fake_tray::recorded.log.at(1),
              "CreateWindowExA(0, TessmontApplication, Tessmont Application, 0, default, 0000000000000000, "
              "0000000000000000, 0000000000400000, 0000000000000000)");
}

TEST_F(WinMainTest, FailedWindowEndsAtOnceWithNothingReadOrShown) {
    // A null window ends WinMain with 0 before the state read, the add and the timer, and
    // trayInstance stays null.
    fake_tray::script.createdWindow = nullptr;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fake_tray::CallNames(), (Calls{"RegisterClassA", "CreateWindowExA"}));
    EXPECT_EQ(trayInstance, nullptr);
}

TEST_F(WinMainTest, ReadsThenAddsThenStartsTheTimerThenLoopsAndDeletesAtTheEnd) {
    // The two ways GetMessageA ends the loop, 0 for WM_QUIT and -1 for an error; both must reach
    // the final delete.
    struct Case {
        const char* name;
        BOOL endResult;
    } const cases[] = {{"WM_QUIT", FALSE}, {"GetMessageA error", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_tray::Install();
        // The add is refused, yet SetTimer is still called.
        fake_tray::script.notifyResults = {FALSE};  // a refused first add still starts the timer
        MSG tick{};
        tick.message = WM_TIMER;
        // One WM_TIMER (0x113 in the log) is translated and dispatched before the loop ends; no
        // retry calls follow it in the log.
        fake_tray::script.messages = {tick};
        fake_tray::script.endResult = c.endResult;

        EXPECT_EQ(Run(), 0);

        EXPECT_EQ(fake_tray::recorded.log,
                  (Calls{"RegisterClassA", fake_tray::recorded.log.at(1),
                         "CoInitializeEx",  // the state read, which gives up here
                         "LoadImageA(0000000000400000, 104, 1, 0, 0, 0x0)", "Shell_NotifyIconA(NIM_ADD, trayIconData)",
                         "SetTimer(0000000000001234, 1, 10000, 0000000000000000)",
                         "GetMessageA(0000000000000000, 0, 0)", "TranslateMessage(0x113)", "DispatchMessageA(0x113)",
                         "GetMessageA(0000000000000000, 0, 0)", "Shell_NotifyIconA(NIM_DELETE, trayIconData)"}));
        EXPECT_EQ(trayInstance, fake_tray::kInstance);
        EXPECT_EQ(trayWindow, fake_tray::kWindow);
        // The read gives up after CoInitializeEx, so filterEnabled stays false and the add carries
        // icon 104 and the disabled tip.
        EXPECT_FALSE(filterEnabled);
        EXPECT_STREQ(fake_tray::recorded.records.back().szTip, "UWF Filter disabled");
    }
}

}  // namespace
