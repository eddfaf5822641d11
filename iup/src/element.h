#pragma once
// The element record behind every Ihandle, and the registries that tie elements to names
// and native windows. Shared by every file of the library; not part of the public API.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "iup.h"

namespace iup {

enum class ElementKind { Dialog, Vbox, Hbox, Label, Button, FlatButton, FlatFrame, MessageDlg, Image };

// Expansion flags. A "free" flag lets an element take the size it is offered without
// claiming a share of the extra space along its box's axis.
enum : int {
    kExpandW0 = 1,
    kExpandH0 = 2,
    kExpandWFree = 4,
    kExpandHFree = 8,
    kExpandWidth = kExpandW0 | kExpandWFree,
    kExpandHeight = kExpandH0 | kExpandHFree,
};

struct AttributeValue {
    const char* value = nullptr;
    std::unique_ptr<char[]> copy;  // set only when the value was stored as a copy
};

}  // namespace iup

struct Ihandle_ {
    explicit Ihandle_(iup::ElementKind k) : kind(k) {}

    iup::ElementKind kind;
    Ihandle* parent = nullptr;
    std::vector<Ihandle*> children;
    std::map<std::string, iup::AttributeValue> attributes;
    std::map<std::string, Icallback> callbacks;
    HWND hwnd = nullptr;

    // Layout, in pixels; x and y are relative to the native parent window.
    int naturalWidth = 0, naturalHeight = 0;
    int currentWidth = 0, currentHeight = 0;
    int x = 0, y = 0;
    int expand = 0;

    // Dialog.
    bool shownOnce = false;
    bool counted = false;       // among the visible dialogs whose end ends the main loop
    bool* popupDone = nullptr;  // set while a modal popup of this dialog runs
    HWND lastFocus = nullptr;   // child that had the focus when the dialog lost activation

    // Flat button.
    bool hovered = false;
    bool pressed = false;

    // Image.
    int imageWidth = 0, imageHeight = 0;
    std::vector<unsigned char> pixels;
    HICON icon = nullptr;
};

namespace iup {

Ihandle* CreateElement(ElementKind kind);
void DeleteElement(Ihandle* ih);  // the record only: windows, names and tree are handled by IupDestroy
bool IsAlive(const Ihandle* ih);
bool IsContainer(const Ihandle* ih);
void AppendChild(Ihandle* parent, Ihandle* child);
std::vector<Ihandle*> AllElements();

// Native windows of the elements.
void RegisterWindow(HWND hwnd, Ihandle* ih);
void UnregisterWindow(HWND hwnd);
Ihandle* ElementFromWindow(HWND hwnd);
Ihandle* DialogOf(Ihandle* ih);
HWND NativeParentWindow(Ihandle* ih);
bool IsMapped(const Ihandle* ih);

// Names given with IupSetHandle.
void RemoveNamesOf(Ihandle* ih);
std::vector<Ihandle*> NamedElements();

// Attributes as the library itself reads them.
const char* OwnAttribute(Ihandle* ih, const char* name);  // the element's own table only
const char* Attribute(Ihandle* ih, const char* name);     // with inheritance and class defaults
bool AttributeIsYes(Ihandle* ih, const char* name);
void StoreAttributeCopy(Ihandle* ih, const char* name, const char* value);
Icallback Callback(Ihandle* ih, const char* name);
// Runs a callback and honours IUP_CLOSE; returns IUP_DEFAULT when there is none.
int RunCallback(Ihandle* ih, const char* name);

}  // namespace iup
