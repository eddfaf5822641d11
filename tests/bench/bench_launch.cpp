// Times one start of a program: from process creation until a visible top-level window with the
// given title belongs to it. Prints the milliseconds, then closes that window and waits for the
// program to end. With --hold it closes the window only once a line (or the end) arrives on its
// standard input, so a script can look at the window first.
// Usage: bench_launch <program.exe> <window title> [--hold]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// winerror.h of MinGW-w64 lacks it.
constexpr DWORD kElevationRequired = 740;

struct Search {
    DWORD processId;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != search->processId || !IsWindowVisible(hwnd)) return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    if (std::wcscmp(text, search->title) != 0) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// A program whose manifest asks for elevation can't be started with CreateProcess by a caller
// without it; the shell's "runas" starts it the way a user would.
HANDLE Start(const wchar_t* program) {
    std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &si, &pi)) {
        CloseHandle(pi.hThread);
        return pi.hProcess;
    }
    if (GetLastError() != kElevationRequired) return nullptr;
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOCLOSEPROCESS;
    sei.lpVerb = L"runas";
    sei.lpFile = program;
    sei.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&sei) ? sei.hProcess : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool hold = argc == 4 && std::wcscmp(argv[3], L"--hold") == 0;
    if (argc != 3 && !hold) {
        std::fwprintf(stderr, L"usage: bench_launch <program.exe> <window title> [--hold]\n");
        return 2;
    }
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);

    HANDLE process = Start(argv[1]);
    if (!process) {
        std::fwprintf(stderr, L"could not start %ls (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    // The window appears in another process, which sends us no event: look for it every
    // millisecond, which is well below the times measured.
    Search search{GetProcessId(process), argv[2], nullptr};
    while (!search.found) {
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) break;
        if (WaitForSingleObject(process, 1) == WAIT_OBJECT_0) {
            std::fwprintf(stderr, L"%ls ended before showing \"%ls\"\n", argv[1], argv[2]);
            CloseHandle(process);
            return 1;
        }
    }
    QueryPerformanceCounter(&now);
    double ms = 1000.0 * double(now.QuadPart - begin.QuadPart) / double(frequency.QuadPart);
    std::printf("%.1f\n", ms);
    std::fflush(stdout);
    if (hold) {
        char line[16];
        std::fgets(line, sizeof line, stdin);
    }

    PostMessageW(search.found, WM_CLOSE, 0, 0);
    int rc = 0;
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"%ls did not end after its window was closed\n", argv[1]);
        TerminateProcess(process, 1);
        rc = 1;
    }
    CloseHandle(process);
    return rc;
}
