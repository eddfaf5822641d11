#pragma once
#include <windows.h>

// Opens the icon's one-entry menu with its bottom-left corner at the cursor. A choice reaches
// `window` later, through the message loop, as WM_COMMAND 1002.
void ShowContextMenu(HWND window);
