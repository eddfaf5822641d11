// Galvane's dialog as a user meets it on build 22631, with the filter enabled now and disabled
// for the next start: what it shows, and that leaving it without saving runs nothing.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "test_files.h"
#include "window_probe.h"

namespace {

// The background colours the test expects: green for the current-state field showing "enabled",
// dark red for the chosen next-start button and grey for the one not chosen.
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);
// The same key e2e_support reads and writes. SetUp puts 7 under ReadOnly here, so each leaving
// case can check that the value is still 7 at the end.
const wchar_t kGalvaneKey[] = L"SOFTWARE\\Brenmoor\\Galvane";

// The children of one window class, left to right.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    // Carries the wanted class in and the matches out through the LPARAM, because a lambda used as
    // the enumeration callback may not capture.
    struct Search {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    // EnumChildWindows visits every descendant, not only direct children, so a window of the class
    // nested deeper is found as well.
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (e2e::ClassName(hwnd) == s->className) s->found.push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    // Sorting by the left screen edge puts the leftmost window at index 0; the tests rely on
    // "enabled" sitting left of "disabled". Windows with equal left edges keep no defined order.
    std::sort(search.found.begin(), search.found.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return search.found;
}

// Adds to the base fixture a filter that is enabled now and disabled for the next start, a marker
// value in the registry and an empty log that the tool appends to on each run.
class DialogEndToEnd : public e2e::GalvaneTest {
protected:
    // Runs after the base constructor has cleared the registry key and made the state file, so
    // these writes land in state that the base restores afterwards.
    void SetUp() override {
        // Keep the pointer off the dialog, so no flat button shows its hover colour.
        SetCursorPos(0, 0);
        state_.Set(L"current", L"1");
        state_.Set(L"next", L"0");
        ASSERT_TRUE(e2e::WriteDword(kGalvaneKey, L"ReadOnly", 7));

        // Every run of the uwfmgr.exe stand-in would leave a line here.
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        wchar_t path[MAX_PATH];
        // With 0 as the number, GetTempFileNameW creates an empty file under a unique name, so a
        // log that nothing touched reads back as empty text.
        GetTempFileNameW(dir, L"uwf", 0, path);
        toolLog_ = path;
        // Set in this process's environment; GalvaneProcess copies that environment into the
        // child, so the program sees this path.
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", toolLog_.c_str());
    }

    // Clearing the variable keeps later tests in this process from inheriting this log path.
    void TearDown() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", nullptr);
        DeleteFileW(toolLog_.c_str());
    }

    // Everything the tool's runs appended to the log; empty when it never ran.
    std::string ToolRuns() const {
        return test_files::ReadAll(toolLog_);
    }

    std::wstring toolLog_;
};

// Checks the layout only; nothing is clicked, and the GalvaneProcess destructor ends the program
// when the test returns.
TEST_F(DialogEndToEnd, ShowsEnabledNowAndDisabledForTheNextStart) {
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(dialog, nullptr) << "no dialog; output: " << galvane.ErrorOutput();
    // Its pixels are read from the screen: in a corner, no window that opens centred covers them.
    window_probe::MoveToCorner(dialog);

    // Exactly one flat frame is the current-state field, and its text is held by its first child
    // window.
    std::vector<HWND> stateField = ChildrenOfClass(dialog, L"IupFlatFrame");
    ASSERT_EQ(stateField.size(), 1u);
    EXPECT_EQ(window_probe::BackgroundOnceShown(stateField[0], kGreen), kGreen);
    EXPECT_EQ(window_probe::TextOf(GetWindow(stateField[0], GW_CHILD)), L"enabled");
    EXPECT_NE(window_probe::ChildWithText(dialog, L"Current UWF state:"), nullptr);
    EXPECT_NE(window_probe::ChildWithText(dialog, L"Set UWF state for next system start:"), nullptr);

    // ChildrenOfClass orders these left to right, so [0] is "enabled" and [1] is "disabled". With
    // next=0 the chosen one, "disabled", is dark red.
    std::vector<HWND> choice = ChildrenOfClass(dialog, L"IupFlatButton");
    ASSERT_EQ(choice.size(), 2u);
    EXPECT_EQ(window_probe::BackgroundOnceShown(choice[0], kGrey), kGrey) << "\"enabled\"";
    EXPECT_EQ(window_probe::BackgroundOnceShown(choice[1], kDarkRed), kDarkRed) << "\"disabled\"";
    EXPECT_EQ(window_probe::TextOf(choice[0]), L"enabled");
    EXPECT_EQ(window_probe::TextOf(choice[1]), L"disabled");

    // These are found by their text, not as flat buttons; the wide text is narrowed character by
    // character only for the failure message.
    for (const wchar_t* text : {L"Exit", L"Save and exit", L"Save and reboot"})
        EXPECT_NE(window_probe::ChildWithText(dialog, text), nullptr) << "no button " << std::string(text, text + wcslen(text));
}

// One way of leaving the dialog: first a click on one of the two flat buttons, then either the
// caption's close box or the button "Exit".
struct LeaveCase {
    const char* name;
    int flatButtonClicked;  // 0 "enabled", 1 "disabled"
    bool closeBox;          // else the button "Exit"
};

// The first case picks the choice already stored (next=0). The second changes it to "enabled", so
// not saving has to drop a real change.
const LeaveCase kLeaveCases[] = {
    {"DisabledThenExit", 1, false},
    {"EnabledThenCloseBox", 0, true},
};

class LeavingWithoutSaving : public DialogEndToEnd, public ::testing::WithParamInterface<LeaveCase> {};

// Exit code 0, no run of the tool, the marker 7 and next=0 all left as they were together show
// that nothing was saved.
TEST_P(LeavingWithoutSaving, EndsWithZeroAndRunsNothing) {
    const LeaveCase& c = GetParam();
    e2e::GalvaneProcess galvane(state_.path());
    HWND dialog = e2e::WaitForWindow(galvane, L"IupDialog", L"Galvane");
    ASSERT_NE(dialog, nullptr) << "no dialog; output: " << galvane.ErrorOutput();

    std::vector<HWND> choice = ChildrenOfClass(dialog, L"IupFlatButton");
    ASSERT_EQ(choice.size(), 2u);
    window_probe::PostClick(choice[c.flatButtonClicked]);
    // The close box is imitated by the system command that the caption's close button sends,
    // posted to the dialog's queue after the click.
    if (c.closeBox) {
        PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        window_probe::PostClick(window_probe::ChildWithText(dialog, L"Exit"));
    }

    // WaitForExit gives nothing when the program still runs after the default 20 seconds, and that
    // fails this check as well.
    EXPECT_EQ(galvane.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(ToolRuns(), "") << "uwfmgr.exe was run";
    EXPECT_EQ(e2e::ReadDword(kGalvaneKey, L"ReadOnly"), std::optional<DWORD>(7));
    // The state file is what the program's filter reads and writes, so any value other than "0"
    // means the click was applied.
    EXPECT_EQ(state_.Read(L"next"), L"0") << "the choice reached the filter";
}

// The fourth argument names each instance after its case, for example
// Ways/LeavingWithoutSaving.DisabledThenExit.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingWithoutSaving, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
