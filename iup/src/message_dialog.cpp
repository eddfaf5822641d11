// IupMessageDlg: a task-modal Win32 message box. It is never one of the program's visible
// dialogs, so closing it never ends the main loop.
#include <cstdlib>
#include <cstring>

#include "native.h"
#include "text.h"

namespace iup {
namespace {

// An attribute word and the message box flag it selects.
struct Choice {
    const char* name;
    UINT flag;
};

const Choice kDialogTypes[] = {
    {"ERROR", MB_ICONERROR},
    {"WARNING", MB_ICONWARNING},
    {"INFORMATION", MB_ICONINFORMATION},
    {"QUESTION", MB_ICONQUESTION},
};

const Choice kButtonSets[] = {
    {"OKCANCEL", MB_OKCANCEL},
    {"RETRYCANCEL", MB_RETRYCANCEL},
    {"YESNO", MB_YESNO},
    {"YESNOCANCEL", MB_YESNOCANCEL},
};

const UINT kDefaultButtons[] = {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3};

// Matches the value case-insensitively against each entry's name. A null or unknown value gives 0,
// which means a plain OK button in kButtonSets and no icon in kDialogTypes. For example, "yesno"
// gives MB_YESNO.
template <size_t N>
UINT Lookup(const Choice (&choices)[N], const char* value) {
    if (!value) return 0;
    for (const Choice& choice : choices) {
        if (_stricmp(choice.name, value) == 0) return choice.flag;
    }
    return 0;  // MESSAGE (no icon), OK
}

}  // namespace

int PopupMessageDialog(Ihandle* ih) {
    UINT buttons = Lookup(kButtonSets, Attribute(ih, "BUTTONS"));
    UINT style = MB_TASKMODAL | Lookup(kDialogTypes, Attribute(ih, "DIALOGTYPE")) | buttons;
    // BUTTONDEFAULT "2" adds MB_DEFBUTTON2. Numbers outside 1 to 3, or text that atoi reads as 0,
    // leave the first button as the default.
    if (const char* defaultButton = Attribute(ih, "BUTTONDEFAULT")) {
        int n = std::atoi(defaultButton);
        if (n >= 1 && n <= 3) style |= kDefaultButtons[n - 1];
    }
    HWND owner = nullptr;
    // A PARENTDIALOG that names nothing, or names a destroyed element, leaves the box without an
    // owner.
    if (Ihandle* parent = IupGetHandle(Attribute(ih, "PARENTDIALOG"))) {
        if (IsAlive(parent)) owner = parent->hwnd;
    }
    std::wstring text = ToWide(Attribute(ih, "VALUE"));
    const char* title = Attribute(ih, "TITLE");
    std::wstring caption = ToWide(title);

    MSGBOXPARAMSW params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = owner;
    params.hInstance = GetModuleHandleW(nullptr);
    params.lpszText = text.c_str();
    // Without a TITLE the caption is left null, so the system's default caption shows.
    params.lpszCaption = title ? caption.c_str() : nullptr;
    params.dwStyle = style;
    int answer = MessageBoxIndirectW(&params);
    // The box runs its own message loop, so the element may have been destroyed meanwhile; then
    // nothing is written back.
    if (!IsAlive(ih)) return IUP_NOERROR;
    // A 0 answer means the box could not be shown, so any earlier response is cleared.
    if (answer == 0) {
        IupSetAttribute(ih, "BUTTONRESPONSE", nullptr);
        return IUP_ERROR;
    }
    // OK, Yes and Retry answer "1". No and Cancel answer "2", except Cancel in a YESNOCANCEL set,
    // which is the third button and answers "3". For example, Cancel under OKCANCEL gives "2".
    const char* response = "2";
    if (answer == IDOK || answer == IDYES || answer == IDRETRY) {
        response = "1";
    } else if (answer == IDCANCEL && buttons == MB_YESNOCANCEL) {
        response = "3";
    }
    IupSetAttribute(ih, "BUTTONRESPONSE", response);
    return IUP_NOERROR;
}

}  // namespace iup

extern "C" Ihandle* IupMessageDlg(void) {
    return iup::CreateElement(iup::ElementKind::MessageDlg);
}
