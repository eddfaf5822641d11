#include "dialog_callbacks.h"

#include <iup.h>

#include "frm_main.h"

// Every element of the dialog finds the instance on the dialog, where BuildDialog put it.
CfrmMain* InstanceOf(Ihandle* self) {
    return reinterpret_cast<CfrmMain*>(IupGetAttribute(self, "CfrmMain->this"));
}

CfrmMain* IdleInstanceOf(Ihandle* self) {
    CfrmMain* frm = InstanceOf(self);
    return frm->saving ? nullptr : frm;
}

CfrmMain* BeginSave(Ihandle* self) {
    CfrmMain* frm = IdleInstanceOf(self);
    if (frm) frm->saving = true;
    return frm;
}

namespace {

// Records the choice for the next start and shows it at once: the chosen button in its colour,
// the other grey. Nothing is applied before a save.
int Choose(Ihandle* self, bool enabled) {
    CfrmMain* frm = IdleInstanceOf(self);
    if (!frm) return IUP_DEFAULT;
    frm->nextEnabled = enabled;
    IupSetAttribute(frm->nextEnabledButton, "BGCOLOR", enabled ? "0 128 0" : "128 128 128");
    IupSetAttribute(frm->nextDisabledButton, "BGCOLOR", enabled ? "128 128 128" : "128 0 0");
    IupRedraw(frm->nextEnabledButton, 1);
    IupRedraw(frm->nextDisabledButton, 1);
    return IUP_DEFAULT;
}

}  // namespace

int OnNextEnabled(Ihandle* self) { return Choose(self, true); }

int OnNextDisabled(Ihandle* self) { return Choose(self, false); }

// Leaves without saving: destroying the last visible dialog ends the main loop.
int OnExit(Ihandle* self) {
    CfrmMain* frm = IdleInstanceOf(self);
    if (!frm) return IUP_DEFAULT;
    IupDestroy(frm->dialog);
    return IUP_DEFAULT;
}

// Hidden during a save, the dialog would be gone while the save still has its message to show, and
// the end of the main loop would come before the outcome was answered.
int OnClose(Ihandle* self) {
    return IdleInstanceOf(self) ? IUP_DEFAULT : IUP_IGNORE;
}
