/*
 * Builds the table of real window, shell and COM functions behind tray::Api(). Real copies each
 * system function's address into its matching slot and takes the COM table from
 * platform::ComApi::Real.
 */
#include "tray_api.h"

namespace tray {

TrayApi TrayApi::Real() {
    TrayApi api{};
    api.RegisterClassA = ::RegisterClassA;
    api.CreateWindowExA = ::CreateWindowExA;
    api.SetTimer = ::SetTimer;
    api.KillTimer = ::KillTimer;
    api.GetMessageA = ::GetMessageA;
    api.TranslateMessage = ::TranslateMessage;
    api.DispatchMessageA = ::DispatchMessageA;
    api.DefWindowProcA = ::DefWindowProcA;
    api.PostQuitMessage = ::PostQuitMessage;
    api.LoadImageA = ::LoadImageA;
    api.DestroyIcon = ::DestroyIcon;
    api.Shell_NotifyIconA = ::Shell_NotifyIconA;
    api.GetCursorPos = ::GetCursorPos;
    api.GetMessagePos = ::GetMessagePos;
    api.CreatePopupMenu = ::CreatePopupMenu;
    api.AppendMenuA = ::AppendMenuA;
    api.SetForegroundWindow = ::SetForegroundWindow;
    api.TrackPopupMenu = ::TrackPopupMenu;
    api.DestroyMenu = ::DestroyMenu;
    api.SHGetKnownFolderPath = ::SHGetKnownFolderPath;
    api.ShellExecuteA = ::ShellExecuteA;
    api.CoTaskMemFree = ::CoTaskMemFree;
    api.com = platform::ComApi::Real();
    return api;
}

TrayApi& Api() {
    // Built once, on the first call; every caller then shares this one table, so a slot a test
    // overwrites through the returned reference stays in force.
    static TrayApi api = TrayApi::Real();
    return api;
}

}  // namespace tray
