// Element records: creation, the tree, and the map from native windows back to elements.
#include "element.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace iup {
namespace {

std::set<Ihandle*>& Elements() {
    static std::set<Ihandle*> elements;
    return elements;
}

std::unordered_map<HWND, Ihandle*>& Windows() {
    static std::unordered_map<HWND, Ihandle*> windows;
    return windows;
}

}  // namespace

Ihandle* CreateElement(ElementKind kind) {
    Ihandle* ih = new Ihandle_(kind);
    Elements().insert(ih);
    return ih;
}

void DeleteElement(Ihandle* ih) {
    Elements().erase(ih);
    delete ih;
}

bool IsAlive(const Ihandle* ih) {
    return ih && Elements().count(const_cast<Ihandle*>(ih)) != 0;
}

std::vector<Ihandle*> AllElements() {
    return {Elements().begin(), Elements().end()};
}

bool IsContainer(const Ihandle* ih) {
    switch (ih->kind) {
    case ElementKind::Dialog:
    case ElementKind::Vbox:
    case ElementKind::Hbox:
    case ElementKind::FlatFrame:
        return true;
    default:
        return false;
    }
}

void AppendChild(Ihandle* parent, Ihandle* child) {
    if (!parent || !IsAlive(child) || child->parent) return;
    child->parent = parent;
    parent->children.push_back(child);
}

void RegisterWindow(HWND hwnd, Ihandle* ih) {
    Windows()[hwnd] = ih;
    ih->hwnd = hwnd;
}

// Ends the link both ways, as RegisterWindow made it: the element keeps no handle of a window
// that is going.
void UnregisterWindow(HWND hwnd) {
    auto found = Windows().find(hwnd);
    if (found == Windows().end()) return;
    found->second->hwnd = nullptr;
    Windows().erase(found);
}

Ihandle* ElementFromWindow(HWND hwnd) {
    auto found = Windows().find(hwnd);
    return found == Windows().end() ? nullptr : found->second;
}

Ihandle* DialogOf(Ihandle* ih) {
    while (ih && ih->parent) ih = ih->parent;
    return ih && ih->kind == ElementKind::Dialog ? ih : nullptr;
}

HWND NativeParentWindow(Ihandle* ih) {
    for (Ihandle* p = ih->parent; p; p = p->parent) {
        if (p->kind == ElementKind::Dialog || p->kind == ElementKind::FlatFrame) return p->hwnd;
    }
    return nullptr;
}

bool IsMapped(const Ihandle* ih) {
    if (ih->hwnd) return true;
    if (ih->kind != ElementKind::Vbox && ih->kind != ElementKind::Hbox) return false;
    // Boxes have no window of their own: they are mapped with their dialog.
    const Ihandle* dialog = DialogOf(const_cast<Ihandle*>(ih));
    return dialog && dialog->hwnd;
}

}  // namespace iup
