// Tessmont: shows in the notification area whether the write filter was enabled at start, and
// starts the settings program from the icon's menu.
#include <windows.h>

#include "filter_state.h"
#include "tray_api.h"
#include "tray_icon.h"
#include "tray_state.h"
#include "window_proc.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    tray::TrayApi& api = tray::Api();

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = TrayWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "TessmontApplication";
    // A failed registration shows as a failed creation below.
    api.RegisterClassA(&windowClass);

    trayWindow = api.CreateWindowExA(0, "TessmontApplication", "Tessmont Application", WS_OVERLAPPED, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (trayWindow == nullptr) return 0;
    trayInstance = instance;

    ReadFilterState();
    AddTrayIcon();
    // Ticks retry the icon until the shell takes it, even when the first add failed.
    api.SetTimer(trayWindow, tray::kTimerId, tray::kTimerPeriodMs, nullptr);

    MSG message;
    // GetMessageA gives -1 only on an error; ending there beats spinning over an unfilled message.
    while (api.GetMessageA(&message, nullptr, 0, 0) > 0) {
        api.TranslateMessage(&message);
        api.DispatchMessageA(&message);
    }

    // A WM_QUIT posted from outside ends the loop without WM_DESTROY; the icon must go either way.
    api.Shell_NotifyIconA(NIM_DELETE, &trayIconData);
    return 0;
}
