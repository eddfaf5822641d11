// IupDestroy: hides a shown dialog (which may end the main loop), destroys the native
// windows, then frees the element, its children and their names.
#include <algorithm>

#include "native.h"

namespace iup {
namespace {

void DestroyWindows(Ihandle* ih) {
    if (ih->hwnd) {
        DestroyWindow(ih->hwnd);  // takes the child windows with it
        return;
    }
    for (Ihandle* child : ih->children) DestroyWindows(child);
}

void FreeTree(Ihandle* ih) {
    for (Ihandle* child : ih->children) FreeTree(child);
    RemoveNamesOf(ih);
    if (ih->icon) DestroyIcon(ih->icon);
    if (ih->hwnd) UnregisterWindow(ih->hwnd);
    DeleteElement(ih);
}

}  // namespace

}  // namespace iup

extern "C" void IupDestroy(Ihandle* ih) {
    using namespace iup;
    if (!IsAlive(ih)) return;
    if (ih->kind == ElementKind::Dialog) HideDialog(ih);
    if (Ihandle* parent = ih->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), ih), siblings.end());
        ih->parent = nullptr;
    }
    DestroyWindows(ih);
    FreeTree(ih);
}
