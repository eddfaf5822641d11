// Galvane driven from the keyboard, end to end: real key presses sent with SendInput reach the
// program's foreground dialog through the system's input queue, as a user's would.
#include <windows.h>
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "test_files.h"

namespace {

// Keyboard input goes to the foreground window, and test programs running beside this one show
// windows that take the foreground; so the dialog is brought back to the front until it is the
// foreground window with a control of it focused (coming back restores the focus it had). There
// is no event for another process's focus: this polls, and the short wait on the process ends
// the poll at once when the program ends.
bool BringToFrontForKeys(const e2e::GalvaneProcess& galvane, HWND dialog, DWORD timeoutMs = e2e::kDefaultTimeoutMs) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (GetForegroundWindow() != dialog) {
            SetForegroundWindow(dialog);
        } else if (GetGUIThreadInfo(thread, &info) && info.hwndActive == dialog && IsChild(dialog, info.hwndFocus)) {
            return true;
        }
        if (WaitForSingleObject(galvane.process(), 20) == WAIT_OBJECT_0) return false;
        if (GetTickCount64() >= deadline) return false;
    }
}

// One press and release of a key, through the same queue as the hardware's.
UINT PressKey(WORD key) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof(INPUT));
}

class KeyboardTest : public e2e::GalvaneTest {
protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", log_.c_str());
        state_.Set(L"current", L"1");
        state_.Set(L"next", L"0");
        ASSERT_TRUE(e2e::WriteDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", 7));
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", nullptr);
        DeleteFileW(log_.c_str());
    }

    const std::wstring log_ = test_files::TempFile(L"log");
};

TEST_F(KeyboardTest, ReturnAtStartPressesSaveAndReboot) {
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    ASSERT_TRUE(BringToFrontForKeys(galvane, dialog))
        << "the dialog is not the foreground window with a focused control; foreground: "
        << GetForegroundWindow() << ", dialog: " << dialog;

    ASSERT_EQ(2u, PressKey(VK_RETURN)) << "SendInput failed (" << GetLastError() << ")";

    HWND box = e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    ASSERT_NE(nullptr, box) << "no question; output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Settings have been saved        \nReboot now ?", e2e::MessageBoxText(box));
    const std::vector<e2e::ButtonInfo> buttons = e2e::Buttons(box);
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(IDYES, buttons[0].id);
    EXPECT_EQ(IDNO, buttons[1].id);
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter disable\n", test_files::ReadAll(log_));

    e2e::PressButton(box, IDNO);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("", galvane.ErrorOutput()) << "a restart was attempted";
}

}  // namespace
