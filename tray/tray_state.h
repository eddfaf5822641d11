#pragma once
// The tray program's state: a few globals, used only by its one thread, and its fixed values.
#include <windows.h>
#include <shellapi.h>

// The full 64-bit record, up to and including hBalloonIcon; the shell reads cbSize to learn
// which fields are present.
static_assert(sizeof(NOTIFYICONDATAA) == 528, "NOTIFYICONDATAA must have its full 64-bit layout");

extern HINSTANCE trayInstance;      // the module that holds the icon resources
extern HWND trayWindow;             // the hidden window that owns the icon and the timer
extern bool filterEnabled;          // the filter's CurrentEnabled as read at start
extern NOTIFYICONDATAA trayIconData;  // the record last added; also used to delete the icon

namespace tray {

constexpr UINT kIconId = 1000;
constexpr UINT kCallbackMessage = WM_APP + 1;  // 0x8001
constexpr UINT kSettingsCommand = 1002;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMs = 10000;
constexpr WORD kEnabledIconResource = 103;
constexpr WORD kDisabledIconResource = 104;

}  // namespace tray
