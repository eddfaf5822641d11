#include "dialog_standins.h"

#include <iup.h>

#include "dialog_callbacks.h"
#include "frm_main.h"

namespace dialog_standins {

SaveCalls& Saves() {
    static SaveCalls calls;
    return calls;
}

}  // namespace dialog_standins

using dialog_standins::Saves;

// No start-up: the fields keep their zero defaults until a test sets them.
CfrmMain::CfrmMain() = default;
CfrmMain::~CfrmMain() = default;

int OnSaveAndExit(Ihandle* self) {
    ++Saves().saveAndExit;
    Saves().instanceSeen = reinterpret_cast<CfrmMain*>(IupGetAttribute(self, "CfrmMain->this"));
    return IUP_DEFAULT;
}

int OnSaveAndReboot(Ihandle* self) {
    ++Saves().saveAndReboot;
    Saves().instanceSeen = reinterpret_cast<CfrmMain*>(IupGetAttribute(self, "CfrmMain->this"));
    return IUP_DEFAULT;
}
