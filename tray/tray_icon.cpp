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

void AddTrayIcon() {
    FillIconRecord(trayIconData);
    tray::Api().Shell_NotifyIconA(NIM_ADD, &trayIconData);
}

void RetryTrayIcon() {
    NOTIFYICONDATAA record;
    std::memset(&record, 0, sizeof(record));
    FillIconRecord(record);
    if (tray::Api().Shell_NotifyIconA(NIM_MODIFY, &record)) {
        tray::Api().KillTimer(trayWindow, tray::kTimerId);
    } else {
        AddTrayIcon();
    }
}
