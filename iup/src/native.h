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
void FillSolid(HDC dc, const RECT& rect, COLORREF color);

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

// IupPopup of a message dialog: a task-modal message box.
int PopupMessageDialog(Ihandle* ih);

}  // namespace iup
