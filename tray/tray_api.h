#pragma once
// The tray program's one seam: every window, menu, icon, shell and COM call goes through here.
// The program uses the real functions; a test swaps in its own to script results, fail a chosen
// step and record the calls with their arguments.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include "wmi_filter_query.h"

namespace tray {

struct TrayApi {
    // Window, class and message loop
    decltype(&::RegisterClassA) RegisterClassA;
    decltype(&::CreateWindowExA) CreateWindowExA;
    decltype(&::SetTimer) SetTimer;
    decltype(&::KillTimer) KillTimer;
    decltype(&::GetMessageA) GetMessageA;
    decltype(&::TranslateMessage) TranslateMessage;
    decltype(&::DispatchMessageA) DispatchMessageA;
    decltype(&::DefWindowProcA) DefWindowProcA;
    decltype(&::PostQuitMessage) PostQuitMessage;

    // Notification-area icon
    decltype(&::LoadImageA) LoadImageA;
    decltype(&::Shell_NotifyIconA) Shell_NotifyIconA;
    decltype(&::DestroyIcon) DestroyIcon;

    // Context menu
    decltype(&::GetCursorPos) GetCursorPos;
    decltype(&::GetMessagePos) GetMessagePos;
    decltype(&::CreatePopupMenu) CreatePopupMenu;
    decltype(&::AppendMenuA) AppendMenuA;
    decltype(&::SetForegroundWindow) SetForegroundWindow;
    decltype(&::TrackPopupMenu) TrackPopupMenu;
    decltype(&::DestroyMenu) DestroyMenu;

    // Start of the settings program
    decltype(&::SHGetKnownFolderPath) SHGetKnownFolderPath;
    decltype(&::ShellExecuteA) ShellExecuteA;
    decltype(&::CoTaskMemFree) CoTaskMemFree;

    // COM and WMI
    platform::ComApi com;

    static TrayApi Real();
};

// The calls in use: the real ones unless a test has replaced some.
TrayApi& Api();

}  // namespace tray
