#pragma once
// Brings a mapped element's window up to date after one of its attributes changed.
#include "element.h"

namespace iup {

void AttributeChanged(Ihandle* ih, const char* name);

}  // namespace iup
