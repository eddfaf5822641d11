#include "window_proc.h"

#include "context_menu.h"
#include "launch_settings.h"
#include "tray_api.h"
#include "tray_icon.h"
#include "tray_state.h"

LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        tray::Api().Shell_NotifyIconA(NIM_DELETE, &trayIconData);
        tray::Api().PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == tray::kSettingsCommand) LaunchSettings();
        return 0;
    case WM_TIMER:
        RetryTrayIcon();
        return 0;
    case tray::kCallbackMessage:
        // Version-0 callbacks carry the mouse message in lParam; only a button release opens
        // the menu, and the whole value is compared so no stray high bits pass for one.
        if (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP) ShowContextMenu(window);
        return 0;
    default:
        return tray::Api().DefWindowProcA(window, message, wParam, lParam);
    }
}
