#include "responsive_wait.h"
#include "settings_api.h"
#include <utility>

namespace {

// What a user does to a window: keys, the mouse inside and outside the client area, touch and pen,
// and the window commands that the close box, the system menu or the taskbar post.
const std::pair<UINT, UINT> kUserInput[] = {
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {0x0240, 0x0257},  // WM_TOUCH and the pointer messages
    {WM_SYSCOMMAND, WM_SYSCOMMAND},
    {WM_CLOSE, WM_CLOSE},
};

HCURSOR WaitCursor() {
    return LoadCursorW(nullptr, IDC_WAIT);
}

bool InRange(UINT message, UINT first, UINT last) {
    return message >= first && message <= last;
}

bool IsUserInput(UINT message) {
    for (const auto& [first, last] : kUserInput) {
        if (InRange(message, first, last)) return true;
    }
    return false;
}

bool IsMouse(UINT message) {
    return InRange(message, WM_MOUSEFIRST, WM_MOUSELAST) || InRange(message, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK);
}

// A quit taken from the queue while the thread is busy, put back for the main loop once the
// taking is over: put back at once, it would be the next message taken again. PeekMessage returns
// a quit whatever its filter, so even a drain of input alone can take one.
class KeptQuit {
public:
    KeptQuit() = default;
    ~KeptQuit() {
        if (kept_) PostQuitMessage(code_);
    }
    KeptQuit(const KeptQuit&) = delete;
    KeptQuit& operator=(const KeptQuit&) = delete;

    // True when `msg` is a quit, which is then kept.
    bool Keep(const MSG& msg) {
        if (msg.message != WM_QUIT) return false;
        kept_ = true;
        code_ = static_cast<int>(msg.wParam);
        return true;
    }

private:
    bool kept_ = false;
    int code_ = 0;
};

// Dispatches what is queued, but for user input and a quit.
void DispatchAllButInput(KeptQuit& quit) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (quit.Keep(msg)) continue;
        if (IsUserInput(msg.message)) {
            // Taking a mouse message from the queue has already let the window under the pointer
            // set its own cursor.
            if (IsMouse(msg.message)) SetCursor(WaitCursor());
            continue;
        }
        DispatchMessageW(&msg);
    }
}

}  // namespace

BusyScope::BusyScope() : previous_(SetCursor(WaitCursor())) {}

BusyScope::~BusyScope() {
    KeptQuit quit;
    MSG msg;
    for (const auto& [first, last] : kUserInput) {
        while (PeekMessageW(&msg, nullptr, first, last, PM_REMOVE)) quit.Keep(msg);
    }
    SetCursor(previous_);
}

DWORD WaitAnswering(HANDLE object, DWORD limitMs) {
    const ULONGLONG start = GetTickCount64();
    DWORD remaining = limitMs;
    KeptQuit quit;
    for (;;) {
        // Messages already queued wake the wait too, so none waits for the next one to come.
        const DWORD result =
            Api().MsgWaitForMultipleObjectsEx(1, &object, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (result != WAIT_OBJECT_0 + 1) return result;
        // The object is checked before the queue, so messages at the limit mean it is not signalled.
        if (remaining == 0) return WAIT_TIMEOUT;
        DispatchAllButInput(quit);
        if (limitMs != INFINITE) {
            const ULONGLONG elapsed = GetTickCount64() - start;
            remaining = elapsed >= limitMs ? 0 : static_cast<DWORD>(limitMs - elapsed);
        }
    }
}
