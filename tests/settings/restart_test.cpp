// The restart through the seam: the shutdown privilege, each failure with its Error line and
// nothing after it, and the restart itself, which is never the real one here.
#include "restart.h"
#include "save_seam.h"
#include "stderr_capture.h"
#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

// The token stays open until after ExitWindowsEx and is closed last. The privilege list holds one
// entry, and no buffer for the previous state is passed.
TEST(RestartWindows, EnablesTheShutdownPrivilegeThenRestartsByForce) {
    fake::Seam seam;
    StderrCapture errors;

    RestartWindows();

    EXPECT_EQ(seam.Log(), (Log{"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges(token)",
                               "ExitWindowsEx", "CloseHandle(token)"}));
    EXPECT_EQ(seam.seen.tokenProcess, fake::kSelf);
    EXPECT_EQ(seam.seen.tokenAccess, 0x28u);
    EXPECT_FALSE(seam.seen.systemNamed);
    EXPECT_EQ(seam.seen.privilegeName, L"SeShutdownPrivilege");
    EXPECT_EQ(seam.seen.disableAll, FALSE);
    EXPECT_EQ(seam.seen.privileges.PrivilegeCount, 1u);
    EXPECT_EQ(seam.seen.privileges.Privileges[0].Luid.LowPart, 19u);
    EXPECT_EQ(seam.seen.privileges.Privileges[0].Attributes, 2u);
    EXPECT_EQ(seam.seen.bufferLength, 0u);
    EXPECT_FALSE(seam.seen.previousAsked);
    EXPECT_EQ(seam.seen.exitFlags, 6u);
    EXPECT_EQ(seam.seen.exitReason, 0u);
    EXPECT_EQ(errors.Text(), "");
}

// Each case makes one step fail and checks two things: its single stderr line, and that the log
// stops there. The token is closed on every path once it is open, and never when OpenProcessToken
// itself fails.
TEST(RestartWindows, AFailedStepWritesItsErrorLineAndNoLaterStepRuns) {
    struct Case {
        const char* name;
        BOOL fake::Script::*step;  // made to fail with error 5, unless null
        DWORD adjustLastError;
        const char* line;
        Log log;
    };
    const Case cases[] = {
        {"no token", &fake::Script::openToken, 0, "OpenProcessToken failed: 5\n", {"OpenProcessToken"}},
        {"no privilege identifier", &fake::Script::lookupPrivilege, 0, "LookupPrivilegeValue failed: 5\n",
         {"OpenProcessToken", "LookupPrivilegeValueW", "CloseHandle(token)"}},
        {"adjusting refused", &fake::Script::adjustPrivileges, 0, "AdjustTokenPrivileges failed: 5\n",
         {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges(token)", "CloseHandle(token)"}},
        {"privilege not held", nullptr, 1300, "AdjustTokenPrivileges did not succeed: 1300\n",
         {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges(token)", "CloseHandle(token)"}},
        {"restart refused", &fake::Script::exitWindows, 0, "ExitWindowsEx failed: 5\n",
         {"OpenProcessToken", "LookupPrivilegeValueW", "AdjustTokenPrivileges(token)", "ExitWindowsEx",
          "CloseHandle(token)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Seam seam;
        StderrCapture errors;
        // The member pointer picks which scripted step returns FALSE; when it is null, every step
        // succeeds.
        if (c.step) seam.script.*c.step = FALSE;
        // Error 5 is set for both token and restart failures, so whichever step fails reports
        // "failed: 5".
        seam.script.tokenError = 5;
        seam.script.exitWindowsError = 5;
        // In the null-step case AdjustTokenPrivileges succeeds, but a last error of 1300 is still
        // reported as "did not succeed".
        seam.script.adjustLastError = c.adjustLastError;

        RestartWindows();

        EXPECT_EQ(errors.Text(), c.line);
        EXPECT_EQ(seam.Log(), c.log);
    }
}

}  // namespace
