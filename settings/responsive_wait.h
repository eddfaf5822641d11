#pragma once
// Waiting for uwfmgr.exe without freezing the dialog. While a save waits, the thread's windows go
// on painting and answering the messages sent to them, but the user's keyboard, mouse and touch
// input and window commands (the close box, Alt+F4) are dropped: a click on Exit or a second click
// on a save button must not run a callback inside the save that is still going on. What other
// programs send or post still arrives; the dialog's callbacks refuse to act on it (IdleInstanceOf).
#include <windows.h>

// Shows the wait cursor while it lives. When it ends, input still queued from the busy time is
// dropped, a quit among it is kept for the main loop, and the cursor is given back.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    HCURSOR previous_;
};

// Waits for `object` like WaitForSingleObject (WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED with the
// last error set), dispatching this thread's other messages meanwhile and dropping user input. A quit
// that comes meanwhile does not end the wait: it is kept, and put back for the main loop at the end.
DWORD WaitAnswering(HANDLE object, DWORD limitMs);
