// Stand-in for uwfmgr.exe. It records each command line, updates the simulated filter's next
// state for "filter enable" and "filter disable", and behaves as its script says.
//
// Environment:
//   UWFMGR_DOUBLE_LOG     file that gets each run's command line appended as one UTF-8 line
//   UWFMGR_DOUBLE_SCRIPT  INI file with the section [run] (all keys optional):
//     exit=<n>            exit code (default 0 for the filter commands, 87 for anything else)
//     text=<s>            written to stdout as UTF-16LE, repeated `repeat` times (default 1)
//     after_zero=<s>      written after one zero unit that follows the text
//     odd=1               one more byte after everything else
//     hang=1              keep running (and so keep stdout open) until released
//     heir=1              start a copy that inherits stdout and outlives this run until released
//     release_event=<s>   named event that ends a hang or an heir; both end anyway after
//     hold_ms=<n>         (default 60000), so nothing is left behind for long
//     started_event=<s>   named event set once the command line is recorded
//   SIMFILTER_STATE       the simulated filter's state file (default C:\simulated-filter.ini)
// Without a script it writes a short line of text and exits with the code above.
#include <windows.h>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(name, value, ARRAYSIZE(value));
    return n > 0 && n < ARRAYSIZE(value) ? std::wstring(value, n) : std::wstring();
}

struct Script {
    std::wstring path;

    bool present() const { return !path.empty(); }
    std::wstring text(const wchar_t* key, const wchar_t* fallback = L"") const {
        std::vector<wchar_t> value(32768);
        const DWORD n = GetPrivateProfileStringW(L"run", key, fallback, value.data(),
                                                 static_cast<DWORD>(value.size()), path.c_str());
        return std::wstring(value.data(), n);
    }
    UINT number(const wchar_t* key, UINT fallback) const {
        const std::wstring value = text(key);
        return value.empty() ? fallback : static_cast<UINT>(std::wcstoul(value.c_str(), nullptr, 10));
    }
};

void AppendToLog(const std::wstring& logPath, const wchar_t* commandLine) {
    if (logPath.empty()) return;
    HANDLE log = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    const int size = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string line(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, line.data(), size, nullptr, nullptr);
    line += '\n';
    DWORD written = 0;
    WriteFile(log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(log);
}

void WriteBytes(const void* data, size_t size) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(out, bytes, static_cast<DWORD>(size), &written, nullptr)) return;
        bytes += written;
        size -= written;
    }
}

void WriteUtf16(const std::wstring& text) {
    WriteBytes(text.data(), text.size() * sizeof(wchar_t));
}

// Waits for the script's release event, or for the hold time when there is none.
void Hold(const Script& script) {
    const DWORD holdMs = script.number(L"hold_ms", 60000);
    const std::wstring eventName = script.text(L"release_event");
    HANDLE release = eventName.empty() ? nullptr : CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    if (release) {
        WaitForSingleObject(release, holdMs);
        CloseHandle(release);
    } else {
        Sleep(holdMs);
    }
}

// Starts a copy of this program that inherits stdout and holds it after this run has ended.
void StartHeir() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --heir";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_OUTPUT_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

// Tells a test that waits for the run that it is under way.
void SignalStarted(const std::wstring& eventName) {
    if (eventName.empty()) return;
    HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    if (!started) return;
    SetEvent(started);
    CloseHandle(started);
}

void SetNextState(const wchar_t* next) {
    std::wstring stateFile = Env(L"SIMFILTER_STATE");
    if (stateFile.empty()) stateFile = L"C:\\simulated-filter.ini";
    WritePrivateProfileStringW(L"filter", L"next", next, stateFile.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const Script script{Env(L"UWFMGR_DOUBLE_SCRIPT")};
    if (argc == 2 && lstrcmpW(argv[1], L"--heir") == 0) {
        Hold(script);
        return 0;
    }

    AppendToLog(Env(L"UWFMGR_DOUBLE_LOG"), GetCommandLineW());
    if (script.present()) SignalStarted(script.text(L"started_event"));

    const wchar_t* next = nullptr;
    if (argc == 3 && lstrcmpiW(argv[1], L"filter") == 0) {
        if (lstrcmpiW(argv[2], L"enable") == 0) next = L"1";
        if (lstrcmpiW(argv[2], L"disable") == 0) next = L"0";
    }
    const UINT exitCode = script.number(L"exit", next ? 0 : ERROR_INVALID_PARAMETER);

    if (!script.present()) {
        WriteUtf16(next ? L"uwfmgr stand-in: next state recorded.\r\n" : L"uwfmgr stand-in: unknown command.\r\n");
    } else {
        const std::wstring text = script.text(L"text");
        for (UINT i = script.number(L"repeat", 1); i > 0; --i) WriteUtf16(text);
        const std::wstring afterZero = script.text(L"after_zero");
        if (!afterZero.empty()) WriteUtf16(std::wstring(1, L'\0') + afterZero);
        if (script.number(L"odd", 0)) WriteBytes("A", 1);
    }

    // A failed run leaves the configuration as it was.
    if (next && (exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED)) SetNextState(next);

    if (script.present() && script.number(L"heir", 0)) StartHeir();
    if (script.present() && script.number(L"hang", 0)) Hold(script);
    return static_cast<int>(exitCode);
}
