#pragma once
// Sizes and positions of the elements inside a dialog, in pixels.
#include "element.h"

namespace iup {

// Natural sizes and expansion flags, bottom-up from the leaves.
void ComputeNaturalSize(Ihandle* ih);
// Gives an element its current size from the space offered, then its children theirs.
void SetCurrentSize(Ihandle* ih, int width, int height);
// Places an element at (x, y) in its native parent's client area, then its children.
void SetPosition(Ihandle* ih, int x, int y);
// Moves the native windows to the computed rectangles.
void MoveWindows(Ihandle* ih);

// The whole layout of a mapped dialog's content in a client area of the given size.
void LayoutDialogContent(Ihandle* dialog, int clientWidth, int clientHeight);

}  // namespace iup
