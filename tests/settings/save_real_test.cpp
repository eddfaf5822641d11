// RunAndCapture for real under Wine, against the uwfmgr.exe stand-in that the test prefix holds
// in c:\windows\system32. The stand-in reads its script and log paths from the environment,
// which it inherits from this process.
#include "save.h"
#include "stderr_capture.h"
#include "test_files.h"
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

using Outcome = ToolResult::Outcome;

using test_files::ReadAll;
using test_files::TempFile;

// How many processes of that file name, started by this process, are still running.
int RunningChildren(const wchar_t* exeName) {
    // Returns -1 when no snapshot can be taken, so a caller expecting a count such as 1 fails
    // instead of seeing 0.
    int running = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // Only direct children of this test process count, matched on file name without regard to
        // case; a process started by the tool itself is not counted.
        if (entry.th32ParentProcessID != GetCurrentProcessId() || _wcsicmp(entry.szExeFile, exeName) != 0) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        // A process whose handle is already signalled has exited and is not counted; one that
        // cannot be opened is skipped too.
        if (process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT) ++running;
        if (process) CloseHandle(process);
    }
    CloseHandle(snapshot);
    return running;
}

// Each test points the tool's environment at three temp files and creates a named manual-reset
// event that the tool can be told to wait on; TearDown signals it before deleting anything, so a
// tool still waiting on it can end.
class RealToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", log.c_str());
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_SCRIPT", script.c_str());
        // The tool records the filter's next state in this file, which NextState reads back.
        SetEnvironmentVariableW(L"SIMFILTER_STATE", state.c_str());
        // Manual-reset and initially unsignalled; the process id in the name keeps test processes
        // running at once from sharing one event.
        release = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    }
    void TearDown() override {
        SetEvent(release);  // ends a stand-in or its heir still holding on
        CloseHandle(release);
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_LOG", nullptr);
        SetEnvironmentVariableW(L"UWFMGR_DOUBLE_SCRIPT", nullptr);
        SetEnvironmentVariableW(L"SIMFILTER_STATE", nullptr);
        // Two tests shorten the limits through FilterToolLimits(), so the defaults are put back
        // for the next test.
        FilterToolLimits() = ToolTimeLimits{};
        DeleteFileW(log.c_str());
        DeleteFileW(script.c_str());
        DeleteFileW(state.c_str());
    }

    // Each call adds one key to the [run] section of the script file; tests call it once per
    // setting before running the tool.
    void Script(const wchar_t* key, const std::wstring& value) {
        WritePrivateProfileStringW(L"run", key, value.c_str(), script.c_str());
    }
    std::wstring NextState() {
        wchar_t value[16];
        // Empty when the file or key is missing; the 16-unit buffer holds values such as "1" or
        // "0".
        GetPrivateProfileStringW(L"filter", L"next", L"", value, 16, state.c_str());
        return value;
    }

    const std::wstring log = TempFile(L"log");
    const std::wstring script = TempFile(L"scr");
    const std::wstring state = TempFile(L"sta");
    // Passed to the tool as release_event in the tests where it would otherwise keep running.
    const std::wstring releaseName = L"save-test-release-" + std::to_wstring(GetCurrentProcessId());
    HANDLE release = nullptr;
};

TEST_F(RealToolTest, RunsTheToolWithTheCommandLineAsWritten) {
    struct Case {
        const char* argument;
        const char* logged;
        const wchar_t* next;
    };
    const Case cases[] = {
        {"filter enable", "c:\\windows\\system32\\uwfmgr.exe filter enable\n", L"1"},
        {"filter disable", "c:\\windows\\system32\\uwfmgr.exe filter disable\n", L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        // Deleted before each case so the log holds only this run's command line.
        DeleteFileW(log.c_str());

        const ToolResult result = RunFilterCommand(c.argument);

        EXPECT_TRUE(result.succeeded());
        EXPECT_EQ(ReadAll(log), c.logged);
        EXPECT_EQ(NextState(), c.next);
    }
}

TEST_F(RealToolTest, CapturesTheOutputAndJudgesTheExitCode) {
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, std::wstring>> script;
        std::wstring output;
        Outcome outcome;
        DWORD code;
    };
    std::wstring digits;
    // Ten characters repeated 1000 times give 10000 units, which the tool's repeat setting
    // reproduces.
    for (int i = 0; i < 1000; ++i) digits += L"0123456789";  // 20000 bytes: several reads
    // 3010 counts as success with its code kept; 5 fails even though text was written; text after
    // a zero unit and an odd trailing byte are not part of the output.
    const Case cases[] = {
        {"nothing", {{L"text", L""}}, L"", Outcome::Succeeded, 0},
        {"short text", {{L"text", L"Filter: next start enabled"}}, L"Filter: next start enabled",
         Outcome::Succeeded, 0},
        {"more than one read", {{L"text", L"0123456789"}, {L"repeat", L"1000"}}, digits, Outcome::Succeeded, 0},
        {"odd byte and zero unit", {{L"text", L"shown"}, {L"after_zero", L"hidden"}, {L"odd", L"1"}}, L"shown",
         Outcome::Succeeded, 0},
        {"restart required", {{L"exit", L"3010"}}, L"", Outcome::Succeeded, 3010},
        {"access denied", {{L"text", L"Access is denied."}, {L"exit", L"5"}}, L"Access is denied.",
         Outcome::Failed, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting the script between cases keeps keys such as exit or repeat from reaching the
        // next case.
        DeleteFileW(script.c_str());
        for (const auto& [key, value] : c.script) Script(key, value);

        const CapturedRun run = RunAndCapture("c:\\windows\\system32\\uwfmgr.exe filter enable");

        EXPECT_EQ(run.output, c.output);
        EXPECT_EQ(run.result.outcome, c.outcome);
        EXPECT_EQ(run.result.code, c.code);
    }
}

TEST_F(RealToolTest, MissingToolIsReportedAndNotTakenForSuccess) {
    StderrCapture errors;
    const CapturedRun run = RunAndCapture("c:\\windows\\system32\\no-such-uwfmgr.exe filter enable");

    // The CreateProcess error 2 is both printed and returned as the result code.
    EXPECT_EQ(errors.Text(), "CreateProcess failed (2).\n");
    EXPECT_EQ(run.result.outcome, Outcome::NotStarted);
    EXPECT_EQ(run.result.code, 2u);
    EXPECT_EQ(run.output, L"");
}

TEST_F(RealToolTest, ToolStillRunningAtTheLimitIsLeftRunningAndNotWaitedForFurther) {
    Script(L"text", L"working");
    Script(L"hang", L"1");
    // The tool waits on the release event, so it is still running when RunAndCapture returns, and
    // TearDown ends it.
    Script(L"release_event", releaseName);
    // A wait for the output that the running tool holds would take the whole drain time.
    FilterToolLimits() = ToolTimeLimits{500, 30000};

    const ULONGLONG start = GetTickCount64();
    const CapturedRun run = RunAndCapture("c:\\windows\\system32\\uwfmgr.exe filter enable");
    const ULONGLONG elapsed = GetTickCount64() - start;

    EXPECT_EQ(run.result.outcome, Outcome::DidNotFinish);
    // With a 500 ms wait for the tool, returning within 10 s shows the 30 s drain time was not
    // spent on the output the running tool still holds.
    EXPECT_LT(elapsed, 10000u);
    // Exactly one live uwfmgr.exe child shows RunAndCapture neither ended the tool nor waited for
    // it.
    EXPECT_EQ(RunningChildren(L"uwfmgr.exe"), 1) << "the tool was not left to finish";
    EXPECT_EQ(ReadAll(log), "c:\\windows\\system32\\uwfmgr.exe filter enable\n");
}

TEST_F(RealToolTest, HeirHoldingTheOutputDoesNotHoldTheSave) {
    Script(L"text", L"done");
    Script(L"heir", L"1");
    Script(L"release_event", releaseName);
    // The heir keeps the output pipe open for 60 s after the tool itself has ended.
    Script(L"hold_ms", L"60000");
    // A long wait for the tool but only 300 ms to drain its output afterwards, so the save returns
    // soon after the tool exits while the heir still holds the pipe.
    FilterToolLimits() = ToolTimeLimits{30000, 300};

    const ULONGLONG start = GetTickCount64();
    const CapturedRun run = RunAndCapture("c:\\windows\\system32\\uwfmgr.exe filter enable");

    // The heir holds the pipe for a minute unless released, which happens only after this.
    EXPECT_LT(GetTickCount64() - start, 20000u);
    EXPECT_TRUE(run.result.succeeded());
    // Text written before the tool ended is still captured, although the pipe stayed open.
    EXPECT_EQ(run.output, L"done");
}

}  // namespace
