#include "fake_tray_api.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "filter_state.h"
#include "tray_state.h"

namespace fake_tray {

// Made-up handle values; the tests expect them printed by %p as 0000000000001234 and
// 0000000000005678.
const HWND kWindow = reinterpret_cast<HWND>(0x1234);
const HMENU kMenu = reinterpret_cast<HMENU>(0x5678);
const HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(0x400000);
// Offsets the resource id so each icon gets its own handle: resource 2 gives 0x70002.
HICON FakeIcon(WORD resource) { return reinterpret_cast<HICON>(static_cast<UINT_PTR>(0x70000 + resource)); }

// Shared with the tests, which set script before the code runs and read recorded afterwards.
Script script;
Recorded recorded;

namespace {

// Lets the compiler check each Log call's arguments against its format.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    // A line longer than 255 characters is cut short, not overflowed.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    recorded.log.emplace_back(line);
}

// A null text is logged and recorded as the word null rather than handed to %s.
std::string Text(const char* text) { return text == nullptr ? "null" : text; }
// Turns any handle type into a pointer %p can print.
const void* Ptr(const void* p) { return p; }

ATOM WINAPI FakeRegisterClassA(const WNDCLASSA* windowClass) {
    recorded.windowClass = *windowClass;
    Log("RegisterClassA");
    // Any nonzero atom counts as success to a caller.
    return 1;
}

HWND WINAPI FakeCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                                int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Only whether all four geometry values are CW_USEDEFAULT is logged, as "default" or "placed".
    const bool allDefault = x == CW_USEDEFAULT && y == CW_USEDEFAULT && width == CW_USEDEFAULT && height == CW_USEDEFAULT;
    Log("CreateWindowExA(%lu, %s, %s, %lu, %s, %p, %p, %p, %p)", exStyle, className, title, style,
        allDefault ? "default" : "placed", Ptr(parent), Ptr(menu), Ptr(instance), param);
    // Scripting a null createdWindow makes window creation fail.
    return script.createdWindow;
}

UINT_PTR WINAPI FakeSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc) {
    Log("SetTimer(%p, %llu, %u, %p)", Ptr(window), static_cast<unsigned long long>(id), period,
        reinterpret_cast<void*>(proc));
    // Answering with the id means the timer was set.
    return id;
}

BOOL WINAPI FakeKillTimer(HWND window, UINT_PTR id) {
    Log("KillTimer(%p, %llu)", Ptr(window), static_cast<unsigned long long>(id));
    return TRUE;
}

BOOL WINAPI FakeGetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
    Log("GetMessageA(%p, %u, %u)", Ptr(window), first, last);
    // Once the queue is empty, every further call yields WM_QUIT with endResult, so a loop that
    // stops only on FALSE or -1 ends rather than waiting forever.
    if (script.messages.empty()) {
        *message = MSG{};
        message->message = WM_QUIT;
        return script.endResult;
    }
    *message = script.messages.front();
    script.messages.pop_front();
    // A scripted WM_QUIT also returns FALSE, the same as a real queue.
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI FakeTranslateMessage(const MSG* message) {
    Log("TranslateMessage(0x%x)", message->message);
    return FALSE;
}

LRESULT WINAPI FakeDispatchMessageA(const MSG* message) {
    Log("DispatchMessageA(0x%x)", message->message);
    return 0;
}

LRESULT WINAPI FakeDefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log("DefWindowProcA(%p, 0x%x, 0x%llx, 0x%llx)", Ptr(window), message, static_cast<unsigned long long>(wParam),
        static_cast<unsigned long long>(lParam));
    // A scripted value here shows whether the procedure passes DefWindowProcA's answer back to its
    // caller.
    return script.defaultResult;
}

void WINAPI FakePostQuitMessage(int code) { Log("PostQuitMessage(%d)", code); }

HANDLE WINAPI FakeLoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    // A name given as text gets no icon; only integer resource ids are answered.
    if (!IS_INTRESOURCE(name)) {
        Log("LoadImageA(named %s)", name);
        return nullptr;
    }
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    Log("LoadImageA(%p, %u, %u, %d, %d, 0x%x)", Ptr(instance), id, type, cx, cy, flags);
    return FakeIcon(id);
}

BOOL WINAPI FakeDestroyIcon(HICON icon) {
    Log("DestroyIcon(%p)", Ptr(icon));
    return TRUE;
}

BOOL WINAPI FakeShell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
    static const char* const kNames[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
    // Indices 0 to 2 are NIM_ADD, NIM_MODIFY and NIM_DELETE, and any other message is logged as
    // "other". The second field tells whether the program passed its global trayIconData or a
    // struct of its own.
    Log("Shell_NotifyIconA(%s, %s)", message < 3 ? kNames[message] : "other",
        data == &trayIconData ? "trayIconData" : "local");
    recorded.records.push_back(*data);
    // Results are used in turn, and TRUE once the scripted ones are used up.
    if (script.notifyResults.empty()) return TRUE;
    const BOOL result = script.notifyResults.front();
    script.notifyResults.pop_front();
    return result;
}

BOOL WINAPI FakeGetCursorPos(LPPOINT point) {
    Log("GetCursorPos");
    // The point is written only on success, so a caller that ignores the result would see its own
    // old value.
    if (script.cursorResult) *point = script.cursor;
    return script.cursorResult;
}

DWORD WINAPI FakeGetMessagePos() {
    Log("GetMessagePos");
    return script.messagePos;
}

HMENU WINAPI FakeCreatePopupMenu() {
    Log("CreatePopupMenu");
    return script.menu;
}

BOOL WINAPI FakeAppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    recorded.menuText = Text(text);
    Log("AppendMenuA(%p, 0x%x, %llu, %s)", Ptr(menu), flags, static_cast<unsigned long long>(id), Text(text).c_str());
    return TRUE;
}

BOOL WINAPI FakeSetForegroundWindow(HWND window) {
    Log("SetForegroundWindow(%p)", Ptr(window));
    return TRUE;
}

BOOL WINAPI FakeTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* rect) {
    Log("TrackPopupMenu(%p, 0x%x, %d, %d, %d, %p, %p)", Ptr(menu), flags, x, y, reserved, Ptr(window), Ptr(rect));
    return TRUE;
}

BOOL WINAPI FakeDestroyMenu(HMENU menu) {
    Log("DestroyMenu(%p)", Ptr(menu));
    return TRUE;
}

// Whether the caller cleared *path before the call is logged from its value on entry.
HRESULT WINAPI FakeSHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path) {
    const bool programFiles = IsEqualGUID(id, FOLDERID_ProgramFiles);
    Log("SHGetKnownFolderPath(%s, %lu, %p, %s)", programFiles ? "ProgramFiles" : "other", flags, Ptr(token),
        *path == nullptr ? "cleared" : "stale");
    // A failing result returns before anything is allocated or written.
    if (FAILED(script.folderResult)) return script.folderResult;
    // Copies the terminating zero too: the default folder of 16 characters needs 34 bytes.
    const size_t bytes = (script.folder.size() + 1) * sizeof(wchar_t);
    *path = static_cast<PWSTR>(::CoTaskMemAlloc(bytes));
    std::memcpy(*path, script.folder.c_str(), bytes);
    // Kept so CoTaskMemFree can tell this allocation from any other.
    recorded.folderHanded = *path;
    return script.folderResult;
}

HINSTANCE WINAPI FakeShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
    recorded.launchPath = Text(file);
    Log("ShellExecuteA(%p, %s, %s, %s, %d)", Ptr(owner), Text(verb).c_str(), Text(parameters).c_str(),
        Text(directory).c_str(), show);
    // The shell's refusal must change nothing for the tray.
    return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
}

void WINAPI FakeCoTaskMemFree(LPVOID memory) {
    // "folder" only when this is exactly the pointer SHGetKnownFolderPath handed out, and null is
    // never counted as it.
    Log("CoTaskMemFree(%s)", memory != nullptr && memory == recorded.folderHanded ? "folder" : "other");
    recorded.folderFreed = static_cast<PWSTR>(memory);
    ::CoTaskMemFree(memory);
}

HRESULT WINAPI FakeCoInitializeEx(LPVOID, DWORD) {
    Log("CoInitializeEx");
    // Failing here stops the WMI state read at once.
    return E_FAIL;
}

}  // namespace

void Install() {
    // Resetting the script first puts back defaults such as createdWindow and the cursor at 300,
    // 400.
    script = Script{};
    recorded = Recorded{};
    trayInstance = nullptr;
    trayWindow = nullptr;
    filterEnabled = false;
    trayIconData = NOTIFYICONDATAA{};
    // Program globals cleared as at process start, so no test inherits another's window, icon or
    // WMI pointers.
    locator = nullptr;
    services = nullptr;

    tray::TrayApi& api = tray::Api();
    api.RegisterClassA = FakeRegisterClassA;
    api.CreateWindowExA = FakeCreateWindowExA;
    api.SetTimer = FakeSetTimer;
    api.KillTimer = FakeKillTimer;
    api.GetMessageA = FakeGetMessageA;
    api.TranslateMessage = FakeTranslateMessage;
    api.DispatchMessageA = FakeDispatchMessageA;
    api.DefWindowProcA = FakeDefWindowProcA;
    api.PostQuitMessage = FakePostQuitMessage;
    api.LoadImageA = FakeLoadImageA;
    api.Shell_NotifyIconA = FakeShell_NotifyIconA;
    api.DestroyIcon = FakeDestroyIcon;
    api.GetCursorPos = FakeGetCursorPos;
    api.GetMessagePos = FakeGetMessagePos;
    api.CreatePopupMenu = FakeCreatePopupMenu;
    api.AppendMenuA = FakeAppendMenuA;
    api.SetForegroundWindow = FakeSetForegroundWindow;
    api.TrackPopupMenu = FakeTrackPopupMenu;
    api.DestroyMenu = FakeDestroyMenu;
    api.SHGetKnownFolderPath = FakeSHGetKnownFolderPath;
    api.ShellExecuteA = FakeShellExecuteA;
    api.CoTaskMemFree = FakeCoTaskMemFree;
    // The state read gives up at its first step unless a test brings a fake WMI.
    api.com.CoInitializeEx = FakeCoInitializeEx;
}

void InstallStarted() {
    Install();
    trayWindow = kWindow;
    trayInstance = kInstance;
}

// Puts back the whole table, com included, but leaves script, recorded and the program's globals
// as the test left them.
void Uninstall() { tray::Api() = tray::TrayApi::Real(); }

std::vector<std::string> CallNames() {
    std::vector<std::string> names;
    // A line without '(' is kept whole: "GetCursorPos" stays as it is, while "AppendMenuA(...)"
    // becomes "AppendMenuA".
    for (const std::string& line : recorded.log) names.push_back(line.substr(0, line.find('(')));
    return names;
}

}  // namespace fake_tray
