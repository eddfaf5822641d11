#pragma once
#include <windows.h>

// The window procedure of the class "TessmontApplication".
LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
