// The main loop and the count of visible dialogs that ends it.
#include "native.h"

namespace iup {
namespace {

int g_visibleDialogs = 0;
bool g_quiet = false;  // while IUP closes, hiding dialogs must not leave a quit behind

}  // namespace

void DialogBecameVisible() {
    ++g_visibleDialogs;
}

void DialogBecameHidden(bool modal) {
    if (g_visibleDialogs > 0) --g_visibleDialogs;
    // A modal dialog ends only its own popup loop.
    if (g_visibleDialogs == 0 && !modal && !g_quiet) PostQuitMessage(0);
}

void ResetVisibleDialogs() {
    g_visibleDialogs = 0;
}

void SetQuietHiding(bool quiet) {
    g_quiet = quiet;
}

}  // namespace iup

extern "C" int IupMainLoop(void) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return IUP_NOERROR;
}
