// Galvane's two save buttons, end to end: the real program on a supported build runs the
// uwfmgr.exe stand-in of the prefix, writes "ReadOnly" back, and tells the user the truth about
// the tool's result. The restart is never answered Yes here: under Wine it would end the session.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "test_files.h"
#include "window_probe.h"

namespace {

using test_files::AsWritten;
using test_files::ReadAll;
using test_files::TempFile;
using window_probe::ChildWithText;

// Takes the prefix's uwfmgr.exe away for one test and puts it back afterwards, however the test
// ends. The prefix holds a link to the stand-in there, and Wine moves the file at a link's end,
// never the link (even when asked to open the link itself); so the file at the end is moved
// aside, and the link meanwhile leads nowhere. No other test program runs meanwhile.
class ToolTakenAway {
public:
    ToolTakenAway() {
        HANDLE tool = CreateFileW(L"c:\\windows\\system32\\uwfmgr.exe", FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (tool == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            ADD_FAILURE() << "no uwfmgr.exe in the prefix (" << error << ")";
            return;
        }
        wchar_t path[MAX_PATH];
        const DWORD length = GetFinalPathNameByHandleW(tool, path, MAX_PATH, FILE_NAME_NORMALIZED);
        CloseHandle(tool);
        if (length == 0 || length >= MAX_PATH) {
            ADD_FAILURE() << "the path of uwfmgr.exe could not be read";
            return;
        }
        const std::wstring place = path;
        const std::wstring parked = place + L".moved-by-e2e";
        if (!MoveFileExW(place.c_str(), parked.c_str(), 0)) {
            const DWORD error = GetLastError();
            ADD_FAILURE() << "could not move uwfmgr.exe aside (" << error << ")";
            return;
        }
        place_ = place;
        parked_ = parked;
    }
    ~ToolTakenAway() {
        if (parked_.empty() || MoveFileExW(parked_.c_str(), place_.c_str(), 0)) return;
        const DWORD error = GetLastError();
        ADD_FAILURE() << "could not put uwfmgr.exe back (" << error << ")";
    }
    ToolTakenAway(const ToolTakenAway&) = delete;
    ToolTakenAway& operator=(const ToolTakenAway&) = delete;

    bool done() const { return !parked_.empty(); }

private:
    std::wstring place_;
    std::wstring parked_;
};

// The stand-in's log and script reach it through the environment, which Galvane passes on.
class SaveTest : public e2e::GalvaneTest {
protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", log_.c_str());
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_SCRIPT", script_.c_str());
        state_.Set(L"current", L"1");
        state_.Set(L"next", L"0");
        ASSERT_TRUE(e2e::WriteDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", 7));
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", nullptr);
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_SCRIPT", nullptr);
        DeleteFileW(log_.c_str());
        DeleteFileW(script_.c_str());
    }

    // Starts Galvane, presses one of its save buttons and returns the message box that follows.
    HWND PressAndWaitForMessage(e2e::GalvaneProcess& galvane, const wchar_t* buttonText) {
        HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
        if (!dialog) return nullptr;
        HWND button = ChildWithText(dialog, buttonText);
        if (!button) return nullptr;
        PostMessageW(button, BM_CLICK, 0, 0);
        return e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    }

    void ExpectOnlyButton(HWND box, int id) {
        const std::vector<e2e::ButtonInfo> buttons = e2e::Buttons(box);
        ASSERT_EQ(1u, buttons.size());
        EXPECT_EQ(id, buttons[0].id);
    }

    const std::wstring log_ = TempFile(L"log");
    const std::wstring script_ = TempFile(L"scr");
};

TEST_F(SaveTest, SaveAndExitRunsTheToolThenInformsAndEnds) {
    state_.Set(L"next", L"1");
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    // Start-up has read 7; a different number now shows whether the save writes back what it read.
    ASSERT_TRUE(e2e::WriteDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", 9));
    HWND disabled = ChildWithText(dialog, L"disabled");
    ASSERT_NE(nullptr, disabled);
    window_probe::PostClick(disabled);

    HWND box = PressAndWaitForMessage(galvane, L"Save and exit");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Changes are applied at the next system start", e2e::MessageBoxText(box));
    ExpectOnlyButton(box, IDOK);
    // By the time the message is up, the tool has run and "ReadOnly" is written back.
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter disable\n", ReadAll(log_));
    EXPECT_EQ(std::optional<DWORD>(7), e2e::ReadDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly"));

    e2e::PressButton(box, IDOK);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("", galvane.ErrorOutput());
}

TEST_F(SaveTest, SaveAndRebootAnsweredNoEndsWithoutRestart) {
    e2e::GalvaneProcess galvane(state_.path());

    HWND box = PressAndWaitForMessage(galvane, L"Save and reboot");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Settings have been saved        \nReboot now ?", e2e::MessageBoxText(box));
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter disable\n", ReadAll(log_));

    e2e::PressButton(box, IDNO);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("", galvane.ErrorOutput());
}

TEST_F(SaveTest, FailingToolIsReportedAndNoRestartIsOffered) {
    WritePrivateProfileStringW(L"run", L"exit", L"5", script_.c_str());
    e2e::GalvaneProcess galvane(state_.path());

    HWND box = PressAndWaitForMessage(galvane, L"Save and reboot");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"The setting could not be applied: uwfmgr.exe ended with exit code 5.", e2e::MessageBoxText(box));
    ExpectOnlyButton(box, IDOK);
    EXPECT_EQ(std::optional<DWORD>(7), e2e::ReadDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly"));

    e2e::PressButton(box, IDOK);
    // No question follows: the program ends.
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
}

// A stand-in that runs until the test releases it (or a minute has passed), and tells the test
// once it has started.
class HeldTool {
public:
    explicit HeldTool(const std::wstring& script) {
        const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
        const std::wstring startedName = L"galvane-e2e-tool-started-" + suffix;
        const std::wstring releaseName = L"galvane-e2e-tool-release-" + suffix;
        started_ = CreateEventW(nullptr, TRUE, FALSE, startedName.c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
        WritePrivateProfileStringW(L"run", L"hang", L"1", script.c_str());
        WritePrivateProfileStringW(L"run", L"hold_ms", L"60000", script.c_str());
        WritePrivateProfileStringW(L"run", L"started_event", startedName.c_str(), script.c_str());
        WritePrivateProfileStringW(L"run", L"release_event", releaseName.c_str(), script.c_str());
    }
    ~HeldTool() {
        Release();  // a stand-in still waiting ends
        CloseHandle(started_);
        CloseHandle(release_);
    }
    HeldTool(const HeldTool&) = delete;
    HeldTool& operator=(const HeldTool&) = delete;

    bool Started() const { return WaitForSingleObject(started_, e2e::kDefaultTimeoutMs) == WAIT_OBJECT_0; }
    void Release() const { SetEvent(release_); }

private:
    HANDLE started_;
    HANDLE release_;
};

// A tool that takes its time: the dialog keeps answering and repainting, and real clicks meanwhile
// neither end it nor start the tool again.
TEST_F(SaveTest, WhileTheToolRunsTheDialogAnswersAndIgnoresClicks) {
    const HeldTool tool(script_);
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    // The state field reads "enabled" too: the choice is the flat button of that name, which a
    // user can tab to.
    HWND enabled = ChildWithText(dialog, L"enabled", WS_TABSTOP);
    HWND disabled = ChildWithText(dialog, L"disabled", WS_TABSTOP);
    HWND exitButton = ChildWithText(dialog, L"Exit");
    HWND saveAndExit = ChildWithText(dialog, L"Save and exit");
    ASSERT_TRUE(enabled && disabled && exitButton && saveAndExit);

    // Real clicks reach the dialog: the choice they make is the one the tool gets.
    e2e::RealClick(enabled);
    e2e::RealClick(saveAndExit);
    ASSERT_TRUE(tool.Started()) << "the tool did not start";

    DWORD_PTR answer = 0;
    ASSERT_NE(0, SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer))
        << "the dialog does not answer while the tool runs";
    // Everything is painted anew, and a dialog that does not paint reads black. What the pointer
    // last touched may still show its hover colour; the rest shows the choice.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    HWND stateField = FindWindowExW(dialog, nullptr, L"IupFlatFrame", nullptr);
    EXPECT_EQ(RGB(0, 128, 0), window_probe::BackgroundOnceShown(stateField, RGB(0, 128, 0)))
        << "the state field is not painted while the tool runs";
    EXPECT_EQ(RGB(128, 128, 128), window_probe::BackgroundOnceShown(disabled, RGB(128, 128, 128)))
        << "the choice is not painted while the tool runs";

    e2e::RealClick(exitButton);
    e2e::RealClick(saveAndExit);
    EXPECT_NE(0, SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer));
    tool.Release();

    HWND box = e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Changes are applied at the next system start", e2e::MessageBoxText(box));
    EXPECT_TRUE(IsWindow(dialog)) << "Exit ended the dialog during the save";
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter enable\n", ReadAll(log_)) << "the tool ran again";

    e2e::PressButton(box, IDOK);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("", galvane.ErrorOutput());
}

// Other programs, assistive tools among them, press buttons and ask the dialog to close with
// messages of their own, which pass no input filter. During the save none of them acts.
TEST_F(SaveTest, PressesAndCloseRequestsOfOtherProgramsDoNothingDuringTheSave) {
    const HeldTool tool(script_);
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    HWND exitButton = ChildWithText(dialog, L"Exit");
    HWND saveAndExit = ChildWithText(dialog, L"Save and exit");
    HWND saveAndReboot = ChildWithText(dialog, L"Save and reboot");
    ASSERT_TRUE(exitButton && saveAndExit && saveAndReboot);

    PostMessageW(saveAndExit, BM_CLICK, 0, 0);
    ASSERT_TRUE(tool.Started()) << "the tool did not start";
    for (HWND button : {saveAndReboot, saveAndExit, exitButton}) PostMessageW(button, BM_CLICK, 0, 0);
    // A click takes the focus to its button, and the clicks are handled in the order posted.
    ASSERT_TRUE(e2e::WaitForFocus(galvane, exitButton)) << "the clicks were not handled while the tool runs";
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutW(dialog, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        << "the close request was not answered";
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog went while the tool runs";
    tool.Release();

    HWND box = e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Changes are applied at the next system start", e2e::MessageBoxText(box));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog went before its message";
    // The message box handles the press before the answer, which is queued after it.
    PostMessageW(saveAndReboot, BM_CLICK, 0, 0);
    e2e::PressButton(box, IDOK);

    // A second save would have left its own message or question, and the program running.
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter disable\n", ReadAll(log_)) << "the tool ran again";
    EXPECT_EQ("", galvane.ErrorOutput());
}

TEST_F(SaveTest, MissingToolIsReportedAndReadOnlyIsStillWrittenBack) {
    ToolTakenAway noTool;
    ASSERT_TRUE(noTool.done());
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(L"c:\\windows\\system32\\uwfmgr.exe"));
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    // Start-up has read 7; a different number now shows whether the save writes back what it read.
    ASSERT_TRUE(e2e::WriteDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", 9));

    HWND box = PressAndWaitForMessage(galvane, L"Save and exit");
    ASSERT_NE(nullptr, box) << "output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"The setting could not be applied: uwfmgr.exe could not be started (error 2).",
              e2e::MessageBoxText(box));
    ExpectOnlyButton(box, IDOK);
    EXPECT_EQ(std::optional<DWORD>(7), e2e::ReadDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly"));
    EXPECT_EQ("", ReadAll(log_)) << "the stand-in ran although it was moved away";

    e2e::PressButton(box, IDOK);
    // Ending at once also shows that no information about the next start follows the error.
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("CreateProcess failed (2).\n", AsWritten(galvane.ErrorOutput()));
}

// Real key presses, as a user gives them, through the system's input queue.
TEST_F(SaveTest, ReturnAtStartPressesSaveAndReboot) {
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(nullptr, dialog) << "output: " << galvane.ErrorOutput();
    ASSERT_TRUE(e2e::BringToFrontForKeys(galvane, dialog))
        << "the dialog is not the foreground window with a focused control; foreground: "
        << GetForegroundWindow() << ", dialog: " << dialog;

    ASSERT_EQ(2u, e2e::PressKey(VK_RETURN)) << "SendInput failed (" << GetLastError() << ")";

    HWND box = e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    ASSERT_NE(nullptr, box) << "no question; output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Settings have been saved        \nReboot now ?", e2e::MessageBoxText(box));
    const std::vector<e2e::ButtonInfo> buttons = e2e::Buttons(box);
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(IDYES, buttons[0].id);
    EXPECT_EQ(IDNO, buttons[1].id);
    EXPECT_EQ("c:\\windows\\system32\\uwfmgr.exe filter disable\n", ReadAll(log_));

    e2e::PressButton(box, IDNO);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_EQ("", galvane.ErrorOutput()) << "a restart was attempted";
}

}  // namespace
