/*
 * Installs fakes for the Win32 calls that the save and the restart make through Api(); each fake
 * answers from a Script, records its arguments in Seen and appends one entry to a shared string
 * log. Constructing a Seam saves the current SettingsApi, puts the fakes in its place and makes
 * itself the current Seam; destruction restores both, so an inner Seam shadows an outer one until
 * it goes. Each fake finds its state through Seam::Current(). ReadFile and the process wait can
 * run on different threads, so they share the mutex and the readsDone event: a wait scripted to
 * succeed does not return until the scripted reads have run out.
 */
#include "save_seam.h"
#include <cstring>

namespace fake {
namespace {

// Fakes must only run while a Seam exists, since Current() dereferences this without a check.
Seam* current = nullptr;

// Guards against a broken test hanging on a wait the fakes never end.
constexpr DWORD kLongestFakeWaitMs = 10000;

// Lets log entries such as "CloseHandle(read)" show which fake handle was used; any other handle
// logs as "unknown".
std::string HandleName(HANDLE h) {
    if (h == kReadEnd) return "read";
    if (h == kWriteEnd) return "write";
    if (h == kProcess) return "process";
    if (h == kThread) return "thread";
    if (h == kToken) return "token";
    return "unknown";
}

// Sets the last error only on failure, so Fail(FALSE, 6) returns FALSE with 6 as the last error,
// while a success leaves the last error as it was.
BOOL Fail(BOOL result, DWORD error) {
    if (!result) SetLastError(error);
    return result;
}

BOOL WINAPI FakeCreatePipe(PHANDLE read, PHANDLE write, LPSECURITY_ATTRIBUTES attributes, DWORD size) {
    Seam& s = Seam::Current();
    s.Add("CreatePipe");
    // Copied only when given, so a null pointer leaves the zeroed default for the test to see.
    if (attributes) s.seen.pipeAttributes = *attributes;
    // Seen starts this at 1, so a test can tell that 0 was really passed.
    s.seen.pipeSize = size;
    // A scripted failure returns before the out-handles are written.
    if (!s.script.createPipe) return Fail(FALSE, s.script.startError);
    *read = kReadEnd;
    *write = kWriteEnd;
    return TRUE;
}

BOOL WINAPI FakeSetHandleInformation(HANDLE h, DWORD mask, DWORD flags) {
    Seam& s = Seam::Current();
    s.Add("SetHandleInformation(" + HandleName(h) + ")");
    s.seen.inheritMask = mask;
    s.seen.inheritFlags = flags;
    // startError serves all three start steps; each test case fails only one of them.
    return Fail(s.script.setHandleInformation, s.script.startError);
}

BOOL WINAPI FakeCreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES processSecurity,
                               LPSECURITY_ATTRIBUTES threadSecurity, BOOL inherit, DWORD flags, LPVOID environment,
                               LPCSTR directory, LPSTARTUPINFOA startup, LPPROCESS_INFORMATION process) {
    Seam& s = Seam::Current();
    s.Add("CreateProcessA");
    s.seen.applicationNamed = application != nullptr;
    // A null command line logs as "(null)" so it cannot be taken for an empty one.
    s.seen.commandLine = commandLine ? commandLine : "(null)";
    s.seen.securityGiven = processSecurity != nullptr || threadSecurity != nullptr;
    s.seen.inheritHandles = inherit;
    s.seen.creationFlags = flags;
    s.seen.environmentGiven = environment != nullptr;
    s.seen.directoryGiven = directory != nullptr;
    // Dereferenced without a check, so the save must always pass a STARTUPINFOA.
    s.seen.startup = *startup;
    if (!s.script.createProcess) return Fail(FALSE, s.script.startError);
    process->hProcess = kProcess;
    process->hThread = kThread;
    process->dwProcessId = 4711;
    process->dwThreadId = 4712;
    return TRUE;
}

// Runs on the save's reading thread.
BOOL WINAPI FakeReadFile(HANDLE h, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
    Seam& s = Seam::Current();
    s.Add("ReadFile(" + HandleName(h) + ")");
    std::string chunk;
    bool more = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.seen.readSizes.push_back(size);
        // Stays true once any read has passed an OVERLAPPED.
        s.seen.readOverlapped = s.seen.readOverlapped || overlapped != nullptr;
        // The count of earlier reads picks the chunk: with two chunks, reads 1 and 2 return them
        // and read 3 fails as the end of output.
        const size_t done = s.seen.readSizes.size() - 1;
        more = done < s.script.chunks.size();
        // The chunk is copied out under the lock so the copy into the caller's buffer runs without
        // holding it.
        if (more) chunk = s.script.chunks[done];
    }
    if (!more) {
        SetEvent(s.readsDone);  // the tool has closed its output
        // ERROR_BROKEN_PIPE is what a read of an anonymous pipe gets once every write end is
        // closed.
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    // Scripted chunks must fit in the requested size, since the copy does not check it.
    std::memcpy(buffer, chunk.data(), chunk.size());
    *read = static_cast<DWORD>(chunk.size());
    return TRUE;
}

// The tool ends when its output ends, as a real one does that holds its output to the end. Only
// the waits for the fake process are scripted; the save's own reading thread is a real one.
DWORD WINAPI FakeMsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD limit, DWORD wakeMask,
                                             DWORD flags) {
    // Waits on anything other than the fake process alone, such as the save's real reading thread,
    // go to the real call.
    if (count != 1 || handles[0] != kProcess) {
        return MsgWaitForMultipleObjectsEx(count, handles, limit, wakeMask, flags);
    }
    Seam& s = Seam::Current();
    DWORD result = WAIT_OBJECT_0;
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The count of earlier waits selects the scripted result; past the end of waits the result
        // stays WAIT_OBJECT_0, so waits {WAIT_TIMEOUT} times out the first wait and lets any later
        // one succeed.
        const size_t turn = s.seen.waitLimits.size();
        first = turn == 0;
        s.seen.waitLimits.push_back(limit);
        if (turn < s.script.waits.size()) result = s.script.waits[turn];
    }
    // Called outside the lock, so the callback may itself call fakes or Add without deadlocking on
    // the non-recursive mutex.
    if (first && s.script.duringFirstWait) s.script.duringFirstWait();
    // Only a successful wait blocks until the reads have run out; a scripted timeout or failure
    // returns at once, with the reading thread possibly still reading.
    if (result == WAIT_OBJECT_0) WaitForSingleObject(s.readsDone, kLongestFakeWaitMs);
    // Logged after the wait so the entry follows the reads that ended it.
    s.Add("MsgWaitForMultipleObjectsEx(process)");
    if (result == WAIT_FAILED) SetLastError(s.script.waitError);
    return result;
}

BOOL WINAPI FakeGetExitCodeProcess(HANDLE h, LPDWORD code) {
    Seam& s = Seam::Current();
    s.Add("GetExitCodeProcess(" + HandleName(h) + ")");
    if (!s.script.exitCodeRead) return Fail(FALSE, s.script.exitCodeError);
    *code = s.script.exitCode;
    return TRUE;
}

BOOL WINAPI FakeCloseHandle(HANDLE h) {
    // Nothing is really closed; the log entry is what tests check, for order and for each handle
    // being closed.
    Seam::Current().Add("CloseHandle(" + HandleName(h) + ")");
    return TRUE;
}

LSTATUS WINAPI FakeRegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY key) {
    Seam& s = Seam::Current();
    const std::wstring name = subKey ? subKey : L"";
    // Checked before logging, so lookups of other keys, such as those at start-up, leave no entry.
    if (root != HKEY_LOCAL_MACHINE || name != L"SOFTWARE\\Brenmoor\\Galvane") return ERROR_FILE_NOT_FOUND;
    s.Add("RegOpenKeyExW");
    s.seen.subKey = name;
    s.seen.openOptions = options;
    s.seen.openAccess = access;
    // A scripted error returns before the key handle is written.
    if (s.script.openKey != ERROR_SUCCESS) return s.script.openKey;
    *key = kKey;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI FakeRegCreateKeyExW(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                                   LPDWORD) {
    Seam::Current().Add("RegCreateKeyExW");
    return ERROR_ACCESS_DENIED;
}

LSTATUS WINAPI FakeRegQueryValueExW(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) {
    // Every value reads as missing, and nothing is logged.
    return ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI FakeRegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    Seam& s = Seam::Current();
    s.Add(key == kKey ? "RegSetValueExW(key)" : "RegSetValueExW(unknown)");
    s.seen.valueName = name ? name : L"";
    s.seen.valueType = type;
    // Exactly size bytes are copied, so a test sees the byte order the save wrote.
    s.seen.valueData.assign(data, data + size);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI FakeRegCloseKey(HKEY key) {
    Seam::Current().Add(key == kKey ? "RegCloseKey(key)" : "RegCloseKey(unknown)");
    return ERROR_SUCCESS;
}

HANDLE WINAPI FakeGetCurrentProcess() {
    // OpenProcessToken records the handle it is given, so a test can check the token came from
    // this answer.
    return kSelf;
}

BOOL WINAPI FakeOpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
    Seam& s = Seam::Current();
    s.Add("OpenProcessToken");
    s.seen.tokenProcess = process;
    s.seen.tokenAccess = access;
    if (!s.script.openToken) return Fail(FALSE, s.script.tokenError);
    *token = kToken;
    return TRUE;
}

BOOL WINAPI FakeLookupPrivilegeValueW(LPCWSTR system, LPCWSTR name, PLUID luid) {
    Seam& s = Seam::Current();
    s.Add("LookupPrivilegeValueW");
    s.seen.systemNamed = system != nullptr;
    s.seen.privilegeName = name ? name : L"";
    if (!s.script.lookupPrivilege) return Fail(FALSE, s.script.tokenError);
    luid->LowPart = 19;
    luid->HighPart = 0;
    return TRUE;
}

BOOL WINAPI FakeAdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES privileges, DWORD length,
                                      PTOKEN_PRIVILEGES previous, PDWORD previousLength) {
    Seam& s = Seam::Current();
    s.Add("AdjustTokenPrivileges(" + HandleName(token) + ")");
    s.seen.disableAll = disableAll;
    if (privileges) s.seen.privileges = *privileges;
    s.seen.bufferLength = length;
    s.seen.previousAsked = previous != nullptr || previousLength != nullptr;
    if (!s.script.adjustPrivileges) return Fail(FALSE, s.script.tokenError);
    // Set even on success, because callers of AdjustTokenPrivileges read GetLastError after a TRUE
    // return.
    SetLastError(s.script.adjustLastError);
    return TRUE;
}

BOOL WINAPI FakeExitWindowsEx(UINT flags, DWORD reason) {
    Seam& s = Seam::Current();
    s.Add("ExitWindowsEx");
    s.seen.exitFlags = flags;
    s.seen.exitReason = reason;
    return Fail(s.script.exitWindows, s.script.exitWindowsError);
}

}  // namespace

// readsDone is manual-reset, so once the reads run out every later successful process wait passes
// too; previous_ keeps the outer Seam for the destructor.
Seam::Seam() : readsDone(CreateEventW(nullptr, TRUE, FALSE, nullptr)), saved_(Api()), previous_(current) {
    current = this;
    // Only these seventeen calls are replaced; the rest of the saved SettingsApi stays as it was.
    SettingsApi& api = Api();
    api.CreatePipe = FakeCreatePipe;
    api.SetHandleInformation = FakeSetHandleInformation;
    api.CreateProcessA = FakeCreateProcessA;
    api.ReadFile = FakeReadFile;
    api.MsgWaitForMultipleObjectsEx = FakeMsgWaitForMultipleObjectsEx;
    api.GetExitCodeProcess = FakeGetExitCodeProcess;
    api.CloseHandle = FakeCloseHandle;
    api.RegOpenKeyExW = FakeRegOpenKeyExW;
    api.RegCreateKeyExW = FakeRegCreateKeyExW;
    api.RegQueryValueExW = FakeRegQueryValueExW;
    api.RegSetValueExW = FakeRegSetValueExW;
    api.RegCloseKey = FakeRegCloseKey;
    api.GetCurrentProcess = FakeGetCurrentProcess;
    api.OpenProcessToken = FakeOpenProcessToken;
    api.LookupPrivilegeValueW = FakeLookupPrivilegeValueW;
    api.AdjustTokenPrivileges = FakeAdjustTokenPrivileges;
    api.ExitWindowsEx = FakeExitWindowsEx;
}

Seam::~Seam() {
    // Seams must be destroyed in reverse order of creation, as scoped objects are, or an outer
    // Seam's fakes would be restored after it was gone.
    Api() = saved_;
    current = previous_;
    // Called directly rather than through Api(), so this is the real CloseHandle closing a real
    // event.
    CloseHandle(readsDone);
}

Seam& Seam::Current() {
    return *current;
}

std::vector<std::string> Seam::Log() const {
    // Returns a copy taken under the lock, since the reading thread may be appending at the same
    // time.
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

int Seam::Count(const std::string& call) const {
    int n = 0;
    // Counts exact matches only, so "RegCloseKey(key)" does not count "RegCloseKey(unknown)".
    for (const std::string& entry : Log()) n += entry == call;
    return n;
}

void Seam::Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(entry);
}

void Seam::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex);
    // Tests clear the log after setting up, so start-up calls do not show in the order they check.
    log.clear();
}

}  // namespace fake
