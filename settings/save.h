#pragma once
// Applying the chosen filter state through uwfmgr.exe and writing "ReadOnly" back.
#include <windows.h>
#include <string>

// How one run of uwfmgr.exe ended, as far as the settings program can tell. The dialogs report
// success only for `Succeeded`.
struct ToolResult {
    enum class Outcome {
        Succeeded,     // ended with 0 or 3010 (success, restart required)
        NotStarted,    // the pipe or the process could not be made; `code` is the system error
        Failed,        // ended with any other exit code; `code` is that exit code
        DidNotFinish,  // still running at the time limit; left to finish on its own
        Unknown,       // waiting for it or reading its exit code failed; `code` is the system error
    };
    Outcome outcome = Outcome::NotStarted;
    DWORD code = 0;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
};

// What RunAndCapture hands back: the tool's output and how it ended.
struct CapturedRun {
    std::wstring output;
    ToolResult result;
};

// How long a save waits. The tool gets `runMs` to end; after it has ended, whatever inherited
// its output from it gets `drainMs` more before the save stops reading; a tool still running at
// `runMs` gets no more. Tests shorten both.
struct ToolTimeLimits {
    DWORD runMs = 120000;
    DWORD drainMs = 5000;
};
ToolTimeLimits& FilterToolLimits();

// 0 and 3010 (ERROR_SUCCESS_REBOOT_REQUIRED) are success; every other exit code is a failure.
ToolResult ClassifyExitCode(DWORD exitCode);

// Runs "c:\windows\system32\uwfmgr.exe " + argument and drops its output.
ToolResult RunFilterCommand(const char* argument);

// Starts the command line with stdout and stderr on a pipe, reads the pipe to its end as UTF-16,
// then learns how the process ended. After a failure to start, the output is empty and the
// failure has been written to standard error.
CapturedRun RunAndCapture(const char* commandLine);

// The error message the save callbacks show when the tool did not succeed.
std::string SaveFailureText(const ToolResult& result);
