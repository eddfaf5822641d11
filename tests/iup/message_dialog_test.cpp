// IupMessageDlg through the real message box: a CBT hook spots the box, and a timer answers
// it once the box waits for input.
#include <string>

#include "iup_fixture.h"

namespace {

using MessageDialogTest = IupTest;

// Shared by the hook, the timer and the test. button is the control ID to click; the other fields
// record what the timer found on the box.
struct Answer {
    int button = IDOK;
    bool buttonShown = false;
    bool ownerDisabled = false;
    HWND watchedDialog = nullptr;
    HWND box = nullptr;
    std::wstring caption;
    std::wstring text;
};

// Set only while a box is expected; the hook and the timer do nothing while it is null.
Answer* g_answer = nullptr;

// Runs once the box has finished setting itself up and waits for input.
void CALLBACK AnswerWhenIdle(HWND, UINT, UINT_PTR timer, DWORD) {
    // The timer is killed first so that it acts only once.
    KillTimer(nullptr, timer);
    // Does nothing if no box was found or the box is already gone.
    if (!g_answer || !IsWindow(g_answer->box)) return;
    HWND box = g_answer->box;
    wchar_t text[256] = {};
    GetWindowTextW(box, text, 256);
    g_answer->caption = text;
    GetDlgItemTextW(box, 0xFFFF, text, 256);  // the message text of a message box
    g_answer->text = text;
    HWND button = GetDlgItem(box, g_answer->button);
    // A missing or hidden button leaves buttonShown false, which fails that case.
    g_answer->buttonShown = button && IsWindowVisible(button);
    if (g_answer->watchedDialog) g_answer->ownerDisabled = !IsWindowEnabled(g_answer->watchedDialog);
    // Posting the click lets the box's own message loop handle it after this timer returns, which
    // closes the box and lets IupPopup return.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_answer->button, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

LRESULT CALLBACK AnswerBox(int code, WPARAM wParam, LPARAM lParam) {
    // Only the first activation per case is taken, because box must still be null.
    if (code == HCBT_ACTIVATE && g_answer && !g_answer->box) {
        HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        // "#32770" is the system dialog class that message boxes use. The shortest timer interval
        // lets the answer arrive once the box is waiting for input.
        if (std::wstring(className) == L"#32770") {
            g_answer->box = box;
            SetTimer(nullptr, 0, USER_TIMER_MINIMUM, AnswerWhenIdle);
        }
    }
    // Every event is passed on unchanged, so activation goes ahead.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A BUTTONS setting, the button ID to press, and the BUTTONRESPONSE text expected. The expected
// values number the buttons 1, 2, 3 in order.
struct ResponseCase {
    const char* buttons;
    int answer;
    const char* response;
};

TEST_F(MessageDialogTest, ButtonResponseFollowsTheAnswer) {
    const ResponseCase cases[] = {
        {"OK", IDOK, "1"},
        {"OKCANCEL", IDOK, "1"},
        {"OKCANCEL", IDCANCEL, "2"},
        {"YESNO", IDYES, "1"},
        {"YESNO", IDNO, "2"},
        {"YESNOCANCEL", IDYES, "1"},
        {"YESNOCANCEL", IDNO, "2"},
        {"YESNOCANCEL", IDCANCEL, "3"},
        {"RETRYCANCEL", IDRETRY, "1"},
        {"RETRYCANCEL", IDCANCEL, "2"},
    };
    // The hook covers only this thread, where IupPopup shows the box.
    HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " answered " + std::to_string(c.answer));
        Answer answer;
        answer.button = c.answer;
        // A fresh Answer has a null box, so the hook takes this case's new box.
        g_answer = &answer;
        Ihandle* message = IupMessageDlg();
        IupSetAttribute(message, "DIALOGTYPE", "QUESTION");
        IupSetAttribute(message, "TITLE", "Galvane");
        IupSetAttribute(message, "BUTTONS", c.buttons);
        IupSetAttribute(message, "VALUE", "Settings have been saved        \nReboot now ?");
        // IupPopup returns only after the timer's click has closed the box.
        EXPECT_EQ(IupPopup(message, IUP_CURRENT, IUP_CURRENT), IUP_NOERROR);
        EXPECT_TRUE(answer.buttonShown);
        EXPECT_STREQ(IupGetAttribute(message, "BUTTONRESPONSE"), c.response);
        IupDestroy(message);
    }
    g_answer = nullptr;
    UnhookWindowsHookEx(hook);
}

TEST_F(MessageDialogTest, ShowsTitleAndTextModallyWithoutEndingTheMainLoop) {
    Ihandle* dialog = IupDialog(nullptr);
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
    HHOOK hook = SetWindowsHookExW(WH_CBT, AnswerBox, nullptr, GetCurrentThreadId());
    Answer answer;
    // The watched dialog must be disabled while the box is up, but enabled and still visible
    // afterwards.
    answer.watchedDialog = Hwnd(dialog);
    g_answer = &answer;
    Ihandle* message = IupMessageDlg();
    IupSetAttribute(message, "DIALOGTYPE", "INFORMATION");
    IupSetAttribute(message, "TITLE", "Galvane");
    IupSetAttribute(message, "BUTTONS", "OK");
    IupSetAttribute(message, "VALUE", "Changes are applied at the next system start");
    EXPECT_EQ(IupPopup(message, IUP_CURRENT, IUP_CURRENT), IUP_NOERROR);
    g_answer = nullptr;
    UnhookWindowsHookEx(hook);

    EXPECT_EQ(answer.caption, L"Galvane");
    EXPECT_EQ(answer.text, L"Changes are applied at the next system start");
    EXPECT_TRUE(answer.ownerDisabled);  // the box is modal for the whole thread
    EXPECT_TRUE(IsWindowEnabled(Hwnd(dialog)));
    EXPECT_STREQ(IupGetAttribute(message, "BUTTONRESPONSE"), "1");
    EXPECT_STREQ(IupGetAttribute(dialog, "VISIBLE"), "YES");
    MSG msg;
    // No quit message may remain after the box closes.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
