// Attribute tables: IupSetAttribute keeps the caller's pointer, copies are made only where IUP
// copies too, and look-ups fall back on the parents' tables for inheritable names.
#include <cstdio>
#include <cstring>
#include <set>

#include "element.h"
#include "native_update.h"

namespace iup {
namespace {

// Holds the attributes set or read with a null handle.
std::map<std::string, AttributeValue>& GlobalTable() {
    static std::map<std::string, AttributeValue> table;
    return table;
}

// A null handle selects the global table, so IupSetAttribute(NULL, ...) and IupGetAttribute(NULL,
// ...) work on global attributes.
std::map<std::string, AttributeValue>& TableOf(Ihandle* ih) {
    return ih ? ih->attributes : GlobalTable();
}

// Names our classes know that an element never takes from its parents. Everything else,
// custom names included, is inherited.
bool IsInheritable(const char* name) {
    static const std::set<std::string> kNotInherited = {
        "VALUE", "TITLE", "SIZE", "RASTERSIZE", "EXPAND", "ALIGNMENT", "MINSIZE", "MAXSIZE",
        "IMAGE", "STARTFOCUS", "PARENTDIALOG", "ICON", "WID", "HWND", "VISIBLE",
        "BUTTONRESPONSE", "SEPARATOR", "EXPANDCHILDREN", "HOMOGENEOUS", "FRAMEWIDTH",
        "FRAMESPACE", "FRAMECOLOR", "HLCOLOR", "PSCOLOR", "BORDERCOLOR", "BORDERWIDTH",
        "CANFOCUS", "DIALOGFRAME", "RESIZE", "MINBOX", "MAXBOX", "DIALOGTYPE", "BUTTONS",
        "BUTTONDEFAULT",
    };
    // Internal names beginning with "_IUP" never pass to children.
    if (std::strncmp(name, "_IUP", 4) == 0) return false;
    return kNotInherited.count(name) == 0;
}

struct ClassDefault {
    ElementKind kind;
    const char* name;
    const char* value;
};

// Read only after the element's own table and its ancestors' tables. PADDING is inheritable, so a
// PADDING set on a parent box overrides a label's "0x0".
const ClassDefault kClassDefaults[] = {
    {ElementKind::Label, "ALIGNMENT", "ALEFT:ACENTER"},
    {ElementKind::Label, "PADDING", "0x0"},
    {ElementKind::Button, "PADDING", "0x0"},
    {ElementKind::FlatButton, "ALIGNMENT", "ACENTER:ACENTER"},
    {ElementKind::FlatButton, "PADDING", "0x0"},
    {ElementKind::FlatButton, "HLCOLOR", "200 225 245"},
    {ElementKind::FlatButton, "PSCOLOR", "150 200 235"},
    {ElementKind::FlatButton, "BORDERCOLOR", "50 150 255"},
    {ElementKind::FlatButton, "BORDERWIDTH", "1"},
    {ElementKind::FlatFrame, "FRAMECOLOR", "160 160 160"},
    {ElementKind::FlatFrame, "FRAMEWIDTH", "1"},
    {ElementKind::FlatFrame, "FRAMESPACE", "2"},
    {ElementKind::Vbox, "ALIGNMENT", "ALEFT"},
    {ElementKind::Vbox, "GAP", "0"},
    {ElementKind::Vbox, "MARGIN", "0x0"},
    {ElementKind::Hbox, "ALIGNMENT", "ATOP"},
    {ElementKind::Hbox, "GAP", "0"},
    {ElementKind::Hbox, "MARGIN", "0x0"},
    {ElementKind::MessageDlg, "DIALOGTYPE", "MESSAGE"},
    {ElementKind::MessageDlg, "BUTTONS", "OK"},
};

// Linear search; the first entry that matches both kind and name wins. Returns nullptr when the
// class has no default for the name.
const char* ClassDefaultOf(Ihandle* ih, const char* name) {
    for (const ClassDefault& d : kClassDefaults) {
        if (d.kind == ih->kind && std::strcmp(d.name, name) == 0) return d.value;
    }
    return nullptr;
}

// Computed values live in a ring of buffers, so a caller may hold a few at once.
char* ComputedValue() {
    // 50 buffers of 64 bytes. The 51st call reuses the first buffer, so a computed value stays
    // valid only until 50 more are made.
    static char buffers[50][64];
    static int next = 0;
    char* buffer = buffers[next];
    next = (next + 1) % 50;
    return buffer;
}

char* ComputedAttribute(Ihandle* ih, const char* name) {
    // Returns the window handle itself cast to char*, not text. For an element with no window it
    // returns nullptr, and the lookup goes on to the tables.
    if (std::strcmp(name, "WID") == 0 || std::strcmp(name, "HWND") == 0) {
        return ih->hwnd ? reinterpret_cast<char*>(ih->hwnd) : nullptr;
    }
    // Only dialogs compute VISIBLE; other kinds read it from the tables.
    if (std::strcmp(name, "VISIBLE") == 0 && ih->kind == ElementKind::Dialog) {
        char* buffer = ComputedValue();
        std::strcpy(buffer, ih->hwnd && IsWindowVisible(ih->hwnd) ? "YES" : "NO");
        return buffer;
    }
    // A dialog reports its outer window rectangle, and other elements report their laid-out size.
    // A width of 300 and a height of 200 give "300x200".
    if (std::strcmp(name, "RASTERSIZE") == 0 && IsMapped(ih)) {
        int width = ih->currentWidth, height = ih->currentHeight;
        if (ih->kind == ElementKind::Dialog) {
            RECT r{};
            GetWindowRect(ih->hwnd, &r);
            width = r.right - r.left;
            height = r.bottom - r.top;
        }
        char* buffer = ComputedValue();
        std::snprintf(buffer, 64, "%dx%d", width, height);
        return buffer;
    }
    // nullptr means "not computed", so IupGetAttribute goes on to the tables.
    return nullptr;
}

// A null value erases the entry. A copy is owned by the entry; otherwise the caller's pointer is
// kept and must outlive the entry, and any earlier copy is freed. Handles that are no longer alive
// are ignored, and changes to the global table trigger no AttributeChanged.
void Store(Ihandle* ih, const char* name, const char* value, bool copy) {
    if (!name) return;
    if (ih && !IsAlive(ih)) return;
    auto& table = TableOf(ih);
    if (!value) {
        table.erase(name);
    } else {
        AttributeValue& entry = table[name];
        if (copy) {
            size_t length = std::strlen(value) + 1;
            std::unique_ptr<char[]> owned(new char[length]);
            std::memcpy(owned.get(), value, length);
            // Moving the unique_ptr keeps the same buffer, so the value pointer taken just before
            // stays valid.
            entry.value = owned.get();
            entry.copy = std::move(owned);
        } else {
            entry.value = value;
            entry.copy.reset();
        }
    }
    // Runs after the table holds the new value, so AttributeChanged reads the value just stored.
    if (ih) AttributeChanged(ih, name);
}

}  // namespace

const char* OwnAttribute(Ihandle* ih, const char* name) {
    auto& table = TableOf(ih);
    auto found = table.find(name);
    return found == table.end() ? nullptr : found->second.value;
}

const char* Attribute(Ihandle* ih, const char* name) {
    return IupGetAttribute(ih, name);
}

// The comparison ignores case. Only "YES" or "ON" count; a missing value or any other text is
// false.
bool AttributeIsYes(Ihandle* ih, const char* name) {
    const char* value = Attribute(ih, name);
    return value && (_stricmp(value, "YES") == 0 || _stricmp(value, "ON") == 0);
}

void StoreAttributeCopy(Ihandle* ih, const char* name, const char* value) {
    Store(ih, name, value, true);
}

Icallback Callback(Ihandle* ih, const char* name) {
    auto found = ih->callbacks.find(name);
    return found == ih->callbacks.end() ? nullptr : found->second;
}

// IUP_CLOSE posts a quit message that ends the main loop, and the result is still returned to the
// caller.
int RunCallback(Ihandle* ih, const char* name) {
    Icallback callback = Callback(ih, name);
    if (!callback) return IUP_DEFAULT;
    int result = callback(ih);
    if (result == IUP_CLOSE) PostQuitMessage(0);
    return result;
}

}  // namespace iup

using namespace iup;

extern "C" void IupSetAttribute(Ihandle* ih, const char* name, const char* value) {
    Store(ih, name, value, false);
}

extern "C" char* IupGetAttribute(Ihandle* ih, const char* name) {
    if (!name) return nullptr;
    // Global attributes have no computed values, no inheritance and no class defaults.
    if (!ih) return const_cast<char*>(OwnAttribute(nullptr, name));
    if (!IsAlive(ih)) return nullptr;
    // The lookup order is computed value, own table, ancestors (inheritable names only), then
    // class default.
    if (char* computed = ComputedAttribute(ih, name)) return computed;
    if (const char* own = OwnAttribute(ih, name)) return const_cast<char*>(own);
    if (IsInheritable(name)) {
        for (Ihandle* p = ih->parent; p; p = p->parent) {
            if (const char* inherited = OwnAttribute(p, name)) return const_cast<char*>(inherited);
        }
    }
    return const_cast<char*>(ClassDefaultOf(ih, name));
}

extern "C" Icallback IupSetCallback(Ihandle* ih, const char* name, Icallback func) {
    // A handle that is not alive, or a null name, returns nullptr and changes nothing.
    if (!IsAlive(ih) || !name) return nullptr;
    Icallback old = Callback(ih, name);
    // A null function removes the callback; the previous callback is returned either way.
    if (func) {
        ih->callbacks[name] = func;
    } else {
        ih->callbacks.erase(name);
    }
    return old;
}
