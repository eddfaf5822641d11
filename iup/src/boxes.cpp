// IupVbox and IupHbox: windowless containers that take a NULL-terminated list of children.
#include <cstdarg>

#include "element.h"

namespace {

// Takes children from first up to the first null argument. AppendChild skips dead children and
// ones that already have a parent, and a null first argument gives an empty box.
Ihandle* MakeBox(iup::ElementKind kind, Ihandle* first, va_list rest) {
    Ihandle* box = iup::CreateElement(kind);
    for (Ihandle* child = first; child; child = va_arg(rest, Ihandle*)) iup::AppendChild(box, child);
    return box;
}

}  // namespace

// va_start and va_end stay in the variadic function; MakeBox only reads the list.
extern "C" Ihandle* IupVbox(Ihandle* child, ...) {
    va_list rest;
    va_start(rest, child);
    Ihandle* box = MakeBox(iup::ElementKind::Vbox, child, rest);
    va_end(rest);
    return box;
}

extern "C" Ihandle* IupHbox(Ihandle* child, ...) {
    va_list rest;
    va_start(rest, child);
    Ihandle* box = MakeBox(iup::ElementKind::Hbox, child, rest);
    va_end(rest);
    return box;
}
