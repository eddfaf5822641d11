// Stands in for the installed settings program in the end-to-end test: records where it was
// started from and with which arguments, then tells the waiting test that it ran.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    wchar_t recordPath[MAX_PATH];
    wchar_t eventName[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"TRAY_E2E_RECORD", recordPath, MAX_PATH)) return 1;
    if (!::GetEnvironmentVariableW(L"TRAY_E2E_EVENT", eventName, MAX_PATH)) return 1;

    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // One line each: the process id (so the test can wait for the exit), the program's path,
    // and the command line as given.
    const std::wstring record = std::to_wstring(::GetCurrentProcessId()) + L"\n" + std::wstring(self, length) + L"\n" +
                                ::GetCommandLineW();
    HANDLE file = ::CreateFileW(recordPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    ::WriteFile(file, record.data(), static_cast<DWORD>(record.size() * sizeof(wchar_t)), &written, nullptr);
    ::CloseHandle(file);

    HANDLE ran = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName);
    if (ran == nullptr) return 1;
    ::SetEvent(ran);
    ::CloseHandle(ran);
    return 0;
}
