// The main loop ends when no dialog of the program is visible any more, or on IUP_CLOSE;
// a modal popup ends on its own hide without ending the main loop.
#include "iup_fixture.h"

namespace {

using MainLoopTest = IupTest;

// Counts IgnoreClose calls; it is zeroed before each case.
int g_closeCalls = 0;

// Refuses the close by returning IUP_IGNORE, so the dialog stays shown.
int IgnoreClose(Ihandle*) {
    ++g_closeCalls;
    return IUP_IGNORE;
}

int CloseLoop(Ihandle*) {
    // Returning IUP_CLOSE from a callback asks the main loop to end.
    return IUP_CLOSE;
}

Ihandle* ShownDialog(Ihandle* content = nullptr) {
    // Creates a dialog and shows it at the centre; null content gives an empty dialog.
    Ihandle* dialog = IupDialog(content);
    IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
    return dialog;
}

void CloseBox(Ihandle* dialog) {
    // Sends the SC_CLOSE system command, as clicking the close box does, and returns after it is
    // handled.
    SendMessageW(Hwnd(dialog), WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Each case runs its steps from the timer inside IupMainLoop. The loop must end on its own, after
// exactly stepsBeforeEnd steps.
TEST_F(MainLoopTest, EndsWhenTheLastVisibleDialogGoes) {
    struct Case {
        const char* name;
        std::function<std::vector<std::function<void()>>(Ihandle*, Ihandle*)> script;
        size_t stepsBeforeEnd;  // steps run when the loop returned
        bool firstStillAlive;
    };
    const Case cases[] = {
        {"close box hides the dialog",
         [](Ihandle* first, Ihandle* second) {
             // Destroying second while first is still shown keeps the loop running. The close box
             // then hides first, which ends the loop but leaves first alive.
             return std::vector<std::function<void()>>{[=] { IupDestroy(second); }, [=] { CloseBox(first); }};
         },
         2, true},
        {"destroying the last dialog",
         [](Ihandle* first, Ihandle* second) {
             return std::vector<std::function<void()>>{[=] { IupDestroy(second); }, [=] { IupDestroy(first); }};
         },
         2, false},
        {"one of two dialogs closed keeps the loop running",
         [](Ihandle* first, Ihandle* second) {
             // The empty step adds a tick between the two closes, showing the loop survived the
             // first close.
             return std::vector<std::function<void()>>{[=] { CloseBox(second); }, [] {}, [=] { CloseBox(first); }};
         },
         3, true},
        {"destroying the last dialog after another program hid it",
         [](Ihandle* first, Ihandle* second) {
             // first is hidden through the system directly rather than through IUP. The loop must
             // still end when first is destroyed.
             return std::vector<std::function<void()>>{[=] { IupDestroy(second); },
                                                       [=] { ShowWindow(Hwnd(first), SW_HIDE); },
                                                       [=] { IupDestroy(first); }};
         },
         3, false},
        {"CLOSE_CB returning IUP_IGNORE keeps the dialog",
         [](Ihandle* first, Ihandle* second) {
             return std::vector<std::function<void()>>{
                 [=] { IupDestroy(second); },
                 [=] {
                     // Set inside the step, so the refusal applies only from here on; the next
                     // step checks it and then destroys first.
                     IupSetCallback(first, "CLOSE_CB", IgnoreClose);
                     CloseBox(first);
                 },
                 [=] {
                     EXPECT_EQ(g_closeCalls, 1);
                     EXPECT_STREQ(IupGetAttribute(first, "VISIBLE"), "YES");
                     IupDestroy(first);
                 }};
         },
         3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_closeCalls = 0;
        Ihandle* first = ShownDialog();
        Ihandle* second = ShownDialog();
        // After the loop, the test reads this name back; a null handle counts as first having been
        // destroyed.
        IupSetHandle("first", first);
        LoopScript script;
        script.steps = c.script(first, second);
        RunMainLoop(script);
        // gaveUp means ScriptTick had to end the loop after its idle ticks, rather than the
        // dialogs ending it.
        EXPECT_FALSE(script.gaveUp);
        EXPECT_EQ(script.stepsRun, c.stepsBeforeEnd);
        Ihandle* alive = IupGetHandle("first");
        EXPECT_EQ(alive != nullptr, c.firstStillAlive);
        if (alive) {
            // If first survived, the end of the loop must have left it hidden.
            EXPECT_STREQ(IupGetAttribute(alive, "VISIBLE"), "NO");
            IupDestroy(alive);
        }
    }
}

// As the settings program's buttons do: find the dialog through an inherited pointer attribute
// and destroy it from inside the button's own click.
int DestroyOwnDialog(Ihandle* self) {
    // The pointer was stored on the dialog, so reading it from the button relies on the attribute
    // being inherited down the tree.
    IupDestroy(reinterpret_cast<Ihandle*>(IupGetAttribute(self, "test->dialog")));
    return IUP_DEFAULT;
}

// Covers both ways a click ends the loop. Returning IUP_CLOSE leaves the dialog shown, while
// destroying it removes the last visible dialog.
TEST_F(MainLoopTest, ButtonActionsThatEndTheLoop) {
    struct Case {
        const char* name;
        Icallback action;
        bool dialogRemains;
    };
    const Case cases[] = {
        {"ACTION returns IUP_CLOSE", CloseLoop, true},
        {"ACTION destroys the dialog", DestroyOwnDialog, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ihandle* button = IupButton("Stop", nullptr);
        IupSetCallback(button, "ACTION", c.action);
        Ihandle* dialog = ShownDialog(IupVbox(IupHbox(button, nullptr), nullptr));
        // The pointer travels as the attribute value, and DestroyOwnDialog casts it back.
        IupSetAttribute(dialog, "test->dialog", reinterpret_cast<char*>(dialog));
        IupSetHandle("dialog", dialog);
        LoopScript script;
        // BM_CLICK makes the button act as if clicked, which runs its ACTION inside the loop.
        script.steps = {[=] { SendMessageW(Hwnd(button), BM_CLICK, 0, 0); }};
        RunMainLoop(script);
        EXPECT_FALSE(script.gaveUp);
        Ihandle* remaining = IupGetHandle("dialog");
        EXPECT_EQ(remaining != nullptr, c.dialogRemains);
        if (remaining) {
            EXPECT_STREQ(IupGetAttribute(remaining, "VISIBLE"), "YES");
            IupDestroy(remaining);
            MSG msg;
            // Destroying the dialog that remains can leave a quit message behind. Removing it
            // stops the next case's loop from ending at once.
            PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        }
    }
}

// IupPopup runs its own loop until the modal dialog hides, and the owner stays disabled in the
// meantime.
TEST_F(MainLoopTest, ModalPopupEndsOnHideWithoutEndingTheMainLoop) {
    Ihandle* owner = ShownDialog();
    Ihandle* modal = IupDialog(nullptr);
    LoopScript script;
    script.steps = {[=] {
                        EXPECT_FALSE(IsWindowEnabled(Hwnd(owner)));
                        CloseBox(modal);
                    }};
    // The script is set up by hand because it must run inside IupPopup's loop rather than
    // IupMainLoop.
    CurrentScript() = &script;
    UINT_PTR timer = SetTimer(nullptr, 0, 10, ScriptTick);
    EXPECT_EQ(IupPopup(modal, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    KillTimer(nullptr, timer);
    CurrentScript() = nullptr;

    EXPECT_EQ(script.stepsRun, 1u);
    EXPECT_STREQ(IupGetAttribute(modal, "VISIBLE"), "NO");
    EXPECT_TRUE(IsWindowEnabled(Hwnd(owner)));
    MSG msg;
    // No quit message may remain, because hiding the modal dialog must end only the popup.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // IupPopup refuses an element that is not a dialog and returns IUP_INVALID.
    EXPECT_EQ(IupPopup(IupLabel("not a dialog"), IUP_CENTER, IUP_CENTER), IUP_INVALID);
}

}  // namespace
