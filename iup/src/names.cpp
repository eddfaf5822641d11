// Handle names (IupSetHandle): a name refers to one element; an element may carry several.
#include "element.h"

namespace iup {
namespace {

// Built on the first call and shared by every caller.
std::map<std::string, Ihandle*>& Names() {
    static std::map<std::string, Ihandle*> names;
    return names;
}

}  // namespace

// One element may hold several names, so the whole map is walked. Erase returns the following
// entry, which keeps the walk valid while it removes.
void RemoveNamesOf(Ihandle* ih) {
    for (auto it = Names().begin(); it != Names().end();) {
        it = it->second == ih ? Names().erase(it) : std::next(it);
    }
}

// An element with several names appears once per name.
std::vector<Ihandle*> NamedElements() {
    std::vector<Ihandle*> named;
    for (const auto& entry : Names()) named.push_back(entry.second);
    return named;
}

}  // namespace iup

extern "C" Ihandle* IupSetHandle(const char* name, Ihandle* ih) {
    if (!name) return nullptr;
    auto& names = iup::Names();
    auto found = names.find(name);
    Ihandle* previous = found == names.end() ? nullptr : found->second;
    // A null ih removes the name instead of binding it. Either way, the element the name held
    // before is returned.
    if (ih) {
        names[name] = ih;
    } else if (found != names.end()) {
        names.erase(found);
    }
    return previous;
}

extern "C" Ihandle* IupGetHandle(const char* name) {
    if (!name) return nullptr;
    auto found = iup::Names().find(name);
    return found == iup::Names().end() ? nullptr : found->second;
}
