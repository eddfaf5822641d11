// Keeping mapped windows in step with their attributes, and IupRedraw.
#include "native_update.h"

#include <cstring>

#include "native.h"
#include "text.h"

namespace iup {
namespace {

void Invalidate(Ihandle* ih) {
    if (ih->hwnd) {
        RedrawWindow(ih->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return;
    }
    for (Ihandle* child : ih->children) Invalidate(child);
}

void Redraw(Ihandle* ih, bool children) {
    if (ih->hwnd) {
        RedrawWindow(ih->hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | (children ? RDW_ALLCHILDREN : 0));
        return;
    }
    // A box draws nothing itself: redrawing it means redrawing what it holds.
    if (children) {
        for (Ihandle* child : ih->children) Redraw(child, true);
    }
}

}  // namespace

void AttributeChanged(Ihandle* ih, const char* name) {
    if (!IsMapped(ih)) return;
    if (std::strcmp(name, "TITLE") == 0 && ih->hwnd) {
        SetWindowTextW(ih->hwnd, ToWide(OwnAttribute(ih, "TITLE")).c_str());
        // Native buttons and dialogs paint their own text; labels and flat buttons are ours.
        if (ih->kind == ElementKind::Button || ih->kind == ElementKind::Dialog) return;
    }
    if (std::strcmp(name, "ICON") == 0 && ih->kind == ElementKind::Dialog) {
        SetDialogIcon(ih);
        return;
    }
    Invalidate(ih);
}

}  // namespace iup

extern "C" void IupRedraw(Ihandle* ih, int children) {
    if (!iup::IsAlive(ih) || !iup::IsMapped(ih)) return;
    iup::Redraw(ih, children != 0);
}
