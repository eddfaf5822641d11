// The icon's context menu: its calls, their arguments and their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_tray_test.h"
#include "window_proc.h"

namespace {

using Calls = std::vector<std::string>;

// Runs on the fake tray seam, which fake_tray::Test installs before each test and removes after
// it.
class ContextMenuTest : public fake_tray::Test {
protected:

    // Passes WM_RBUTTONUP as lParam, where the shell puts the mouse event for a notify icon, and
    // returns the procedure's result.
    LRESULT ReleaseButton() { return TrayWindowProc(fake_tray::kWindow, 0x8001, 1000, WM_RBUTTONUP); }
};

// The log must match line for line: the cursor is read first, then one item with id 1002 is
// appended, the window is made foreground before tracking, and the menu is destroyed after it.
TEST_F(ContextMenuTest, OpensOneSettingsEntryWithItsCornerAtTheCursor) {
    fake_tray::script.cursor = {812, 1047};
    EXPECT_EQ(ReleaseButton(), 0);
    EXPECT_EQ(fake_tray::recorded.log,
              (Calls{"GetCursorPos", "CreatePopupMenu", "AppendMenuA(0000000000005678, 0x0, 1002, Settings)",
                     "SetForegroundWindow(0000000000001234)",
                     // TPM_BOTTOMALIGN alone: left-aligned, left button, and no TPM_RETURNCMD
                     "TrackPopupMenu(0000000000005678, 0x20, 812, 1047, 0, 0000000000001234, 0000000000000000)",
                     "DestroyMenu(0000000000005678)"}));
}

TEST_F(ContextMenuTest, WithoutAMenuNothingMoreHappens) {
    // A null menu from CreatePopupMenu ends the handler there: nothing is appended, tracked or
    // destroyed, and it still returns 0.
    fake_tray::script.menu = nullptr;
    EXPECT_EQ(ReleaseButton(), 0);
    EXPECT_EQ(fake_tray::recorded.log, (Calls{"GetCursorPos", "CreatePopupMenu"}));
}

// Both cases need the message position split as signed halves, so -1200 comes back as -1200 and
// not as 64336.
TEST_F(ContextMenuTest, UnreadableCursorOpensAtTheClickRecordedWithTheMessage) {
    struct Case {
        DWORD messagePos;
        const char* track;
    } const cases[] = {
        {static_cast<DWORD>(MAKELONG(640, 1000)), "TrackPopupMenu(0000000000005678, 0x20, 640, 1000, 0, 0000000000001234, 0000000000000000)"},
        // a monitor left of and above the primary one gives negative coordinates
        {static_cast<DWORD>(MAKELONG(-1200, -30)), "TrackPopupMenu(0000000000005678, 0x20, -1200, -30, 0, 0000000000001234, 0000000000000000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        // Called again for each case because the fixture's SetUp ran once for the whole loop, and
        // the script and log must start empty.
        fake_tray::Install();
        fake_tray::script.cursorResult = FALSE;
        fake_tray::script.messagePos = c.messagePos;
        EXPECT_EQ(ReleaseButton(), 0);
        EXPECT_EQ(fake_tray::CallNames(), (Calls{"GetCursorPos", "GetMessagePos", "CreatePopupMenu", "AppendMenuA",
                                                 "SetForegroundWindow", "TrackPopupMenu", "DestroyMenu"}));
        // Entry 5 is TrackPopupMenu in the order checked just above.
        EXPECT_EQ(fake_tray::recorded.log.at(5), c.track);
    }
}

}  // namespace
