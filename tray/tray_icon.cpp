#include "tray_icon.h"

#include <cstring>

#include "tray_api.h"
#include "tray_state.h"

namespace {

// Both records carry the same values; fields not set here stay zero.
void FillIconRecord(NOTIFYICONDATAA& record) {
    record.cbSize = sizeof(NOTIFYICONDATAA);
    record.hWnd = trayWindow;
    record.uID = tray::kIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = tray::kCallbackMessage;
    const WORD icon = filterEnabled ? tray::kEnabledIconResource : tray::kDisabledIconResource;
    record.hIcon = static_cast<HICON>(tray::Api().LoadImageA(trayInstance, MAKEINTRESOURCEA(icon), IMAGE_ICON,
                                                             0, 0, LR_DEFAULTCOLOR));
    const char* tip = filterEnabled ? "UWF Filter enabled" : "UWF Filter disabled";
    std::strncpy(record.szTip, tip, sizeof(record.szTip) - 1);
    record.szTip[sizeof(record.szTip) - 1] = '\0';
}

}  // namespace

// The shell keeps its own copy of the icon it shows, so each loaded icon is ours to destroy once
// it has been handed over; otherwise every refused retry would leak two icon handles.
void AddTrayIcon() {
    const HICON previous = trayIconData.hIcon;
    FillIconRecord(trayIconData);
    tray::Api().Shell_NotifyIconA(NIM_ADD, &trayIconData);
    if (previous != nullptr) tray::Api().DestroyIcon(previous);
}

void RetryTrayIcon() {
    NOTIFYICONDATAA record;
    std::memset(&record, 0, sizeof(record));
    FillIconRecord(record);
    const BOOL accepted = tray::Api().Shell_NotifyIconA(NIM_MODIFY, &record);
    if (record.hIcon != nullptr) tray::Api().DestroyIcon(record.hIcon);
    if (accepted) {
        tray::Api().KillTimer(trayWindow, tray::kTimerId);
    } else {
        AddTrayIcon();
    }
}
