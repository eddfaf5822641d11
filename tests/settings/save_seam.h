#pragma once
// Fakes for the seam calls of the save and the restart: the tool's pipe and process, the
// registry and the token. Each fake records its call in one log, so tests check order too.
#include "settings_api.h"
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace fake {

inline const HANDLE kReadEnd = reinterpret_cast<HANDLE>(0x1101);
inline const HANDLE kWriteEnd = reinterpret_cast<HANDLE>(0x1102);
inline const HANDLE kProcess = reinterpret_cast<HANDLE>(0x1201);
inline const HANDLE kThread = reinterpret_cast<HANDLE>(0x1202);
inline const HANDLE kSelf = reinterpret_cast<HANDLE>(0x1301);
inline const HANDLE kToken = reinterpret_cast<HANDLE>(0x1302);
inline const HKEY kKey = reinterpret_cast<HKEY>(0x1401);

// What the fakes answer. A failing call sets its error as the last error.
struct Script {
    BOOL createPipe = TRUE;
    BOOL setHandleInformation = TRUE;
    BOOL createProcess = TRUE;
    DWORD startError = 0;  // the last error of whichever of the three fails

    std::vector<std::string> chunks;  // one per successful read; then reads fail (broken pipe)
    std::vector<DWORD> waits;         // results of the process waits in turn; then WAIT_OBJECT_0
    std::function<void()> duringFirstWait;  // what reaches the program while the tool runs
    DWORD waitError = 0;
    BOOL exitCodeRead = TRUE;
    DWORD exitCode = 0;
    DWORD exitCodeError = 0;

    LSTATUS openKey = ERROR_SUCCESS;

    BOOL openToken = TRUE;
    BOOL lookupPrivilege = TRUE;
    BOOL adjustPrivileges = TRUE;
    DWORD tokenError = 0;       // the last error after whichever token step fails
    DWORD adjustLastError = 0;  // the last error after AdjustTokenPrivileges returns TRUE
    BOOL exitWindows = TRUE;
    DWORD exitWindowsError = 0;
};

// What the fakes saw, besides the log.
struct Seen {
    SECURITY_ATTRIBUTES pipeAttributes{};
    DWORD pipeSize = 1;
    DWORD inheritMask = 0, inheritFlags = 1;
    bool applicationNamed = true;
    std::string commandLine;
    bool securityGiven = true, environmentGiven = true, directoryGiven = true;
    BOOL inheritHandles = FALSE;
    DWORD creationFlags = 1;
    STARTUPINFOA startup{};
    std::vector<DWORD> readSizes;
    bool readOverlapped = false;
    std::vector<DWORD> waitLimits;

    std::wstring subKey;
    DWORD openOptions = 1;
    REGSAM openAccess = 0;
    std::wstring valueName;
    DWORD valueType = 0;
    std::vector<BYTE> valueData;

    HANDLE tokenProcess = nullptr;
    DWORD tokenAccess = 0;
    bool systemNamed = true;
    std::wstring privilegeName;
    BOOL disableAll = TRUE;
    TOKEN_PRIVILEGES privileges{};
    DWORD bufferLength = 1;
    bool previousAsked = true;
    UINT exitFlags = 0;
    DWORD exitReason = 1;
};

// Puts the fakes into Api() for its lifetime; the real calls come back when it goes. Registry
// keys other than the program's own are missing, so a CfrmMain made meanwhile finds no build.
class Seam {
public:
    Seam();
    ~Seam();
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    Script script;
    Seen seen;

    std::vector<std::string> Log() const;
    int Count(const std::string& call) const;
    void Add(const std::string& entry);  // for events of the test itself, e.g. a message box
    void ClearLog();

    // Used by the fakes.
    static Seam& Current();
    mutable std::mutex mutex;
    std::vector<std::string> log;
    HANDLE readsDone;

private:
    SettingsApi saved_;
    Seam* previous_;
};


}  // namespace fake
