// The save through the seam: how uwfmgr.exe is started and read, how its end is judged, what is
// reported, what is released and in which order, and the write-back of "ReadOnly".
#include "frm_main.h"
#include "save.h"
#include "save_seam.h"
#include "stderr_capture.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

using Outcome = ToolResult::Outcome;
using Log = std::vector<std::string>;

// The full command the save runs to enable the filter; the seam tests pass it to RunAndCapture
// directly.
const char kEnableCommand[] = "c:\\windows\\system32\\uwfmgr.exe filter enable";

// Writes each UTF-16 unit as two bytes, low byte first, as the tool's output arrives; L"ab"
// becomes 'a', 0, 'b', 0.
std::string Utf16(const std::wstring& text) {
    std::string bytes;
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

// The end of every run that started the tool: wait, exit code, then the three handles in order.
Log Ending() {
    return {"MsgWaitForMultipleObjectsEx(process)", "GetExitCodeProcess(process)", "CloseHandle(process)",
            "CloseHandle(thread)", "CloseHandle(read)"};
}

Log Concat(Log a, const Log& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every read, including the last one that fails, logs the same entry, so n chunks give n + 1
// reads.
Log Reads(size_t n) {
    return Log(n, "ReadFile(read)");
}

// The write end is closed right after the process starts and before any read; while this process
// holds a write end, the read end cannot see the end of output.
const Log kStart = {"CreatePipe", "SetHandleInformation(read)", "CreateProcessA", "CloseHandle(write)"};

class SaveSeamTest : public ::testing::Test {
protected:
    // An instance whose start-up found no supported build, so it built nothing.
    std::unique_ptr<CfrmMain> MakeInstance() {
        auto frm = std::make_unique<CfrmMain>();
        EXPECT_EQ(frm->dialog, nullptr);
        // Drops the constructor's calls, so later checks see only what SaveState did.
        seam.ClearLog();
        return frm;
    }

    // Every test has this Seam; a case that makes its own local Seam shadows it until that Seam
    // goes.
    fake::Seam seam;
    StderrCapture errors;
};

TEST_F(SaveSeamTest, StartsTheToolWithItsOutputOnAPipeThatOnlyTheToolInherits) {
    const CapturedRun run = RunAndCapture(kEnableCommand);

    // bInheritHandle TRUE makes both ends inheritable; the later SetHandleInformation on the read
    // end with flags 0 clears the masked flag there alone.
    EXPECT_EQ(seam.seen.pipeAttributes.nLength, sizeof(SECURITY_ATTRIBUTES));
    EXPECT_EQ(seam.seen.pipeAttributes.lpSecurityDescriptor, nullptr);
    EXPECT_EQ(seam.seen.pipeAttributes.bInheritHandle, TRUE);
    // A size of 0 leaves the pipe's buffer size to the system.
    EXPECT_EQ(seam.seen.pipeSize, 0u);
    EXPECT_EQ(seam.seen.inheritMask, 1u);
    EXPECT_EQ(seam.seen.inheritFlags, 0u);

    // With no application name, the first token of the command line picks the program.
    EXPECT_FALSE(seam.seen.applicationNamed);
    EXPECT_EQ(seam.seen.commandLine, "c:\\windows\\system32\\uwfmgr.exe filter enable");
    EXPECT_FALSE(seam.seen.securityGiven);
    EXPECT_EQ(seam.seen.inheritHandles, TRUE);
    EXPECT_EQ(seam.seen.creationFlags, 0u);
    EXPECT_FALSE(seam.seen.environmentGiven);
    EXPECT_FALSE(seam.seen.directoryGiven);

    const STARTUPINFOA& si = seam.seen.startup;
    EXPECT_EQ(si.cb, sizeof(STARTUPINFOA));
    EXPECT_EQ(si.dwFlags, 0x100u);
    // Output and errors both go to the pipe's write end, and no input handle is given.
    EXPECT_EQ(si.hStdOutput, fake::kWriteEnd);
    EXPECT_EQ(si.hStdError, fake::kWriteEnd);
    EXPECT_EQ(si.hStdInput, nullptr);
    EXPECT_EQ(si.lpReserved, nullptr);
    EXPECT_EQ(si.lpDesktop, nullptr);
    EXPECT_EQ(si.lpTitle, nullptr);
    EXPECT_EQ(si.dwX | si.dwY | si.dwXSize | si.dwYSize | si.dwXCountChars | si.dwYCountChars | si.dwFillAttribute, 0u);
    EXPECT_EQ(si.wShowWindow, 0);
    EXPECT_EQ(si.cbReserved2, 0);
    EXPECT_EQ(si.lpReserved2, nullptr);

    // The write end goes before the first read; the tool gets two minutes to end.
    EXPECT_EQ(seam.Log(), Concat(Concat(kStart, Reads(1)), Ending()));
    ASSERT_FALSE(seam.seen.waitLimits.empty());
    // 120000 ms matches the "2 minutes" that SaveFailureText reports for DidNotFinish.
    EXPECT_EQ(seam.seen.waitLimits[0], 120000u);
    EXPECT_TRUE(run.result.succeeded());
    // A successful run writes nothing to stderr.
    EXPECT_EQ(errors.Text(), "");
}

TEST_F(SaveSeamTest, CommandLineFollowsTheChoiceWithOneBlank) {
    struct Case {
        bool nextEnabled;
        const char* commandLine;
    };
    const Case cases[] = {
        {true, "c:\\windows\\system32\\uwfmgr.exe filter enable"},
        {false, "c:\\windows\\system32\\uwfmgr.exe filter disable"},
    };
    for (const Case& c : cases) {
        auto frm = MakeInstance();
        frm->nextEnabled = c.nextEnabled;
        // SaveState builds the command from nextEnabled, with a single blank between words.
        frm->SaveState();
        EXPECT_EQ(seam.seen.commandLine, c.commandLine);
    }
}

TEST_F(SaveSeamTest, ReadsTheOutputToItsEndAsLittleEndianUtf16) {
    // 4095 units make 8190 bytes, the largest even count within the 8191 bytes each read asks for.
    const std::string fullX = Utf16(std::wstring(4095, L'x'));  // 8190 bytes
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::wstring text;
    };
    // An empty read does not end the output; an odd last byte is dropped rather than joined to the
    // next chunk; a zero unit ends its own chunk's text but the next chunk still follows, so "ab",
    // zero, "cd" then "ef" gives "abef".
    const Case cases[] = {
        {"nothing written", {}, L""},
        {"empty read goes on", {"", Utf16(L"ab")}, L"ab"},
        {"several full reads", {fullX, fullX, Utf16(L"end")}, std::wstring(8190, L'x') + L"end"},
        {"odd last byte dropped", {Utf16(L"ok") + "Z", Utf16(L"!")}, L"ok!"},
        {"zero unit ends its chunk", {Utf16(L"ab") + std::string(2, '\0') + Utf16(L"cd"), Utf16(L"ef")}, L"abef"},
        {"high byte second", {std::string("\x3A\x04\xAC\x20", 4)}, L"\u043A\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Seam per case gives each run its own read count, wait count and unsignalled
        // readsDone event, which being manual-reset cannot be reused.
        fake::Seam local;
        local.script.chunks = c.chunks;

        const CapturedRun run = RunAndCapture(kEnableCommand);

        EXPECT_EQ(run.output, c.text);
        EXPECT_EQ(local.Log(), Concat(Concat(kStart, Reads(c.chunks.size() + 1)), Ending()));
        // Every read asks for 8191 bytes, whatever came before.
        for (DWORD size : local.seen.readSizes) EXPECT_EQ(size, 8191u);
        EXPECT_FALSE(local.seen.readOverlapped);
    }
}

TEST_F(SaveSeamTest, StartFailureWritesOneErrorLineClosesThePipeAndStops) {
    struct Case {
        const char* name;
        // Points at one of the three BOOL start steps, so each case fails exactly one of them.
        BOOL fake::Script::*step;
        DWORD error;
        const char* line;
        Log log;
    };
    // A failed pipe leaves nothing to close; after that both ends are closed, write end first. The
    // result code is the start error, printed unsigned, so 4294967295 shows as such.
    const Case cases[] = {
        {"pipe", &fake::Script::createPipe, 4294967295u, "CreatePipe failed (4294967295).\n", {"CreatePipe"}},
        {"inheritance", &fake::Script::setHandleInformation, 6, "SetHandleInformation failed (6).\n",
         {"CreatePipe", "SetHandleInformation(read)", "CloseHandle(write)", "CloseHandle(read)"}},
        {"process", &fake::Script::createProcess, 2, "CreateProcess failed (2).\n",
         {"CreatePipe", "SetHandleInformation(read)", "CreateProcessA", "CloseHandle(write)", "CloseHandle(read)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Seam local;
        // A capture per case, so each case's stderr is checked on its own.
        StderrCapture localErrors;
        local.script.*c.step = FALSE;
        local.script.startError = c.error;

        const CapturedRun run = RunAndCapture(kEnableCommand);

        EXPECT_EQ(localErrors.Text(), c.line);
        EXPECT_EQ(local.Log(), c.log);
        EXPECT_EQ(run.output, L"");
        EXPECT_EQ(run.result.outcome, Outcome::NotStarted);
        EXPECT_EQ(run.result.code, c.error);
    }
}

TEST_F(SaveSeamTest, OnlyExitCodes0And3010CountAsSuccess) {
    struct Case {
        const char* name;
        std::vector<DWORD> waits;
        BOOL exitCodeRead;
        DWORD exitCode;
        Outcome outcome;
        DWORD code;
        Log ending;
    };
    const Log closes = {"CloseHandle(process)", "CloseHandle(thread)", "CloseHandle(read)"};
    const Log exited = Concat({"MsgWaitForMultipleObjectsEx(process)", "GetExitCodeProcess(process)"}, closes);
    // Only 0 and 3010 succeed; an unreadable exit code gives Unknown with its error 6, a failed
    // wait gives Unknown with the wait error 87 and skips the exit code, and a timeout gives
    // DidNotFinish with code 0, all three handles still being closed.
    const Case cases[] = {
        {"0", {}, TRUE, 0, Outcome::Succeeded, 0, exited},
        {"3010, restart required", {}, TRUE, 3010, Outcome::Succeeded, 3010, exited},
        {"1", {}, TRUE, 1, Outcome::Failed, 1, exited},
        {"5", {}, TRUE, 5, Outcome::Failed, 5, exited},
        {"3011", {}, TRUE, 3011, Outcome::Failed, 3011, exited},
        {"crashed", {}, TRUE, 0xC0000005, Outcome::Failed, 0xC0000005, exited},
        {"exit code unreadable", {}, FALSE, 0, Outcome::Unknown, 6, exited},
        {"wait failed", {WAIT_FAILED}, TRUE, 0, Outcome::Unknown, 87,
         Concat({"MsgWaitForMultipleObjectsEx(process)"}, closes)},
        {"still running at the limit", {WAIT_TIMEOUT}, TRUE, 0, Outcome::DidNotFinish, 0,
         Concat({"MsgWaitForMultipleObjectsEx(process)"}, closes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Seam local;
        local.script.waits = c.waits;
        local.script.waitError = 87;
        local.script.exitCodeRead = c.exitCodeRead;
        local.script.exitCodeError = 6;
        local.script.exitCode = c.exitCode;

        const CapturedRun run = RunAndCapture(kEnableCommand);

        EXPECT_EQ(run.result.outcome, c.outcome);
        EXPECT_EQ(run.result.code, c.code);
        // Reads run on their own thread; the rest of the order is fixed.
        Log log = local.Log();
        // A scripted timeout or failure returns without waiting for the reads, so where they fall
        // in the log varies.
        log.erase(std::remove(log.begin(), log.end(), "ReadFile(read)"), log.end());
        EXPECT_EQ(log, Concat(kStart, c.ending));
    }
}

TEST_F(SaveSeamTest, SaveWritesReadOnlyBackAfterTheToolWhateverItDid) {
    struct Case {
        const char* name;
        uint32_t readOnly;
        BOOL started;
        std::vector<BYTE> data;
    };
    // The value is written as four bytes, least significant first, so 0xDEADBEEF becomes EF BE AD
    // DE; it is written even when the tool did not start.
    const Case cases[] = {
        {"tool succeeded", 7, TRUE, {7, 0, 0, 0}},
        {"every byte in machine order", 0xDEADBEEF, TRUE, {0xEF, 0xBE, 0xAD, 0xDE}},
        {"tool missing", 0, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frm = MakeInstance();
        frm->readOnly = c.readOnly;
        seam.script.createProcess = c.started;
        seam.script.startError = 2;

        const ToolResult result = frm->SaveState();

        EXPECT_EQ(result.succeeded(), c.started == TRUE);
        const Log log = seam.Log();
        ASSERT_GE(log.size(), 3u);
        // The write-back follows the closing of the read end, after the tool's run has fully
        // ended, and the key is opened, written and closed in that order.
        EXPECT_EQ(Log(log.end() - 4, log.end()),
                  (Log{"CloseHandle(read)", "RegOpenKeyExW", "RegSetValueExW(key)", "RegCloseKey(key)"}));
        EXPECT_EQ(seam.seen.subKey, L"SOFTWARE\\Brenmoor\\Galvane");
        EXPECT_EQ(seam.seen.openOptions, 0u);
        EXPECT_EQ(seam.seen.openAccess, 0x0002u);
        EXPECT_EQ(seam.seen.valueName, L"ReadOnly");
        EXPECT_EQ(seam.seen.valueType, 4u);
        EXPECT_EQ(seam.seen.valueData, c.data);
    }
}

TEST_F(SaveSeamTest, KeyMissingAtSaveTimeWritesAndReportsNothing) {
    auto frm = MakeInstance();
    frm->readOnly = 7;
    // When the key cannot be opened, the write-back stops without an error line and without
    // changing the tool's result.
    seam.script.openKey = ERROR_FILE_NOT_FOUND;

    const ToolResult result = frm->SaveState();

    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(seam.Log().back(), "RegOpenKeyExW");
    EXPECT_EQ(seam.Count("RegSetValueExW(key)"), 0);
    EXPECT_EQ(seam.Count("RegCloseKey(key)"), 0);
    EXPECT_EQ(errors.Text(), "");
}

// Each outcome has its own text; codes are printed as unsigned decimals, so 0xC0000005 appears as
// 3221225477.
TEST(SaveFailureText, SaysWhatIsKnownOfTheTool) {
    struct Case {
        ToolResult result;
        const char* text;
    };
    const Case cases[] = {
        {{Outcome::NotStarted, 2}, "The setting could not be applied: uwfmgr.exe could not be started (error 2)."},
        {{Outcome::Failed, 5}, "The setting could not be applied: uwfmgr.exe ended with exit code 5."},
        {{Outcome::Failed, 0xC0000005},
         "The setting could not be applied: uwfmgr.exe ended with exit code 3221225477."},
        {{Outcome::DidNotFinish, 0},
         "uwfmgr.exe is still running after 2 minutes. The setting may not have been applied yet."},
        {{Outcome::Unknown, 6},
         "The setting may not have been applied: the result of uwfmgr.exe could not be read (error 6)."},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveFailureText(c.result), c.text);
}

}  // namespace
