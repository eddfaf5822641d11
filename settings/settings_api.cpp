/*
 * Fills the seam with the system's own functions and keeps one process-wide instance that every
 * caller shares. A test that replaces an entry through Api() therefore changes what all later
 * calls reach.
 */
#include "settings_api.h"

SettingsApi SettingsApi::Real() {
    SettingsApi api{};
    api.RegOpenKeyExW = ::RegOpenKeyExW;
    api.RegCreateKeyExW = ::RegCreateKeyExW;
    api.RegQueryValueExW = ::RegQueryValueExW;
    api.RegSetValueExW = ::RegSetValueExW;
    api.RegCloseKey = ::RegCloseKey;
    api.com = platform::ComApi::Real();
    api.CreatePipe = ::CreatePipe;
    api.SetHandleInformation = ::SetHandleInformation;
    api.CreateProcessA = ::CreateProcessA;
    api.ReadFile = ::ReadFile;
    api.MsgWaitForMultipleObjectsEx = ::MsgWaitForMultipleObjectsEx;
    api.GetExitCodeProcess = ::GetExitCodeProcess;
    api.CloseHandle = ::CloseHandle;
    api.GetCurrentProcess = ::GetCurrentProcess;
    api.OpenProcessToken = ::OpenProcessToken;
    api.LookupPrivilegeValueW = ::LookupPrivilegeValueW;
    api.AdjustTokenPrivileges = ::AdjustTokenPrivileges;
    api.ExitWindowsEx = ::ExitWindowsEx;
    return api;
}

SettingsApi& Api() {
    // Built from Real() on the first call only; later changes through the returned reference last
    // for the rest of the program.
    static SettingsApi api = SettingsApi::Real();
    return api;
}
