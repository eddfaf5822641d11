#include "restart.h"
#include "settings_api.h"
#include <iup.h>
#include <cstring>
#include <cstdio>

namespace {

// Eight blanks before the line feed, as the question has always read.
const char kRebootQuestion[] = "Settings have been saved        \nReboot now ?";

void ReportFailure(const char* text) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "%s%lu\n", text, static_cast<unsigned long>(error));
    std::fflush(stderr);
}

}  // namespace

void AskAndReboot() {
    Ihandle* question = IupMessageDlg();
    IupSetAttribute(question, "DIALOGTYPE", "QUESTION");
    IupSetAttribute(question, "TITLE", "Galvane");
    IupSetAttribute(question, "BUTTONS", "YESNO");
    IupSetAttribute(question, "VALUE", kRebootQuestion);
    IupPopup(question, IUP_CURRENT, IUP_CURRENT);
    // The answer lives in the dialog, so it is taken before the dialog goes.
    const char* response = IupGetAttribute(question, "BUTTONRESPONSE");
    const bool yes = response != nullptr && std::strcmp(response, "1") == 0;
    IupDestroy(question);
    if (yes) RestartWindows();
}

void RestartWindows() {
    unique_handle token;
    if (!Api().OpenProcessToken(Api().GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) {
        ReportFailure("OpenProcessToken failed: ");
        return;
    }

    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Without the privilege's identifier there is nothing to enable, and a restart would fail.
    if (!Api().LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid)) {
        ReportFailure("LookupPrivilegeValue failed: ");
        return;
    }

    // The call also succeeds when the token lacks the privilege; only the last error tells.
    if (!Api().AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr)) {
        ReportFailure("AdjustTokenPrivileges failed: ");
        return;
    }
    if (GetLastError() != ERROR_SUCCESS) {
        ReportFailure("AdjustTokenPrivileges did not succeed: ");
        return;
    }

    if (!Api().ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0)) {
        ReportFailure("ExitWindowsEx failed: ");
    }
}
