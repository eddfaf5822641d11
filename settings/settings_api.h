#pragma once
// The settings program's one seam: every registry, COM/WMI, process, token and restart call goes
// through here. The program uses the real functions; a test swaps in its own to script results,
// fail a chosen step and count calls and releases.
#include <windows.h>
#include "wmi_filter_query.h"
#include "unique_handle.h"

struct SettingsApi {
    // Registry
    decltype(&::RegOpenKeyExW) RegOpenKeyExW;
    decltype(&::RegCreateKeyExW) RegCreateKeyExW;
    decltype(&::RegQueryValueExW) RegQueryValueExW;
    decltype(&::RegSetValueExW) RegSetValueExW;
    decltype(&::RegCloseKey) RegCloseKey;

    // COM and WMI
    platform::ComApi com;

    // The filter tool's process and its output pipe
    decltype(&::CreatePipe) CreatePipe;
    decltype(&::SetHandleInformation) SetHandleInformation;
    decltype(&::CreateProcessA) CreateProcessA;
    decltype(&::ReadFile) ReadFile;
    decltype(&::MsgWaitForMultipleObjectsEx) MsgWaitForMultipleObjectsEx;
    decltype(&::GetExitCodeProcess) GetExitCodeProcess;
    decltype(&::CloseHandle) CloseHandle;

    // Token and restart
    decltype(&::GetCurrentProcess) GetCurrentProcess;
    decltype(&::OpenProcessToken) OpenProcessToken;
    decltype(&::LookupPrivilegeValueW) LookupPrivilegeValueW;
    decltype(&::AdjustTokenPrivileges) AdjustTokenPrivileges;
    decltype(&::ExitWindowsEx) ExitWindowsEx;

    static SettingsApi Real();
};

// The calls in use: the real ones unless a test has replaced some.
SettingsApi& Api();

// Owners that release through the seam, so tests can count what was closed.
struct SeamHandleTraits {
    static HANDLE empty() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { Api().CloseHandle(h); }
};
struct SeamKeyTraits {
    static HKEY empty() noexcept { return nullptr; }
    static void close(HKEY k) noexcept { Api().RegCloseKey(k); }
};
using unique_handle = platform::unique_resource<HANDLE, SeamHandleTraits>;
using unique_hkey = platform::unique_resource<HKEY, SeamKeyTraits>;
