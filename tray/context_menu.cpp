#include "context_menu.h"

#include "tray_api.h"
#include "tray_state.h"

namespace {

// Where the click happened. Should the cursor position be unreadable (as on a secure desktop),
// the position of the last message taken from the queue is the best left: usually the icon's
// callback, or a move of the pointer just before it.
POINT MenuPosition() {
    POINT position{};
    if (!tray::Api().GetCursorPos(&position)) {
        const DWORD recorded = tray::Api().GetMessagePos();
        position.x = static_cast<short>(LOWORD(recorded));
        position.y = static_cast<short>(HIWORD(recorded));
    }
    return position;
}

}  // namespace

void ShowContextMenu(HWND window) {
    const POINT position = MenuPosition();
    HMENU menu = tray::Api().CreatePopupMenu();
    if (menu == nullptr) return;
    tray::Api().AppendMenuA(menu, MF_STRING, tray::kSettingsCommand, "Settings");
    // Without this the menu would not close when the user clicks elsewhere.
    tray::Api().SetForegroundWindow(window);
    tray::Api().TrackPopupMenu(menu, TPM_BOTTOMALIGN | TPM_LEFTALIGN | TPM_LEFTBUTTON, position.x, position.y, 0,
                               window, nullptr);
    tray::Api().DestroyMenu(menu);
}
