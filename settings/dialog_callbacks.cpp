#include "dialog_callbacks.h"

#include <iup.h>

#include "frm_main.h"

namespace {

// Every element of the dialog finds the instance on the dialog, where BuildDialog put it.
CfrmMain* InstanceOf(Ihandle* self) {
    return reinterpret_cast<CfrmMain*>(IupGetAttribute(self, "CfrmMain->this"));
}

}  // namespace

int OnNextEnabled(Ihandle* self) {
    CfrmMain* frm = InstanceOf(self);
    frm->nextEnabled = true;
    IupSetAttribute(frm->nextEnabledButton, "BGCOLOR", "0 128 0");
    IupSetAttribute(frm->nextDisabledButton, "BGCOLOR", "128 128 128");
    IupRedraw(frm->nextEnabledButton, 1);
    IupRedraw(frm->nextDisabledButton, 1);
    return IUP_DEFAULT;
}

int OnNextDisabled(Ihandle* self) {
    CfrmMain* frm = InstanceOf(self);
    frm->nextEnabled = false;
    IupSetAttribute(frm->nextEnabledButton, "BGCOLOR", "128 128 128");
    IupSetAttribute(frm->nextDisabledButton, "BGCOLOR", "128 0 0");
    IupRedraw(frm->nextEnabledButton, 1);
    IupRedraw(frm->nextDisabledButton, 1);
    return IUP_DEFAULT;
}

// Leaves without saving: destroying the last visible dialog ends the main loop.
int OnExit(Ihandle* self) {
    CfrmMain* frm = InstanceOf(self);
    IupDestroy(frm->dialog);
    return IUP_DEFAULT;
}
