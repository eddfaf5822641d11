// "Save and exit" and "Save and reboot" with the real IUP layer and real message boxes: the tool
// and the registry are faked through the seam, and a hook on this thread reads every message box
// once it is set up and presses one of its buttons.
#include "dialog_callbacks.h"
#include "frm_main.h"
#include "save_seam.h"
#include "stderr_capture.h"
#include <iup.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <memory>

namespace {

using Log = std::vector<std::string>;

struct ShownBox {
    std::wstring title;
    std::wstring text;
    std::vector<int> buttons;  // IDOK, IDCANCEL, IDYES, IDNO present, in this order
    HICON icon = nullptr;
};

// Answers this thread's message boxes once they are set up, with the given buttons in turn
// (then No where there is one, else OK), and records each box. Each box is logged in the seam.
class BoxAnswerer {
public:
    BoxAnswerer(fake::Seam& seam, std::deque<int> answers) : seam_(seam), answers_(std::move(answers)) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, Hook, nullptr, GetCurrentThreadId());
    }
    ~BoxAnswerer() {
        UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    std::vector<ShownBox> boxes;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // The box has its text and its buttons once it has handled WM_INITDIALOG.
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_INITDIALOG && current_) current_->Answer(call->hwnd);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void Answer(HWND box) {
        wchar_t className[32] = {};
        GetClassNameW(box, className, 32);
        if (std::wstring(className) != L"#32770" || std::find(seen_.begin(), seen_.end(), box) != seen_.end()) return;
        seen_.push_back(box);

        ShownBox shown;
        wchar_t text[512] = {};
        GetWindowTextW(box, text, 512);
        shown.title = text;
        GetDlgItemTextW(box, 0xFFFF, text, 512);
        shown.text = text;
        for (int id : {IDOK, IDCANCEL, IDYES, IDNO}) {
            HWND button = GetDlgItem(box, id);
            if (button && (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE)) shown.buttons.push_back(id);
        }
        EnumChildWindows(
            box,
            [](HWND child, LPARAM param) -> BOOL {
                wchar_t name[32] = {};
                GetClassNameW(child, name, 32);
                if (_wcsicmp(name, L"Static") != 0 || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
                    return TRUE;
                reinterpret_cast<ShownBox*>(param)->icon =
                    reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&shown));
        boxes.push_back(shown);
        seam_.Add("message box");

        int answer = GetDlgItem(box, IDNO) ? IDNO : IDOK;
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }

    static BoxAnswerer* current_;
    fake::Seam& seam_;
    std::deque<int> answers_;
    std::vector<HWND> seen_;
    HHOOK hook_;
};
BoxAnswerer* BoxAnswerer::current_ = nullptr;

size_t IndexOf(const Log& log, const std::string& entry) {
    return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
}

class SaveCallbacksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IupOpen(nullptr, nullptr); }
    static void TearDownTestSuite() { IupClose(); }

    void SetUp() override { MakeInstance(); }
    void TearDown() override { DropInstance(); }

    // Start-up finds no supported build through the fakes, so it builds nothing; the test gives
    // the instance a dialog of its own, with the button that fires the callback.
    void MakeInstance() {
        DropInstance();
        frm = std::make_unique<CfrmMain>();
        ASSERT_EQ(frm->dialog, nullptr);
        button = IupButton("Save", nullptr);
        frm->dialog = IupDialog(IupVbox(button, nullptr));
        IupSetAttribute(frm->dialog, "CfrmMain->this", reinterpret_cast<char*>(frm.get()));
        IupSetHandle("saveTestDialog", frm->dialog);
        seam.ClearLog();
    }
    void DropInstance() {
        if (frm && !DialogDestroyed()) IupDestroy(frm->dialog);
        frm.reset();
        // Destroying the last dialog may ask the (absent) main loop to end; that must not end
        // the next message box.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    // IupDestroy takes the dialog's name with it.
    bool DialogDestroyed() const { return IupGetHandle("saveTestDialog") == nullptr; }

    fake::Seam seam;
    StderrCapture errors;
    std::unique_ptr<CfrmMain> frm;
    Ihandle* button = nullptr;
};

TEST_F(SaveCallbacksTest, SaveAndExitInformsOnlyAfterTheToolAndTheRegistry) {
    BoxAnswerer answerer(seam, {IDOK});

    EXPECT_EQ(OnSaveAndExit(button), IUP_DEFAULT);

    ASSERT_EQ(answerer.boxes.size(), 1u);
    const ShownBox& box = answerer.boxes[0];
    EXPECT_EQ(box.title, L"Galvane");
    EXPECT_EQ(box.text, L"Changes are applied at the next system start");
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_INFORMATION));
    const Log log = seam.Log();
    EXPECT_LT(IndexOf(log, "GetExitCodeProcess(process)"), IndexOf(log, "message box"));
    EXPECT_LT(IndexOf(log, "RegCloseKey(key)"), IndexOf(log, "message box"));
    EXPECT_TRUE(DialogDestroyed());
}

TEST_F(SaveCallbacksTest, FailedToolIsShownAsAnErrorAndNoRestartIsOffered) {
    struct Case {
        const char* name;
        int (*callback)(Ihandle*);
        BOOL started;
        DWORD exitCode;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"exit, tool missing", OnSaveAndExit, FALSE, 0,
         L"The setting could not be applied: uwfmgr.exe could not be started (error 2)."},
        {"exit, tool failed", OnSaveAndExit, TRUE, 1,
         L"The setting could not be applied: uwfmgr.exe ended with exit code 1."},
        {"reboot, tool missing", OnSaveAndReboot, FALSE, 0,
         L"The setting could not be applied: uwfmgr.exe could not be started (error 2)."},
        {"reboot, tool failed", OnSaveAndReboot, TRUE, 5,
         L"The setting could not be applied: uwfmgr.exe ended with exit code 5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstance();
        seam.script.createProcess = c.started;
        seam.script.startError = 2;
        seam.script.exitCode = c.exitCode;
        BoxAnswerer answerer(seam, {IDOK});

        EXPECT_EQ(c.callback(button), IUP_DEFAULT);

        ASSERT_EQ(answerer.boxes.size(), 1u);
        const ShownBox& box = answerer.boxes[0];
        EXPECT_EQ(box.title, L"Galvane");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_ERROR));
        EXPECT_EQ(seam.Count("RegSetValueExW(key)"), 1);
        EXPECT_EQ(seam.Count("OpenProcessToken"), 0);
        EXPECT_EQ(seam.Count("ExitWindowsEx"), 0);
        EXPECT_TRUE(DialogDestroyed());
    }
}

TEST_F(SaveCallbacksTest, SaveAndRebootAsksAndRestartsOnlyOnYes) {
    struct Case {
        const char* name;
        int answer;
        int restarts;
    };
    const Case cases[] = {
        {"No", IDNO, 0},
        {"Yes", IDYES, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeInstance();
        seam.script.exitCode = 3010;
        BoxAnswerer answerer(seam, {c.answer});

        EXPECT_EQ(OnSaveAndReboot(button), IUP_DEFAULT);

        ASSERT_EQ(answerer.boxes.size(), 1u);
        const ShownBox& box = answerer.boxes[0];
        EXPECT_EQ(box.title, L"Galvane");
        EXPECT_EQ(box.text, L"Settings have been saved        \nReboot now ?");
        EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO}));
        EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_QUESTION));
        EXPECT_LT(IndexOf(seam.Log(), "RegCloseKey(key)"), IndexOf(seam.Log(), "message box"));
        EXPECT_EQ(seam.Count("OpenProcessToken"), c.restarts);
        EXPECT_EQ(seam.Count("ExitWindowsEx"), c.restarts);
        if (c.restarts) {
            EXPECT_EQ(seam.seen.exitFlags, 6u);
            EXPECT_EQ(seam.seen.exitReason, 0u);
        }
        EXPECT_EQ(errors.Text(), "");
        EXPECT_TRUE(DialogDestroyed());
    }
}

}  // namespace
