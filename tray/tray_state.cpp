/*
 * Defines the shared globals, each null, false or zeroed until set at start.
 */
#include "tray_state.h"

HINSTANCE trayInstance = nullptr;
HWND trayWindow = nullptr;
bool filterEnabled = false;
NOTIFYICONDATAA trayIconData = {};
