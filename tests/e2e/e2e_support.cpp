/*
 * Gives end-to-end tests a controlled machine: registry access confined to the 64-bit view of
 * HKEY_LOCAL_MACHINE, guards that save registry state when made and put it back when destroyed, an
 * INI state file, the program started as a child and polling searches over its windows. A test
 * normally holds a GalvaneKeyGuard, a CurrentBuildOverride and a FilterStateFile through
 * GalvaneTest, starts a GalvaneProcess with the state file's path, and then finds windows with
 * WaitForWindow, which needs that process's id and handle. Most waits poll in 20 ms steps on the
 * child's process handle, so they end as soon as the program exits.
 */
#include "e2e_support.h"

#include <cstdio>
#include <cwchar>
#include <functional>

#include "window_probe.h"

namespace e2e {

namespace {

// Keys under HKEY_LOCAL_MACHINE. The second is the parent of the third, and GalvaneKeyGuard
// removes it only when it was absent before the test.
const wchar_t kCurrentVersion[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const wchar_t kBrenmoor[] = L"SOFTWARE\\Brenmoor";
const wchar_t kGalvaneKey[] = L"SOFTWARE\\Brenmoor\\Galvane";

// A path in the temp folder, `stem`-<process id>-<count>`extension`: no other test file, of
// this process or another, takes it.
std::wstring UniqueTempPath(const wchar_t* stem, const wchar_t* extension) {
    // Shared by all calls; InterlockedIncrement keeps the numbers distinct across threads.
    // Example: stem "simfilter", process 4242, third call and ".ini" give simfilter-4242-3.ini in
    // the temp folder.
    static LONG counter = 0;
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t name[64];
    swprintf(name, 64, L"%ls-%lu-%ld%ls", stem, GetCurrentProcessId(), InterlockedIncrement(&counter),
             extension);
    return std::wstring(folder) + name;
}

// Maps each byte to the code point of the same value, with no code-page conversion. The unsigned
// char step keeps bytes above 127 from turning into negative values.
std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return wide;
}

HKEY OpenKey(const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    // KEY_WOW64_64KEY is added to every open, so each read goes to the 64-bit view whatever this
    // binary's bitness; any failure, a missing key included, gives null.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

}  // namespace

std::wstring GalvanePath() {
    // The build passes a Unix path; Wine maps the Unix root to drive Z:.
    std::wstring path = Widen(GALVANE_EXE);
    // Example: /build/galvane.exe becomes Z:\build\galvane.exe; a path that does not start with /
    // only has its slashes turned.
    if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

// ---- Registry ----

std::optional<RegistryValue> ReadValue(const wchar_t* keyPath, const wchar_t* name) {
    HKEY key = OpenKey(keyPath, KEY_READ);
    if (key == nullptr) return std::nullopt;
    RegistryValue value;
    DWORD size = 0;
    // The first query has no buffer and reports only the type and size; the second fills a buffer
    // of that size and writes back the size it really used, which the buffer is trimmed to.
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(size);
        // A zero-length value is queried with a null buffer; the status stays success and the data
        // stays empty.
        status = RegQueryValueExW(key, name, nullptr, &value.type, value.data.empty() ? nullptr : value.data.data(), &size);
        value.data.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::optional<DWORD> ReadDword(const wchar_t* keyPath, const wchar_t* name) {
    const std::optional<RegistryValue> value = ReadValue(keyPath, name);
    // Anything but a four-byte REG_DWORD counts as absent, so a string "7" stored under the name
    // gives nothing rather than a number.
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return std::nullopt;
    DWORD number = 0;
    // Copied rather than cast, since the byte buffer need not be aligned for a DWORD.
    memcpy(&number, value->data.data(), sizeof number);
    return number;
}

bool KeyExists(const wchar_t* keyPath) {
    HKEY key = OpenKey(keyPath, KEY_READ);
    if (key == nullptr) return false;
    RegCloseKey(key);
    return true;
}

bool WriteValue(const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // RegCreateKeyExW opens the key or creates it together with any missing parents, always in the
    // 64-bit view.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LSTATUS status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool WriteDword(const wchar_t* keyPath, const wchar_t* name, DWORD value) {
    return WriteValue(keyPath, name, REG_DWORD, &value, sizeof value);
}

bool WriteString(const wchar_t* keyPath, const wchar_t* name, const std::wstring& text) {
    // The size counts the terminating null as well: "22631" is 6 wide characters, 12 bytes.
    return WriteValue(keyPath, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

bool DeleteTree(const wchar_t* keyPath) {
    // A key that cannot be opened counts as already gone and gives true. RegDeleteTreeW with no
    // subkey name empties the key, and the key itself is then deleted; only that last step decides
    // the result.
    HKEY key = OpenKey(keyPath, KEY_ALL_ACCESS);
    if (key == nullptr) return true;
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    return RegDeleteKeyExW(HKEY_LOCAL_MACHINE, keyPath, KEY_WOW64_64KEY, 0) == ERROR_SUCCESS;
}

// The old value and its type are read before the first Set, so the destructor can put back exactly
// what was there.
CurrentBuildOverride::CurrentBuildOverride(const std::wstring& build) : saved_(ReadValue(kCurrentVersion, L"CurrentBuild")) {
    Set(build);
}

CurrentBuildOverride::~CurrentBuildOverride() {
    if (saved_) {
        // Written back with the saved type and bytes, so a value that was not REG_SZ returns as it
        // was.
        WriteValue(kCurrentVersion, L"CurrentBuild", saved_->type, saved_->data.data(),
                   static_cast<DWORD>(saved_->data.size()));
    } else {
        HKEY key = OpenKey(kCurrentVersion, KEY_SET_VALUE);
        if (key != nullptr) {
            RegDeleteValueW(key, L"CurrentBuild");
            RegCloseKey(key);
        }
    }
}

void CurrentBuildOverride::Set(const std::wstring& build) {
    // EXPECT records a failure but lets the test go on.
    EXPECT_TRUE(WriteString(kCurrentVersion, L"CurrentBuild", build)) << "could not set CurrentBuild";
}

// Both existence flags are taken before anything is deleted, since the deletion below changes
// them.
GalvaneKeyGuard::GalvaneKeyGuard() : parentExisted_(KeyExists(kBrenmoor)), keyExisted_(KeyExists(kGalvaneKey)) {
    if (keyExisted_) {
        HKEY key = OpenKey(kGalvaneKey, KEY_READ);
        if (key != nullptr) {
            for (DWORD index = 0;; ++index) {
                wchar_t name[256];
                DWORD nameLength = 256;
                DWORD size = 0;
                RegistryValue value;
                // Enumeration by index ends at the first failure, which past the last value is
                // ERROR_NO_MORE_ITEMS.
                if (RegEnumValueW(key, index, name, &nameLength, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS) {
                    break;
                }
                value.data.resize(size);
                // nameLength is both input and output: the first call left it at the name's
                // length, so it is reset to the buffer's capacity before the second read.
                nameLength = 256;
                RegEnumValueW(key, index, name, &nameLength, nullptr, &value.type,
                              value.data.empty() ? nullptr : value.data.data(), &size);
                // The returned length excludes the terminating null, so the string holds just the
                // name.
                values_.emplace_back(std::wstring(name, nameLength), value);
            }
            RegCloseKey(key);
        }
    }
    // Runs after the copy, so the test starts with no key at all.
    EXPECT_TRUE(DeleteTree(kGalvaneKey)) << "could not remove the Galvane key";
}

// Removes whatever the test left. If the key existed it is recreated with each saved value; if it
// did not and the parent was absent too, the parent goes as well, since writing under the key
// would have created it.
GalvaneKeyGuard::~GalvaneKeyGuard() {
    DeleteTree(kGalvaneKey);
    if (keyExisted_) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kGalvaneKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            for (const auto& [name, value] : values_) {
                RegSetValueExW(key, name.c_str(), 0, value.type, value.data.empty() ? nullptr : value.data.data(),
                               static_cast<DWORD>(value.data.size()));
            }
            RegCloseKey(key);
        }
    } else if (!parentExisted_) {
        DeleteTree(kBrenmoor);
    }
}

// ---- State file ----

FilterStateFile::FilterStateFile(const std::vector<std::pair<std::wstring, std::wstring>>& keys) {
    // Any old file of that name is deleted first, so the profile writes start from nothing.
    path_ = UniqueTempPath(L"simfilter", L".ini");
    DeleteFileW(path_.c_str());
    // An empty section still makes the file, so the program reads this file and not the default.
    WritePrivateProfileStringW(L"filter", nullptr, nullptr, path_.c_str());
    // Keys passed in are written after this, so a test can replace the default "1" for objects.
    WritePrivateProfileStringW(L"filter", L"objects", L"1", path_.c_str());
    for (const auto& [key, value] : keys) Set(key.c_str(), value);
}

FilterStateFile::~FilterStateFile() { DeleteFileW(path_.c_str()); }

void FilterStateFile::Set(const wchar_t* key, const std::wstring& value) {
    EXPECT_TRUE(WritePrivateProfileStringW(L"filter", key, value.c_str(), path_.c_str()));
}

std::wstring FilterStateFile::Read(const wchar_t* key) const {
    wchar_t value[256];
    // A missing key or file gives the empty default; longer values come back cut to 255 characters
    // to fit the buffer.
    GetPrivateProfileStringW(L"filter", key, L"", value, 256, path_.c_str());
    return value;
}

// ---- Child process ----

GalvaneProcess::GalvaneProcess(const std::wstring& statePath, const std::wstring& arguments) {
    outputPath_ = UniqueTempPath(L"galvane-stderr", L".txt");

    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    // The handle is made inheritable so the child can get it as standard output and error. The
    // share flags let ErrorOutput read the file and the destructor delete it while the child still
    // holds it.
    HANDLE output = CreateFileW(outputPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "could not create the output file";
        return;
    }
    // Standard input is the null device, so a read of it sees end of file at once; if opening
    // fails, INVALID_HANDLE_VALUE is passed on as is.
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);

    // The environment of the test, with SIMFILTER_STATE replaced by the test's own.
    std::wstring environment;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a run of NAME=value strings, each ending in a null, closed by an empty one.
        // Each entry is copied except SIMFILTER_STATE, matched without regard to case on 16
        // characters (the name and "="); the test's own entry and the closing null follow.
        for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
            if (_wcsnicmp(entry, L"SIMFILTER_STATE=", 16) == 0) continue;
            environment.append(entry).push_back(L'\0');
        }
        FreeEnvironmentStringsW(block);
    }
    if (!statePath.empty()) environment.append(L"SIMFILTER_STATE=" + statePath).push_back(L'\0');
    environment.push_back(L'\0');

    const std::wstring program = GalvanePath();
    // Quoting keeps a path with spaces as one argument. The command line goes in as a writable
    // buffer because CreateProcessW may change it.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION info{};
    // Handle inheritance must be on for the child to receive the output and input handles;
    // CREATE_UNICODE_ENVIRONMENT is needed because the block is made of wide characters.
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       environment.data(), nullptr, &startup, &info)) {
        process_ = info.hProcess;
        id_ = info.dwProcessId;
        // Nothing uses the main thread's handle, so it is closed at once.
        CloseHandle(info.hThread);
    } else {
        ADD_FAILURE() << "could not start Galvane (" << GetLastError() << ")";
    }
    // The child holds its own inherited copies, so the parent's handles are closed whether or not
    // the start succeeded.
    CloseHandle(output);
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
}

GalvaneProcess::~GalvaneProcess() {
    if (process_ != nullptr) {
        // A program still running is ended with exit code 1 and waited for up to 5 seconds before
        // its handle is closed.
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    if (!outputPath_.empty()) DeleteFileW(outputPath_.c_str());
}

std::optional<DWORD> GalvaneProcess::WaitForExit(DWORD timeoutMs) {
    // Nothing when the program was never started, did not end in time or its exit code cannot be
    // read; after a timeout it keeps running until the destructor ends it.
    if (process_ == nullptr || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

std::string GalvaneProcess::ErrorOutput() const {
    std::string text;
    // Opened afresh on each call with sharing that lets the child keep writing, so it can be read
    // while the program runs; reading stops at the first empty or failed read.
    HANDLE file = CreateFileW(outputPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// ---- Windows ----

namespace {

// The filter and the result for MatchWindow; a null class or title matches any window.
struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows of other processes and hidden windows are skipped; returning FALSE below stops
    // EnumWindows at the first match.
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    if (search->className != nullptr && ClassName(window) != search->className) return TRUE;
    if (search->title != nullptr && window_probe::TextOf(window) != search->title) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND WaitForWindow(const GalvaneProcess& process, const wchar_t* className, const wchar_t* title, DWORD timeoutMs) {
    // A program that never started gives null at once. Each pass enumerates all top-level windows
    // again, so a window shown later is still found; with the default 20000 ms there are at most
    // about a thousand passes.
    if (!process.started()) return nullptr;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        WindowSearch search{process.id(), className, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        // Another process's window has no event to wait for; the short wait on the process
        // ends the search at once when the program ends instead.
        if (WaitForSingleObject(process.process(), 20) == WAIT_OBJECT_0) return nullptr;
        if (GetTickCount64() >= deadline) return nullptr;
    }
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // A hidden window counts as gone, as does a destroyed one. If its process can no longer be
    // opened, the answer is simply whether the window still exists.
    while (IsWindow(window) && IsWindowVisible(window)) {
        if (GetTickCount64() >= deadline) return false;
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
        if (process == nullptr) return !IsWindow(window);
        WaitForSingleObject(process, 20);
        CloseHandle(process);
    }
    return true;
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = {};
    // A failed lookup leaves the zeroed buffer, so an invalid handle gives an empty name.
    GetClassNameW(window, name, 256);
    return name;
}

namespace {

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    auto* buttons = reinterpret_cast<std::vector<ButtonInfo>*>(param);
    // Only visible windows of the standard Button class, compared without regard to case; the list
    // keeps the enumeration order.
    if (_wcsicmp(ClassName(child).c_str(), L"Button") == 0 && IsWindowVisible(child)) {
        buttons->push_back(ButtonInfo{GetDlgCtrlID(child), window_probe::TextOf(child)});
    }
    return TRUE;
}

}  // namespace

std::vector<ButtonInfo> Buttons(HWND dialog) {
    std::vector<ButtonInfo> buttons;
    EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

std::wstring MessageBoxText(HWND box) {
    HWND text = GetDlgItem(box, 0xFFFF);
    return text != nullptr ? window_probe::TextOf(text) : std::wstring();
}

void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // The dialog gets the notification that a click on the button would send it; the button itself
    // sees no press, and posting returns without waiting for the handler.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

namespace {

// Another process's foreground and focus have no event to wait for: this polls, and the short wait
// on the process ends the poll at once when the program ends. False when the time runs out or the
// program ends first.
bool PollUntil(const GalvaneProcess& galvane, DWORD timeoutMs, const std::function<bool()>& done) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (done()) return true;
        if (WaitForSingleObject(galvane.process(), 20) == WAIT_OBJECT_0) return false;
        if (GetTickCount64() >= deadline) return false;
    }
}

// The keyboard focus of a thread of another process, or null.
HWND FocusOf(DWORD thread, HWND* active = nullptr) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // GetGUIThreadInfo reports the active and focus windows of another process's thread, which
    // GetFocus cannot; the result is null when the call fails.
    if (!GetGUIThreadInfo(thread, &info)) return nullptr;
    if (active) *active = info.hwndActive;
    return info.hwndFocus;
}

}  // namespace

// Coming back to the front restores the focus the dialog had.
bool BringToFrontForKeys(const GalvaneProcess& galvane, HWND dialog, DWORD timeoutMs) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    // Each poll either asks for the foreground and reports not done, or, once the dialog is in
    // front, checks that it is its thread's active window with the focus inside it. A refused
    // SetForegroundWindow is simply asked for again on the next poll.
    return PollUntil(galvane, timeoutMs, [&] {
        if (GetForegroundWindow() != dialog) {
            SetForegroundWindow(dialog);
            return false;
        }
        HWND active = nullptr;
        HWND focus = FocusOf(thread, &active);
        return active == dialog && IsChild(dialog, focus);
    });
}

bool WaitForFocus(const GalvaneProcess& galvane, HWND control, DWORD timeoutMs) {
    const DWORD thread = GetWindowThreadProcessId(control, nullptr);
    return PollUntil(galvane, timeoutMs, [&] { return FocusOf(thread) == control; });
}

UINT PressKey(WORD key) {
    INPUT inputs[2]{};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        // Both events carry the virtual key and its scan code, and the second is the release;
        // SendInput returns how many of them it inserted.
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    }
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    return SendInput(2, inputs, sizeof(INPUT));
}

void RealClick(HWND window) {
    // The window is made topmost without being moved, sized or activated, and this function does
    // not undo that.
    SetWindowPos(GetAncestor(window, GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(window, &r);
    // Each event carries its own position, so a pointer moved by another test in between does not
    // send the click elsewhere.
    const LONG x = ((r.left + r.right) / 2) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    const LONG y = ((r.top + r.bottom) / 2) * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    INPUT input[3] = {};
    const DWORD flags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        input[i].type = INPUT_MOUSE;
        input[i].mi.dx = x;
        input[i].mi.dy = y;
        // MOUSEEVENTF_MOVE is on all three events, so the press and the release each put the
        // pointer back on the centre first.
        input[i].mi.dwFlags = flags[i] | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    SendInput(3, input, sizeof(INPUT));
}

}  // namespace e2e
