#pragma once
// A scripted stand-in for the tray program's seam: every call is logged as one line with the
// arguments that matter, and its answer comes from the script. Installing it also clears the
// program's globals, so each test starts as the process does.
#include <windows.h>
#include <shellapi.h>

#include <deque>
#include <string>
#include <vector>

#include "tray_api.h"

namespace fake_tray {

// Values the fake window functions hand out; never real handles.
extern const HWND kWindow;
extern const HMENU kMenu;
extern const HINSTANCE kInstance;
HICON FakeIcon(WORD resource);  // what LoadImageA answers for a resource id

struct Script {
    HWND createdWindow = kWindow;
    std::deque<MSG> messages;         // GetMessageA hands these out, then answers endResult
    BOOL endResult = FALSE;           // FALSE for WM_QUIT, -1 for an error
    std::deque<BOOL> notifyResults;   // answers of Shell_NotifyIconA in turn; TRUE once empty
    BOOL cursorResult = TRUE;
    POINT cursor = {300, 400};
    DWORD messagePos = 0;
    HMENU menu = kMenu;
    HRESULT folderResult = S_OK;
    std::wstring folder = L"C:\\Program Files";
    LRESULT defaultResult = 0;
};

struct Recorded {
    std::vector<std::string> log;
    std::vector<NOTIFYICONDATAA> records;  // copies of what each Shell_NotifyIconA was given
    WNDCLASSA windowClass = {};
    std::string launchPath;
    std::string menuText;
    PWSTR folderHanded = nullptr;          // what SHGetKnownFolderPath gave out
    PWSTR folderFreed = nullptr;
};

extern Script script;
extern Recorded recorded;

// Puts the fakes into tray::Api() and resets script, record and the program's globals.
void Install();
// Install(), then the window and instance set as the program's start leaves them.
void InstallStarted();
// Puts the real functions back.
void Uninstall();

// The log without arguments, for checks of order alone.
std::vector<std::string> CallNames();

}  // namespace fake_tray
