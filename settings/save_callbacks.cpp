#include "dialog_callbacks.h"
#include "frm_main.h"
#include "restart.h"
#include "save.h"
#include <iup.h>
#include <string>

namespace {

// A message box that waits for OK. IUP keeps `text` by reference, so it must outlive the box.
void ShowMessage(const char* type, const char* text) {
    Ihandle* message = IupMessageDlg();
    IupSetAttribute(message, "DIALOGTYPE", type);
    IupSetAttribute(message, "TITLE", "Galvane");
    IupSetAttribute(message, "BUTTONS", "OK");
    IupSetAttribute(message, "VALUE", text);
    IupPopup(message, IUP_CURRENT, IUP_CURRENT);
    IupDestroy(message);
}

void ShowSaveFailure(const ToolResult& result) {
    const std::string text = SaveFailureText(result);
    ShowMessage("ERROR", text.c_str());
}

}  // namespace

std::string SaveFailureText(const ToolResult& result) {
    const std::string lead = "The setting could not be applied: ";
    const std::string code = std::to_string(result.code);
    switch (result.outcome) {
    case ToolResult::Outcome::NotStarted:
        return lead + "uwfmgr.exe could not be started (error " + code + ").";
    case ToolResult::Outcome::Failed:
        return lead + "uwfmgr.exe ended with exit code " + code + ".";
    case ToolResult::Outcome::DidNotFinish:
        return "uwfmgr.exe is still running after 2 minutes. The setting may not have been applied yet.";
    case ToolResult::Outcome::Unknown:
        // Nothing is known to have failed, only that its result is not known.
        return "The setting may not have been applied: the result of uwfmgr.exe could not be read (error " +
               code + ").";
    case ToolResult::Outcome::Succeeded:
        break;
    }
    return std::string();
}

int OnSaveAndExit(Ihandle* self) {
    CfrmMain* frm = BeginSave(self);
    if (!frm) return IUP_DEFAULT;
    const ToolResult result = frm->SaveState();
    if (result.succeeded()) {
        ShowMessage("INFORMATION", "Changes are applied at the next system start");
    } else {
        ShowSaveFailure(result);
    }
    IupDestroy(frm->dialog);
    return IUP_DEFAULT;
}

int OnSaveAndReboot(Ihandle* self) {
    CfrmMain* frm = BeginSave(self);
    if (!frm) return IUP_DEFAULT;
    const ToolResult result = frm->SaveState();
    // A restart would start Windows with the old setting: offer it only when the tool succeeded.
    if (result.succeeded()) {
        AskAndReboot();
    } else {
        ShowSaveFailure(result);
    }
    IupDestroy(frm->dialog);
    return IUP_DEFAULT;
}
