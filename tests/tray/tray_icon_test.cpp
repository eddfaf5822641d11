// The icon record, its first add, and the timer's modify-or-add-again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_tray_test.h"
#include "tray_icon.h"
#include "tray_state.h"

namespace {

using Calls = std::vector<std::string>;

class TrayIconTest : public fake_tray::StartedTest {};

// Every field the program sets, and zero everywhere else.
void ExpectRecord(const NOTIFYICONDATAA& record, WORD icon, const char* tip) {
    // The fields that are set are checked one by one, then cleared in a copy, so that a byte
    // comparison with a value-initialized record finds any other field that is set.
    EXPECT_EQ(record.cbSize, 528u);
    EXPECT_EQ(record.hWnd, fake_tray::kWindow);
    EXPECT_EQ(record.uID, 1000u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 0x8001u);
    EXPECT_EQ(record.hIcon, fake_tray::FakeIcon(icon));
    EXPECT_STREQ(record.szTip, tip);

    NOTIFYICONDATAA rest = record;
    rest.cbSize = 0;
    rest.hWnd = nullptr;
    rest.uID = rest.uFlags = rest.uCallbackMessage = 0;
    rest.hIcon = nullptr;
    // Only strlen(tip) bytes are cleared; the terminator and the rest of szTip must already be
    // zero.
    std::memset(rest.szTip, 0, std::strlen(tip));
    const NOTIFYICONDATAA zero{};
    EXPECT_EQ(std::memcmp(&rest, &zero, sizeof(rest)), 0) << "a field beyond those set is not zero";
}

struct StateCase {
    bool enabled;
    WORD icon;
    const char* tip;
    const char* load;
    const char* destroy;
};
// For each state: the resource id, the tip, and the exact log lines of the icon's load and of its
// destroy after a modify.
const StateCase kStates[] = {
    {true, 103, "UWF Filter enabled", "LoadImageA(0000000000400000, 103, 1, 0, 0, 0x0)",
     "DestroyIcon(0000000000070067)"},
    {false, 104, "UWF Filter disabled", "LoadImageA(0000000000400000, 104, 1, 0, 0, 0x0)",
     "DestroyIcon(0000000000070068)"},
};

TEST_F(TrayIconTest, AddFillsTheGlobalRecordByTheStateAndAddsIt) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.tip);
        fake_tray::InstallStarted();
        filterEnabled = c.enabled;
        // The add's result is not looked at, so a refusal leaves the same log and record.
        fake_tray::script.notifyResults = {FALSE};  // a refused add is not looked at

        AddTrayIcon();

        EXPECT_EQ(fake_tray::recorded.log, (Calls{c.load, "Shell_NotifyIconA(NIM_ADD, trayIconData)"}));
        ExpectRecord(trayIconData, c.icon, c.tip);
    }
}

TEST_F(TrayIconTest, AcceptedModifyStopsTheTimer) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.tip);
        fake_tray::InstallStarted();
        filterEnabled = c.enabled;
        fake_tray::script.notifyResults = {TRUE};

        // A retry sends a local record with NIM_MODIFY and destroys the icon it loaded right after
        // the call; an accepted modify kills timer 1.
        RetryTrayIcon();

        EXPECT_EQ(fake_tray::recorded.log,
                  (Calls{c.load, "Shell_NotifyIconA(NIM_MODIFY, local)", c.destroy, "KillTimer(0000000000001234, 1)"}));
        ASSERT_EQ(fake_tray::recorded.records.size(), 1u);
        ExpectRecord(fake_tray::recorded.records[0], c.icon, c.tip);
        // trayIconData stays zeroed because an accepted modify never touches it.
        EXPECT_EQ(trayIconData.cbSize, 0u) << "the global record is only for adds";
    }
}

TEST_F(TrayIconTest, RefusedModifyAddsTheIconAgainAndKeepsTheTimer) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.tip);
        fake_tray::InstallStarted();
        filterEnabled = c.enabled;
        // The first result refuses the modify and the second accepts the re-add into the global
        // record; KillTimer does not appear in the log.
        fake_tray::script.notifyResults = {FALSE, TRUE};

        RetryTrayIcon();

        EXPECT_EQ(fake_tray::recorded.log, (Calls{c.load, "Shell_NotifyIconA(NIM_MODIFY, local)", c.destroy, c.load,
                                                  "Shell_NotifyIconA(NIM_ADD, trayIconData)"}));
        ASSERT_EQ(fake_tray::recorded.records.size(), 2u);
        ExpectRecord(fake_tray::recorded.records[0], c.icon, c.tip);
        ExpectRecord(fake_tray::recorded.records[1], c.icon, c.tip);
    }
}

// The shell copies what it shows: every icon handed over is destroyed, so a shell that keeps
// refusing (a kiosk without the taskbar) cannot wear out the process's handles tick by tick.
TEST_F(TrayIconTest, RefusedTicksDestroyEveryIconTheyHandedOver) {
    // Six refusals are scripted, but only five notify calls happen: the add, then a modify and an
    // add for each retry. That gives five loads, and four destroys: the two modify icons plus,
    // judging by the count, the two global icons replaced by re-adds.
    filterEnabled = true;
    fake_tray::script.notifyResults = {FALSE, FALSE, FALSE, FALSE, FALSE, FALSE};

    AddTrayIcon();
    RetryTrayIcon();
    RetryTrayIcon();

    int loads = 0, destroys = 0;
    for (const std::string& call : fake_tray::recorded.log) {
        if (call.rfind("LoadImageA", 0) == 0) ++loads;
        if (call.rfind("DestroyIcon", 0) == 0) ++destroys;
    }
    EXPECT_EQ(loads, 5);
    EXPECT_EQ(destroys, 4) << "only the icon of the last add stays with the global record";
    // What remains is the last re-add's icon, id 103 for the enabled state.
    EXPECT_EQ(trayIconData.hIcon, fake_tray::FakeIcon(103));
}

}  // namespace
