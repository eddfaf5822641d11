// The real Tessmont.exe in the test prefix, against the simulated filter. The test process owns
// the notification area itself: a window of the taskbar's class, kept topmost so the shell's
// icon calls find it before the prefix's own one, receives each icon request as WM_COPYDATA.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Wine's notification request: the icon record flattened with wide texts, then the icon's
// size and bit depth, then its colour bits (top-down) and its mask.
struct WineIconRequest {
    // Holding the window as a 32-bit LONG keeps the layout at a fixed size, which the
    // static_assert below relies on; Receive widens it back through LONG_PTR.
    LONG hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    WCHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    WCHAR szInfo[256];
    UINT uVersion;
    WCHAR szInfoTitle[64];
    DWORD dwInfoFlags;
    GUID guidItem;
    // width, height and bpp let CountColours find the colour bits and mask that follow the struct
    // directly in the copied buffer.
    UINT width;
    UINT height;
    UINT planes;
    UINT bpp;
};
// The fields add up to exactly 960 bytes with no padding; a change in any field's size would move
// where the colour bits are read.
static_assert(sizeof(WineIconRequest) == 960, "layout of Wine's icon request");

// What the fake area keeps of one request: dwData as the message, the header fields, the tip up to
// its first zero, and counts of pure-green and pure-red opaque pixels.
struct IconRequest {
    DWORD message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND window = nullptr;
    UINT id = 0, flags = 0, callback = 0;
    std::wstring tip;
    // Both stay zero when the icon is not 32 bits per pixel or the buffer is too short for its
    // bits.
    int green = 0, red = 0;  // opaque pixels of the drive's two colours
};

// Creates a zero-sized topmost popup of the taskbar's class on the constructing thread; requests
// are received only while that thread pumps messages, as PumpUntil does.
class FakeNotificationArea {
public:
    FakeNotificationArea() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Receive;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        // The result is not checked: when the class already exists in this process, creation below
        // still finds it by name.
        windowClass.lpszClassName = L"Shell_TrayWnd";
        ::RegisterClassW(&windowClass);
        window_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, windowClass.hInstance, nullptr);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakeNotificationArea() { ::DestroyWindow(window_); }

    // True only when the window exists and is the one FindWindowW returns for the class.
    bool Owned() const { return window_ != nullptr && ::FindWindowW(L"Shell_TrayWnd", nullptr) == window_; }
    // Filled in arrival order; the tests read index 0 as the add and back() as the last request.
    std::vector<IconRequest> requests;

private:
    static LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FakeNotificationArea*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Only WM_COPYDATA is recorded; everything else, including messages that come before the
        // pointer is set, goes to the default procedure.
        if (message != WM_COPYDATA || self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // A buffer shorter than the fixed header is refused with FALSE and not recorded.
        if (data->cbData < sizeof(WineIconRequest)) return FALSE;
        const auto* request = static_cast<const WineIconRequest*>(data->lpData);

        IconRequest seen;
        // dwData carries the NIM_ code; the record itself is in lpData.
        seen.message = static_cast<DWORD>(data->dwData);
        seen.window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(request->hWnd));
        seen.id = request->uID;
        seen.flags = request->uFlags;
        seen.callback = request->uCallbackMessage;
        // wcsnlen caps the read at 128, so a tip that fills the array without a terminator is
        // still read within bounds.
        seen.tip.assign(request->szTip, wcsnlen(request->szTip, 128));
        CountColours(*request, data->cbData, seen);
        self->requests.push_back(seen);
        return TRUE;
    }

    // Counts only 32-bit icons: 4 colour bytes per pixel follow the header, then a 1-bit mask
    // whose rows are padded to 16 bits. A width of 16 gives a 2-byte stride, and a width of 17
    // gives 4.
    static void CountColours(const WineIconRequest& request, DWORD size, IconRequest& seen) {
        if (request.bpp != 32) return;
        const size_t pixels = size_t{request.width} * request.height;
        const size_t maskStride = ((request.width + 15) / 16) * 2;
        // Nothing is counted unless the copied size holds the header, colour and mask; for a 16×16
        // icon that is 960 + 1024 + 32 = 2016 bytes.
        if (size < sizeof(request) + pixels * 4 + maskStride * request.height) return;
        const auto* colour = reinterpret_cast<const BYTE*>(&request + 1);
        const BYTE* mask = colour + pixels * 4;
        for (UINT y = 0; y < request.height; ++y) {
            for (UINT x = 0; x < request.width; ++x) {
                // Bit 7 of each mask byte is the leftmost pixel, so x = 9 tests byte 1 against
                // 0x40.
                if (mask[y * maskStride + x / 8] & (0x80 >> (x % 8))) continue;  // transparent
                const BYTE* p = colour + (size_t{y} * request.width + x) * 4;  // blue, green, red
                // Only exact values count: green 204 with blue and red 0, or red 255 with blue and
                // green 0; any other pixel counts toward neither.
                if (p[0] == 0 && p[1] == 204 && p[2] == 0) ++seen.green;
                if (p[0] == 0 && p[1] == 0 && p[2] == 255) ++seen.red;
            }
        }
    }

    HWND window_ = nullptr;
};

// Runs this thread's messages (the shell's requests arrive as sent messages) until `done`, or
// until the time is up. Returns whether `done` came true.
bool PumpUntil(const std::function<bool()>& done, HANDLE waitable = nullptr, DWORD timeoutMs = 30000) {
    // The deadline is kept in 64-bit ticks, so end - now below cannot wrap.
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        if (done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end) return false;
        // With no handle the count is 0 and the wait ends only on input or time; a given process
        // or event handle also ends it once signalled.
        const DWORD handles = waitable != nullptr ? 1 : 0;
        ::MsgWaitForMultipleObjects(handles, &waitable, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// A zero timeout makes this a poll, never a wait.
bool Ended(HANDLE process) { return ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

// GetTempPathW's folder ends with a backslash, so the name is appended directly.
std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

void WriteText(const std::wstring& path, const std::string& text) {
    // CREATE_ALWAYS truncates an existing file; this is the file SetUp names in SIMFILTER_STATE.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An ASSERT in a void helper returns only from the helper; the caller carries on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::wstring ReadWide(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing file reads as empty, and the caller's newline search then fails its assertion.
    if (file == INVALID_HANDLE_VALUE) return L"";
    std::wstring text(::GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    ::ReadFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
    ::CloseHandle(file);
    return text;
}

// Finds the tray's window by owning process and class name so that WM_CLOSE and WM_COMMAND can be
// posted to it; returns null when there is none.
HWND FindTrayWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            // Class names longer than 63 characters are cut off and cannot match.
            char name[64];
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner == s->processId && ::GetClassNameA(window, name, sizeof(name)) &&
                std::string(name) == "TessmontApplication") {
                s->found = window;
                // FALSE stops the enumeration at the first match.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Each test runs the real tray as a child process. The fake area is a fixture member, so it exists
// before SetUp and is destroyed after TearDown.
class TrayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Unless this window is the one found for the class, the tray's requests reach some other
        // window and every check on requests fails.
        ASSERT_TRUE(tray_.Owned()) << "another window of the taskbar's class is in front";
        ::SetEnvironmentVariableW(L"SIMFILTER_STATE", statePath_.c_str());
    }
    void TearDown() override {
        // Forget runs before the state file is deleted, so a tray still running is ended first.
        Forget();
        ::DeleteFileW(statePath_.c_str());
        ::SetEnvironmentVariableW(L"SIMFILTER_STATE", nullptr);
    }

    // Lets go of the last run, ending it if a failed check left it running.
    void Forget() {
        // A zeroed process_ means no run was started, or Start's CreateProcessW failed.
        if (process_.hProcess != nullptr) {
            // A tray still running is ended so the next case starts clean; exit code 99 only shows
            // up in a check that has already failed.
            if (!Ended(process_.hProcess)) ::TerminateProcess(process_.hProcess, 99);
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
        // Zeroed so that a later Start refills it and a repeated Forget does nothing.
        process_ = {};
        window_ = nullptr;
        tray_.requests.clear();
    }

    // Starts the tray with the simulated filter in `state` and waits for its icon.
    void Start(const std::string& state) {
        // The state lines follow a "[filter]" header, all ending in CRLF.
        WriteText(statePath_, "[filter]\r\n" + state);
        // CreateProcessW may write into its command line, so the line is kept in a modifiable
        // std::wstring.
        std::wstring commandLine = L"\"" TESSMONT_EXE L"\" --ignored";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     &startup, &process_));
        // Waiting on the process handle as well ends the wait early if the tray exits; the
        // assertion after tells an exit from an icon.
        ASSERT_TRUE(PumpUntil([&] { return !tray_.requests.empty() || Ended(process_.hProcess); }, process_.hProcess))
            << "no icon within the time";
        ASSERT_FALSE(tray_.requests.empty()) << "the tray ended without adding its icon";
        // Looked up only after the first request, by which time the tray's window exists.
        window_ = FindTrayWindow(process_.dwProcessId);
        ASSERT_NE(window_, nullptr);
    }

    // 12345 stays if GetExitCodeProcess fails, so it cannot pass for the expected 0.
    DWORD WaitForExit() {
        EXPECT_TRUE(PumpUntil([&] { return Ended(process_.hProcess); }, process_.hProcess)) << "the tray kept running";
        DWORD code = 12345;
        ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    FakeNotificationArea tray_;
    std::wstring statePath_ = TempPath(L"tray-e2e-filter.ini");
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

// A filter state as written to the file, the tip expected for it, and whether the icon is drawn
// green rather than red.
struct StateCase {
    const char* name;
    const char* state;
    const wchar_t* tip;
    bool green;
};

// The third row has current=1 but namespace=0, and the disabled tip and red icon are still
// expected.
const StateCase kStates[] = {
    {"enabled", "current=1\r\nnext=1\r\n", L"UWF Filter enabled", true},
    {"disabled, enabled after restart", "current=0\r\nnext=1\r\n", L"UWF Filter disabled", false},
    {"feature not installed", "namespace=0\r\ncurrent=1\r\n", L"UWF Filter disabled", false},
};

TEST_F(TrayEndToEnd, AddsTheIconForTheStateAtStartAndDeletesItOnClose) {
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.name);
        // Ends the previous row's tray, if any, and clears its requests, so index 0 below is this
        // run's add.
        Forget();
        Start(c.state);
        // HasFatalFailure catches assertions that failed inside Start, which only returned from
        // Start itself.
        if (HasFatalFailure()) return;

        const IconRequest& add = tray_.requests.at(0);
        EXPECT_EQ(add.message, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(add.window, window_);
        EXPECT_EQ(add.id, 1000u);
        EXPECT_EQ(add.flags, 7u);
        EXPECT_EQ(add.callback, 0x8001u);
        EXPECT_EQ(add.tip, c.tip);
        // Which count must be non-zero and which must be zero is chosen by the row's green flag.
        EXPECT_GT(c.green ? add.green : add.red, 0) << "drawn in the state's colour";
        EXPECT_EQ(c.green ? add.red : add.green, 0) << "and only in that colour";

        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(), 0u);
        // More than two requests are allowed; only the last one is checked as the delete.
        ASSERT_GE(tray_.requests.size(), 2u);
        EXPECT_EQ(tray_.requests.back().message, static_cast<DWORD>(NIM_DELETE));
        EXPECT_EQ(tray_.requests.back().id, 1000u);
    }
}

TEST_F(TrayEndToEnd, QuitPostedToTheThreadEndsItAndDeletesTheIcon) {
    Start("current=1\r\n");
    if (HasFatalFailure()) return;
    ::PostThreadMessageW(process_.dwThreadId, WM_QUIT, 0, 0);
    EXPECT_EQ(WaitForExit(), 0u);
    ASSERT_EQ(tray_.requests.size(), 2u);
    EXPECT_EQ(tray_.requests[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_TRUE(::IsWindow(window_) == FALSE);
}

// Puts the stand-in where the shell will look for the settings program, and takes it away again.
class InstalledStandIn {
public:
    InstalledStandIn() {
        wchar_t programFiles[MAX_PATH];
        ::ExpandEnvironmentStringsW(L"%ProgramW6432%", programFiles, MAX_PATH);
        folder_ = std::wstring(programFiles) + L"\\Halcrest";
        path_ = folder_ + L"\\Galvane.exe";
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        installed_ = ::CopyFileW(STANDIN_EXE, path_.c_str(), FALSE) != FALSE;
    }
    // RemoveDirectoryW removes only an empty folder, so a folder that holds other files stays.
    ~InstalledStandIn() {
        ::DeleteFileW(path_.c_str());
        ::RemoveDirectoryW(folder_.c_str());
    }
    bool installed() const { return installed_; }

private:
    std::wstring folder_, path_;
    bool installed_ = false;
};

TEST_F(TrayEndToEnd, SettingsCommandStartsTheInstalledSettingsProgram) {
    InstalledStandIn standIn;
    ASSERT_TRUE(standIn.installed());
    const std::wstring recordPath = TempPath(L"tray-e2e-started.txt");
    ::DeleteFileW(recordPath.c_str());
    // Adding this process's id keeps the event apart from those of other test processes.
    const std::wstring eventName = L"TrayE2E.SettingsStarted." + std::to_wstring(::GetCurrentProcessId());
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(started, nullptr);
    ::SetEnvironmentVariableW(L"TRAY_E2E_RECORD", recordPath.c_str());
    ::SetEnvironmentVariableW(L"TRAY_E2E_EVENT", eventName.c_str());

    Start("current=0\r\n");
    // The body is skipped rather than returned from, so the environment, event and record are
    // still cleaned up below.
    if (!HasFatalFailure()) {
        // As the menu's choice arrives: a command with the menu's notification code 0.
        ::PostMessageW(window_, WM_COMMAND, MAKEWPARAM(1002, 0), 0);
        EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(started, 0) == WAIT_OBJECT_0; }, started))
            << "the settings program was not started";

        // The record holds the process id, a newline, the program's path, a newline and then the
        // command line; the path lies between the first two newlines.
        const std::wstring record = ReadWide(recordPath);
        const size_t first = record.find(L'\n');
        const size_t second = record.find(L'\n', first + 1);
        ASSERT_NE(second, std::wstring::npos) << "no record from the stand-in";
        EXPECT_EQ(record.substr(first + 1, second - first - 1), L"C:\\Program Files\\Halcrest\\Galvane.exe");

        // The stand-in's file can only go once it has ended.
        const DWORD standInId = std::stoul(record.substr(0, first));
        if (HANDLE standInProcess = ::OpenProcess(SYNCHRONIZE, FALSE, standInId)) {
            ::WaitForSingleObject(standInProcess, 30000);
            ::CloseHandle(standInProcess);
        }

        EXPECT_FALSE(Ended(process_.hProcess)) << "the tray waits for nothing and goes on";
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        EXPECT_EQ(WaitForExit(), 0u);
    }
    ::SetEnvironmentVariableW(L"TRAY_E2E_RECORD", nullptr);
    ::SetEnvironmentVariableW(L"TRAY_E2E_EVENT", nullptr);
    ::CloseHandle(started);
    ::DeleteFileW(recordPath.c_str());
}

}  // namespace
