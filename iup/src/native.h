#pragma once
// The native side of the elements: window classes, window creation, colours and the
// messages that child controls send to their native parent.
#include "element.h"

#include <commctrl.h>

namespace iup {

void RegisterDialogClass();
void RegisterLabelClass();
void RegisterFlatButtonClass();
void RegisterFlatFrameClass();

// Where a child window is made: its laid out place and size in its native parent (all 0 while
// the layout has not run).
struct Placement {
    int x, y, width, height;
};
inline Placement PlacementOf(const Ihandle* ih) {
    return {ih->x, ih->y, ih->currentWidth, ih->currentHeight};
}

// A window class of ours, with the arrow cursor, in this module.
void RegisterElementClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);
// The element of a window of our classes for this message: linked to the window at WM_NCCREATE
// (its create parameter), unlinked at WM_NCDESTROY. Null outside that span, when the message
// only wants DefWindowProcW.
Ihandle* LinkedElement(HWND hwnd, UINT message, LPARAM lParam);
// WM_ERASEBKGND and WM_PAINT of a window whose every pixel `paint` draws. False for other messages.
bool HandleDrawnMessage(HWND hwnd, Ihandle* ih, UINT message, void (*paint)(Ihandle*, HDC), LRESULT* result);

HWND CreateDialogWindow(Ihandle* dialog);
HWND CreateLabelWindow(Ihandle* label, HWND parent);
HWND CreateButtonWindow(Ihandle* button, HWND parent);
HWND CreateFlatButtonWindow(Ihandle* button, HWND parent);
HWND CreateFlatFrameWindow(Ihandle* frame, HWND parent);

// Creates the windows of a dialog and of everything in it, and lays them out.
void MapDialog(Ihandle* dialog);
// Sizes a mapped dialog to its content (never smaller than it is) and lays the content out.
void UpdateDialogLayout(Ihandle* dialog);

// The colour a control's background shows: the BGCOLOR of the nearest native parent
// (dialog or flat frame) that has one, else the dialog face colour.
COLORREF NativeParentBackground(Ihandle* ih);
// FGCOLOR as inherited, else the dialog text colour.
COLORREF ForegroundColor(Ihandle* ih);
COLORREF ColorAttribute(Ihandle* ih, const char* name, COLORREF fallback);
// The element's own BGCOLOR (not an inherited one), else NativeParentBackground.
COLORREF OwnBackground(Ihandle* ih);
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// A border `width` pixels wide along the inside of `rect`.
void FillBorder(HDC dc, const RECT& rect, int width, COLORREF color);

// Messages a dialog or flat frame receives on behalf of its child controls.
bool HandleChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Visible dialogs and the main loop's end.
void DialogBecameVisible();
void DialogBecameHidden(bool modal);
void HideDialog(Ihandle* dialog);
void ResetVisibleDialogs();

// Focus.
bool CanTakeFocus(Ihandle* ih);
Ihandle* FirstFocusable(Ihandle* ih);
void FocusNext(Ihandle* from, bool forward);
void FocusAfterShow(Ihandle* dialog);
void ShowFocusCues(Ihandle* ih);

HICON ImageIcon(Ihandle* image);
// Gives a mapped dialog the image its ICON names as its big and small icon, or none.
void SetDialogIcon(Ihandle* dialog);

// IupPopup of a message dialog: a task-modal message box.
int PopupMessageDialog(Ihandle* ih);

}  // namespace iup
