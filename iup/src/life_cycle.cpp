// IupOpen, IupControlsOpen and IupClose.
#include "native.h"

#include <objbase.h>
#include "text.h"

namespace iup {
void SetQuietHiding(bool quiet);
}

namespace {

bool g_opened = false;
bool g_controlsOpened = false;
bool g_comInitialised = false;

bool IsDialogKind(const Ihandle* ih) {
    return ih->kind == iup::ElementKind::Dialog || ih->kind == iup::ElementKind::MessageDlg;
}

}  // namespace

extern "C" int IupOpen(int*, char***) {
    if (g_opened) return IUP_OPENED;
    // Apartment-threaded as IUP sets it up; IupClose balances a successful call.
    g_comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    iup::RegisterDialogClass();
    iup::RegisterLabelClass();
    iup::RegisterFlatButtonClass();
    iup::RegisterFlatFrameClass();
    iup::CreateDialogFont();
    g_opened = true;
    return IUP_NOERROR;
}

// The additional controls are never created by the program; only the registration's
// bookkeeping is kept.
extern "C" int IupControlsOpen(void) {
    if (!g_opened) return IUP_ERROR;
    if (g_controlsOpened) return IUP_OPENED;
    g_controlsOpened = true;
    return IUP_NOERROR;
}

extern "C" void IupClose(void) {
    if (!g_opened) return;
    iup::SetQuietHiding(true);
    // All dialogs first, then whatever has a name (images among them), then what is left.
    for (Ihandle* ih : iup::AllElements()) {
        if (iup::IsAlive(ih) && !ih->parent && IsDialogKind(ih)) IupDestroy(ih);
    }
    for (Ihandle* ih : iup::NamedElements()) {
        if (iup::IsAlive(ih)) IupDestroy(ih);
    }
    for (Ihandle* ih : iup::AllElements()) {
        if (iup::IsAlive(ih) && !ih->parent) IupDestroy(ih);
    }
    iup::ResetVisibleDialogs();
    iup::SetQuietHiding(false);
    iup::DeleteDialogFont();
    if (g_comInitialised) CoUninitialize();
    g_comInitialised = false;
    g_controlsOpened = false;
    g_opened = false;
}
