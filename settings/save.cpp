#include "save.h"
#include "frm_main.h"
#include "responsive_wait.h"
#include "settings_api.h"
#include <atomic>
#include <cstdio>
#include <memory>

namespace {

const char kToolPrefix[] = "c:\\windows\\system32\\uwfmgr.exe ";

// Each read leaves one byte of the buffer free, so a terminating zero unit always fits.
constexpr DWORD kReadBufferBytes = 8192;
constexpr DWORD kReadChunkBytes = kReadBufferBytes - 1;

// A blocked read can only be cancelled while it is blocked; these bound the retries.
constexpr int kCancelAttempts = 100;
constexpr DWORD kCancelRetryMs = 20;

struct OutputReader {
    HANDLE readEnd = nullptr;
    std::wstring text;
    std::atomic<bool> stop{false};
};

// The reading thread is ours, not the tool's: it is released with the real call.
struct ThreadHandleTraits {
    static HANDLE empty() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};
using unique_thread = platform::unique_resource<HANDLE, ThreadHandleTraits>;

// Reads until a read fails, which normally is the broken pipe once every write end is closed.
void ReadToEnd(OutputReader& reader) {
    unsigned char buffer[kReadBufferBytes];
    DWORD bytesRead = 0;
    while (!reader.stop && Api().ReadFile(reader.readEnd, buffer, kReadChunkBytes, &bytesRead, nullptr)) {
        // Little-endian UTF-16 up to the first zero unit; an odd last byte is dropped.
        const DWORD units = bytesRead / 2;
        for (DWORD i = 0; i < units; ++i) {
            const wchar_t unit = static_cast<wchar_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
            if (unit == 0) break;
            reader.text.push_back(unit);
        }
    }
}

DWORD WINAPI ReadOutputThread(void* param) {
    ReadToEnd(*static_cast<OutputReader*>(param));
    return 0;
}

ToolResult ReportStartFailure(const char* text) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "%s%lu).\n", text, static_cast<unsigned long>(error));
    return {ToolResult::Outcome::NotStarted, error};
}

// Waits for the tool to end within the limit, the dialog answering meanwhile. Returns true when it
// ended. A tool still running at the limit is left to finish on its own: stopping it half-way
// through changing the filter's configuration would be worse than not knowing its result.
bool AwaitTool(HANDLE process, const ToolTimeLimits& limits, ToolResult& result) {
    const DWORD waited = WaitAnswering(process, limits.runMs);
    if (waited == WAIT_OBJECT_0) return true;
    if (waited == WAIT_TIMEOUT) {
        result = {ToolResult::Outcome::DidNotFinish, 0};
    } else {
        result = {ToolResult::Outcome::Unknown, GetLastError()};
    }
    return false;
}

// Returns false when the reader could not be stopped and is still blocked on the pipe. After a tool
// that ended, the reader gets `graceMs` for what is left in the pipe; after a tool still running,
// none: the tool holds its output open, and waiting for it would only lengthen the wait.
bool FinishReading(HANDLE thread, OutputReader& reader, bool toolEnded, DWORD graceMs) {
    if (toolEnded && WaitAnswering(thread, graceMs) == WAIT_OBJECT_0) return true;
    // Whoever holds the write end keeps the read blocked, and a CreatePipe pipe has no read
    // time-out, so the read is cancelled; the reader may be between two reads when a cancel comes,
    // so cancelling goes on until it has seen `stop`.
    reader.stop = true;
    for (int attempt = 0; attempt < kCancelAttempts; ++attempt) {
        ::CancelSynchronousIo(thread);
        if (WaitAnswering(thread, kCancelRetryMs) == WAIT_OBJECT_0) return true;
    }
    return false;
}

}  // namespace

ToolTimeLimits& FilterToolLimits() {
    static ToolTimeLimits limits;
    return limits;
}

ToolResult ClassifyExitCode(DWORD exitCode) {
    if (exitCode == ERROR_SUCCESS || exitCode == ERROR_SUCCESS_REBOOT_REQUIRED) {
        return {ToolResult::Outcome::Succeeded, exitCode};
    }
    return {ToolResult::Outcome::Failed, exitCode};
}

CapturedRun RunAndCapture(const char* commandLine) {
    CapturedRun run;
    const ToolTimeLimits limits = FilterToolLimits();

    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.lpSecurityDescriptor = nullptr;
    inheritable.bInheritHandle = TRUE;
    unique_handle readEnd;
    unique_handle writeEnd;
    if (!Api().CreatePipe(readEnd.put(), writeEnd.put(), &inheritable, 0)) {
        run.result = ReportStartFailure("CreatePipe failed (");
        return run;
    }
    // Only the write end goes to the tool.
    if (!Api().SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0)) {
        run.result = ReportStartFailure("SetHandleInformation failed (");
        return run;
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = writeEnd.get();
    PROCESS_INFORMATION process{};
    std::string command(commandLine);  // CreateProcessA may write into its command line
    if (!Api().CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process)) {
        run.result = ReportStartFailure("CreateProcess failed (");
        return run;
    }
    // From here only the tool and its heirs hold a write end, so the pipe breaks when they end.
    writeEnd.reset();

    // The output is read on a thread of its own so that this thread can stop waiting for a tool
    // that never ends, or for an heir of the tool that keeps the pipe open.
    auto reader = std::make_unique<OutputReader>();
    reader->readEnd = readEnd.get();
    unique_thread thread(::CreateThread(nullptr, 0, ReadOutputThread, reader.get(), 0, nullptr));
    if (!thread) ReadToEnd(*reader);

    const bool ended = AwaitTool(process.hProcess, limits, run.result);
    const bool readingDone = !thread || FinishReading(thread.get(), *reader, ended, limits.drainMs);
    if (ended) {
        DWORD exitCode = 0;
        if (Api().GetExitCodeProcess(process.hProcess, &exitCode)) {
            run.result = ClassifyExitCode(exitCode);
        } else {
            run.result = {ToolResult::Outcome::Unknown, GetLastError()};
        }
    }

    // Released in this order: process, thread, read end.
    Api().CloseHandle(process.hProcess);
    Api().CloseHandle(process.hThread);
    if (readingDone) {
        readEnd.reset();
        run.output = std::move(reader->text);
    } else {
        // The reader is still blocked in a read on the read end; closing it under that read is
        // unsafe, so the reader keeps both. This costs one handle in a program about to end.
        readEnd.release();
        reader.release();
    }
    return run;
}

ToolResult RunFilterCommand(const char* argument) {
    const std::string commandLine = std::string(kToolPrefix) + argument;
    return RunAndCapture(commandLine.c_str()).result;  // the output itself is dropped
}

ToolResult CfrmMain::SaveState() {
    const BusyScope busy;
    const ToolResult result = RunFilterCommand(nextEnabled ? "filter enable" : "filter disable");

    // "ReadOnly" is written back whatever the tool did. The key is only opened here: start-up
    // creates it, and when that failed there is nothing to write into.
    HKEY key = nullptr;
    if (Api().RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Brenmoor\\Galvane", 0, KEY_SET_VALUE, &key) !=
        ERROR_SUCCESS) {
        return result;
    }
    Api().RegSetValueExW(key, L"ReadOnly", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&readOnly),
                         sizeof readOnly);
    Api().RegCloseKey(key);
    return result;
}
