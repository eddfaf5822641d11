// Keyboard focus: IupSetFocus, the focus step after a dialog is shown, and Tab between the
// focusable elements in tree order.
#include "native.h"

namespace iup {
namespace {

void CollectFocusable(Ihandle* ih, std::vector<Ihandle*>* found) {
    // The element is added before its children, so the list, and with it the Tab order, follows
    // the tree in pre-order.
    if (CanTakeFocus(ih)) found->push_back(ih);
    for (Ihandle* child : ih->children) CollectFocusable(child, found);
}

HWND TopLevel(HWND hwnd) {
    return GetAncestor(hwnd, GA_ROOT);
}

void FocusElement(Ihandle* ih) {
    SetFocus(ih->hwnd);
    if (ih->kind == ElementKind::Button) ShowFocusCues(ih);
}

}  // namespace

bool CanTakeFocus(Ihandle* ih) {
    // Only Button and FlatButton elements can take focus. They also need a window that is enabled
    // and visible, and a CANFOCUS other than NO.
    if (ih->kind != ElementKind::Button && ih->kind != ElementKind::FlatButton) return false;
    const char* canFocus = Attribute(ih, "CANFOCUS");
    if (canFocus && _stricmp(canFocus, "NO") == 0) return false;
    return ih->hwnd && IsWindowEnabled(ih->hwnd) && IsWindowVisible(ih->hwnd);
}

Ihandle* FirstFocusable(Ihandle* ih) {
    std::vector<Ihandle*> found;
    CollectFocusable(ih, &found);
    return found.empty() ? nullptr : found.front();
}

void FocusNext(Ihandle* from, bool forward) {
    Ihandle* dialog = DialogOf(from);
    if (!dialog) return;
    std::vector<Ihandle*> found;
    CollectFocusable(dialog, &found);
    if (found.empty()) return;
    size_t index = 0;
    while (index < found.size() && found[index] != from) ++index;
    size_t count = found.size();
    // If from is not in the list, index equals count and focus goes to the first element in either
    // direction. Going backward adds count - 1 rather than subtracting 1, so the size_t never
    // wraps below zero: with 3 found and index 0, (0 + 2) % 3 = 2, the last one.
    size_t next = index == count ? 0 : (forward ? index + 1 : index + count - 1) % count;
    FocusElement(found[next]);
}

void FocusAfterShow(Ihandle* dialog) {
    Ihandle* target = IupGetHandle(OwnAttribute(dialog, "STARTFOCUS"));
    // STARTFOCUS counts only if it names a live element inside this dialog that can take focus;
    // otherwise the first focusable element is used.
    if (!IsAlive(target) || DialogOf(target) != dialog || !CanTakeFocus(target)) target = FirstFocusable(dialog);
    if (target) FocusElement(target);
}

void ShowFocusCues(Ihandle* ih) {
    // Native buttons hide their focus rectangle until keyboard cues are switched on.
    SendMessageW(TopLevel(ih->hwnd), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace iup

extern "C" Ihandle* IupSetFocus(Ihandle* ih) {
    Ihandle* previous = iup::ElementFromWindow(GetFocus());
    // The element that held focus before is returned even when ih is dead or nothing changes.
    if (!iup::IsAlive(ih)) return previous;
    if (iup::CanTakeFocus(ih)) {
        iup::FocusElement(ih);
    } else if (ih->kind == iup::ElementKind::Dialog && ih->hwnd && IsWindowVisible(ih->hwnd)) {
        SetFocus(ih->hwnd);
    }
    return previous;
}
