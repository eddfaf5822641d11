#pragma once
// Support for end-to-end runs of Galvane under Wine: the program started as a child process with
// its standard error captured, the registry it reads and writes saved and restored around each
// test, the simulated filter's state file, and the child's windows found, read and pressed.
#include <windows.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

constexpr DWORD kDefaultTimeoutMs = 20000;

// The built program as a Windows path.
std::wstring GalvanePath();

// ---- Registry (HKEY_LOCAL_MACHINE, 64-bit view) ----

struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

std::optional<RegistryValue> ReadValue(const wchar_t* keyPath, const wchar_t* name);
std::optional<DWORD> ReadDword(const wchar_t* keyPath, const wchar_t* name);
bool KeyExists(const wchar_t* keyPath);
// Creates the key when needed.
bool WriteValue(const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size);
bool WriteDword(const wchar_t* keyPath, const wchar_t* name, DWORD value);
bool WriteString(const wchar_t* keyPath, const wchar_t* name, const std::wstring& text);
bool DeleteTree(const wchar_t* keyPath);

// Sets "CurrentBuild" for the test and puts back what was there (or removes it).
class CurrentBuildOverride {
public:
    explicit CurrentBuildOverride(const std::wstring& build);
    ~CurrentBuildOverride();
    CurrentBuildOverride(const CurrentBuildOverride&) = delete;
    CurrentBuildOverride& operator=(const CurrentBuildOverride&) = delete;
    void Set(const std::wstring& build);

private:
    std::optional<RegistryValue> saved_;
};

// Removes SOFTWARE\Brenmoor\Galvane for the test and restores the key and its values as found
// (SOFTWARE\Brenmoor too, when the test made it).
class GalvaneKeyGuard {
public:
    GalvaneKeyGuard();
    ~GalvaneKeyGuard();
    GalvaneKeyGuard(const GalvaneKeyGuard&) = delete;
    GalvaneKeyGuard& operator=(const GalvaneKeyGuard&) = delete;

private:
    bool parentExisted_ = false;
    bool keyExisted_ = false;
    std::vector<std::pair<std::wstring, RegistryValue>> values_;
};

// ---- The simulated filter's state file ----

// Writes an INI file for the simulated filter, section [filter], and deletes it at the end.
// Keys: current, next, objects, current2, next2, namespace, class, fail_current, fail_next,
// fail_current2, fail_next2, refuse_blanket (see tests/doubles/simfilter).
class FilterStateFile {
public:
    explicit FilterStateFile(const std::vector<std::pair<std::wstring, std::wstring>>& keys = {});
    ~FilterStateFile();
    FilterStateFile(const FilterStateFile&) = delete;
    FilterStateFile& operator=(const FilterStateFile&) = delete;

    const std::wstring& path() const { return path_; }
    void Set(const wchar_t* key, const std::wstring& value);
    std::wstring Read(const wchar_t* key) const;  // empty when missing

private:
    std::wstring path_;
};

// ---- The program as a child process ----

class GalvaneProcess {
public:
    // Starts Galvane with SIMFILTER_STATE set to `statePath` in its environment (left out when
    // empty) and its standard output and error written to a file of the test.
    explicit GalvaneProcess(const std::wstring& statePath = std::wstring(), const std::wstring& arguments = std::wstring());
    ~GalvaneProcess();  // ends the program if it still runs
    GalvaneProcess(const GalvaneProcess&) = delete;
    GalvaneProcess& operator=(const GalvaneProcess&) = delete;

    bool started() const { return process_ != nullptr; }
    HANDLE process() const { return process_; }
    DWORD id() const { return id_; }

    // The exit code, or nothing when the program did not end within the time.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = kDefaultTimeoutMs);
    // What the program wrote to its standard error (and output) so far.
    std::string ErrorOutput() const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
    std::wstring outputPath_;
};

// ---- Windows of the child ----

// Waits for a visible top-level window of the process with that class and title (either may be
// null to match any); null when the process ends first or the time runs out.
HWND WaitForWindow(const GalvaneProcess& process, const wchar_t* className, const wchar_t* title,
                   DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until the window is gone (closed, destroyed or hidden); false when the time runs out.
bool WaitForWindowGone(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);

std::wstring ClassName(HWND window);

struct ButtonInfo {
    int id;
    std::wstring text;
};
// The visible buttons of a dialog, in child-window order.
std::vector<ButtonInfo> Buttons(HWND dialog);
// The text of a message box (its static control 0xFFFF).
std::wstring MessageBoxText(HWND box);
// Presses a button of a dialog by its id (IDOK, IDYES, IDNO, ...), as a click would.
void PressButton(HWND dialog, int id);
// Brings the dialog to the front until it is the foreground window with a control of it focused,
// since keyboard input goes to the foreground window, which a newly shown window need not be.
// False when that does not happen in time or the program ends.
bool BringToFrontForKeys(const GalvaneProcess& process, HWND dialog, DWORD timeoutMs = kDefaultTimeoutMs);
// Waits until `control` holds the keyboard focus of its program's thread; false when the time runs
// out or the program ends.
bool WaitForFocus(const GalvaneProcess& process, HWND control, DWORD timeoutMs = kDefaultTimeoutMs);
// One real press and release of a key, through the same queue as the keyboard's; the number of
// events that went in (2 when all did).
UINT PressKey(WORD key);
// A real left click in the middle of `window`, through the input queue as a mouse gives it. Its
// top-level window is raised above the others first, so that no other window takes the click.
void RealClick(HWND window);

// ---- Fixture ----

// Every test starts from a known machine: "CurrentBuild" as the test sets it, no Galvane key,
// and a state file for the simulated filter. All is restored afterwards.
class GalvaneTest : public ::testing::Test {
protected:
    void SetBuild(const std::wstring& build) { build_.Set(build); }

    GalvaneKeyGuard galvaneKey_;
    CurrentBuildOverride build_{L"22631"};
    FilterStateFile state_;
};

}  // namespace e2e
