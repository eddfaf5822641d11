// "Save and exit" and "Save and reboot" with the real IUP layer and real message boxes: the tool
// and the registry are faked through the seam, and a hook on this thread reads every message box
// once it is set up and presses one of its buttons.
#include "dialog_callbacks.h"
#include "frm_main.h"
#include "save_seam.h"
#include "stderr_capture.h"
#include "window_probe.h"
#include <iup.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <deque>
#include <functional>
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
// (then No where there is one, else OK), and records each box. Each box, and the hiding of the
// window to watch, is logged in the seam, so their place among the save's steps shows.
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
    std::function<void()> beforeAnswer;  // what reaches the program while the next box is up
    HWND watchHiding = nullptr;          // logged as "dialog hidden" when hidden

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        // The box has its text and its buttons once it has handled WM_INITDIALOG.
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && current_) {
            if (call->message == WM_INITDIALOG) current_->Answer(call->hwnd);
            if (call->message == WM_DESTROY && current_->Seen(call->hwnd)) current_->seam_.Add("message box closed");
            if (call->message == WM_SHOWWINDOW && !call->wParam && call->hwnd == current_->watchHiding)
                current_->seam_.Add("dialog hidden");
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    bool Seen(HWND box) const { return std::find(seen_.begin(), seen_.end(), box) != seen_.end(); }

    void Answer(HWND box) {
        wchar_t className[32] = {};
        GetClassNameW(box, className, 32);
        if (std::wstring(className) != L"#32770" || Seen(box)) return;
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
        if (!beforeAnswer) {
            PostAnswer(box, answer);
            return;
        }
        // Once the box's own loop runs, as when another program's message comes while it is up;
        // then the answer, which is queued behind whatever that brought.
        pending_ = [this, box, answer, arrives = std::move(beforeAnswer)] {
            arrives();
            PostAnswer(box, answer);
        };
        beforeAnswer = nullptr;
        SetTimer(nullptr, 0, 0, RunPending);
    }

    static void PostAnswer(HWND box, int answer) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }

    static void CALLBACK RunPending(HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        if (!current_ || !current_->pending_) return;
        const std::function<void()> pending = std::move(current_->pending_);
        current_->pending_ = nullptr;
        pending();
    }

    static BoxAnswerer* current_;
    fake::Seam& seam_;
    std::deque<int> answers_;
    std::function<void()> pending_;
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

// ---- While a save holds the dialog, nothing in it acts

// The windows of the real dialog that a press or a close request goes to.
struct DialogWindows {
    HWND dialog, exit, saveAndExit, saveAndReboot, enabled;
};

// What reaches the dialog besides the user's own input: what other programs, assistive tools among
// them, send or post to it.
struct Route {
    const char* name;
    void (*apply)(const DialogWindows& w);
};

const Route kRoutes[] = {
    {"BM_CLICK posted to Save and reboot", [](const DialogWindows& w) { PostMessageW(w.saveAndReboot, BM_CLICK, 0, 0); }},
    {"BM_CLICK posted to Save and exit", [](const DialogWindows& w) { PostMessageW(w.saveAndExit, BM_CLICK, 0, 0); }},
    {"BM_CLICK posted to Exit", [](const DialogWindows& w) { PostMessageW(w.exit, BM_CLICK, 0, 0); }},
    {"BN_CLICKED of Exit posted to the dialog",
     [](const DialogWindows& w) {
         PostMessageW(w.dialog, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(w.exit));
     }},
    {"Return sent to Save and exit", [](const DialogWindows& w) { SendMessageW(w.saveAndExit, WM_KEYDOWN, VK_RETURN, 1); }},
    {"Space sent to enabled", [](const DialogWindows& w) { SendMessageW(w.enabled, WM_KEYDOWN, VK_SPACE, 1); }},
    {"click posted to enabled", [](const DialogWindows& w) { window_probe::PostClick(w.enabled); }},
    {"WM_CLOSE sent to the dialog", [](const DialogWindows& w) { SendMessageW(w.dialog, WM_CLOSE, 0, 0); }},
    {"WM_CLOSE posted to the dialog", [](const DialogWindows& w) { PostMessageW(w.dialog, WM_CLOSE, 0, 0); }},
    {"close box", [](const DialogWindows& w) { SendMessageW(w.dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

struct SavePhase {
    const char* name;
    const wchar_t* saveButton;
    bool whileTheToolRuns;  // else while the save's message box is up
    int answer;
};

const SavePhase kSavePhases[] = {
    {"while the tool runs", L"Save and exit", true, IDOK},
    {"while the information is up", L"Save and exit", false, IDOK},
    {"while the restart question is up", L"Save and reboot", false, IDNO},
};

class DialogHeldBySaveTest : public SaveCallbacksTest {
protected:
    // The real dialog as start-up shows it: the filter on now, off for the next start.
    DialogWindows ShowRealDialog() {
        DropInstance();
        frm = std::make_unique<CfrmMain>();
        frm->currentEnabled = true;
        frm->nextEnabled = false;
        frm->buildNumber = 22631;
        frm->BuildDialog();
        IupSetHandle("saveTestDialog", frm->dialog);
        IupShowXY(frm->dialog, IUP_CENTER, IUP_CENTER);
        HWND dialog = reinterpret_cast<HWND>(IupGetAttribute(frm->dialog, "HWND"));
        return {dialog, window_probe::ChildWithText(dialog, L"Exit"),
                window_probe::ChildWithText(dialog, L"Save and exit"),
                window_probe::ChildWithText(dialog, L"Save and reboot"),
                reinterpret_cast<HWND>(IupGetAttribute(frm->nextEnabledButton, "HWND"))};
    }

    // Handles everything queued, as the main loop would; true when a quit came, which would end it.
    static bool PumpUntilQuit() {
        bool quit = false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return quit;
    }
};

TEST_F(DialogHeldBySaveTest, NoPressAndNoCloseRequestActsUntilTheSaveHasEnded) {
    for (const SavePhase& phase : kSavePhases) {
        for (const Route& route : kRoutes) {
            SCOPED_TRACE(std::string(phase.name) + ", " + route.name);
            const DialogWindows w = ShowRealDialog();
            ASSERT_TRUE(w.dialog && w.exit && w.saveAndExit && w.saveAndReboot && w.enabled);
            seam.script = {};
            seam.seen = {};
            seam.ClearLog();
            BoxAnswerer answerer(seam, {phase.answer});
            answerer.watchHiding = w.dialog;
            if (phase.whileTheToolRuns) {
                // The wait finds the route's messages queued and handles them before the tool ends.
                seam.script.waits = {WAIT_OBJECT_0 + 1};
                seam.script.duringFirstWait = [&] { route.apply(w); };
            } else {
                answerer.beforeAnswer = [&] { route.apply(w); };
            }

            PostMessageW(window_probe::ChildWithText(w.dialog, phase.saveButton), BM_CLICK, 0, 0);
            const bool quit = PumpUntilQuit();

            EXPECT_EQ(seam.Count("CreateProcessA"), 1) << "the tool ran again";
            EXPECT_EQ(answerer.boxes.size(), 1u) << "the outcome was not shown once";
            EXPECT_FALSE(frm->nextEnabled) << "the choice changed";
            const Log log = seam.Log();
            EXPECT_EQ(seam.Count("dialog hidden"), 1);
            EXPECT_LT(IndexOf(log, "message box closed"), IndexOf(log, "dialog hidden"))
                << "the dialog went before its message was answered";
            EXPECT_TRUE(DialogDestroyed());
            EXPECT_TRUE(quit) << "the main loop would go on without a window";
        }
    }
}

}  // namespace
