// Starting the settings program: the fixed narrowing of the folder path and the shell's calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_tray_test.h"
#include "launch_settings.h"

namespace {

using Calls = std::vector<std::string>;

// One row shared by both tests: the wide folder path, whether narrowing succeeds, and the bytes
// expected in the buffer afterwards, which are empty when it fails.
struct NarrowCase {
    const char* name;
    std::wstring folder;
    bool narrowed;
    std::string expected;
};

// The rows are built once in a function-local static, so both tests walk them in the same order.
// In "259 units fit", "C:\" is 3 units plus 256 'a', which makes 259; with the terminator that
// fills the 260-byte buffer exactly, while 257 'a' makes 260 and is refused.
const std::vector<NarrowCase>& NarrowCases() {
    static const std::vector<NarrowCase> cases = {
        {"plain", L"C:\\Program Files", true, "C:\\Program Files"},
        {"259 units fit", L"C:\\" + std::wstring(256, L'a'), true, "C:\\" + std::string(256, 'a')},
        {"260 units do not", L"C:\\" + std::wstring(257, L'a'), false, ""},
        {"far too long", std::wstring(5000, L'b'), false, ""},
        {"U+00E9 becomes byte 0xE9", L"C:\\Programme \u00e9t\u00e9", true, "C:\\Programme \xe9t\xe9"},
        {"U+00FF is the last to pass", L"C:\\\u00ff", true, "C:\\\xff"},
        {"U+0100 does not", L"C:\\\u0100", false, ""},
        {"a unit above 255 past the start", L"C:\\Program Files\u20ac", false, ""},
    };
    return cases;
}

TEST(NarrowFolderPath, MapsUnitsToBytesOrFails) {
    for (const NarrowCase& c : NarrowCases()) {
        SCOPED_TRACE(c.name);
        // Every byte is preset to 'x', so a copy that stops without its terminator, or a partial
        // copy, shows up in the string comparison below.
        char narrow[260];
        std::memset(narrow, 'x', sizeof(narrow));
        EXPECT_EQ(tray::NarrowFolderPath(c.folder.c_str(), narrow), c.narrowed);
        // std::string(narrow) reads up to the first zero, so on failure the buffer must start with
        // a terminator.
        EXPECT_EQ(std::string(narrow), c.expected) << "a failed narrowing leaves no partial path";
    }
}

class LaunchSettingsTest : public fake_tray::Test {};

TEST_F(LaunchSettingsTest, OpensTheInstalledProgramAndFreesTheFolder) {
    LaunchSettings();
    EXPECT_EQ(fake_tray::recorded.log,
              (Calls{"SHGetKnownFolderPath(ProgramFiles, 0, 0000000000000000, cleared)",
                     "ShellExecuteA(0000000000000000, open, null, null, 5)", "CoTaskMemFree(folder)"}));
    // With the script's default folder, the launched path is that folder followed by
    // "\Halcrest\Galvane.exe".
    EXPECT_EQ(fake_tray::recorded.launchPath, "C:\\Program Files\\Halcrest\\Galvane.exe");
}

TEST_F(LaunchSettingsTest, StartsOnlyWhatNarrowsAndAlwaysFreesTheFolder) {
    for (const NarrowCase& c : NarrowCases()) {
        SCOPED_TRACE(c.name);
        // Each row installs the fake afresh before its folder is scripted.
        fake_tray::Install();
        fake_tray::script.folder = c.folder;
        LaunchSettings();
        if (c.narrowed) {
            EXPECT_EQ(fake_tray::CallNames(), (Calls{"SHGetKnownFolderPath", "ShellExecuteA", "CoTaskMemFree"}));
            // the joined path may exceed 259 characters; it goes to the shell whole
            EXPECT_EQ(fake_tray::recorded.launchPath, c.expected + "\\Halcrest\\Galvane.exe");
        } else {
            // When narrowing fails nothing is started, but the folder from the look-up is still
            // freed.
            EXPECT_EQ(fake_tray::CallNames(), (Calls{"SHGetKnownFolderPath", "CoTaskMemFree"}));
        }
        // Whatever the row, the free is the last call made.
        EXPECT_EQ(fake_tray::recorded.log.back(), "CoTaskMemFree(folder)");
    }
}

TEST_F(LaunchSettingsTest, FailedLookupStartsNothingAndFreesNothing) {
    fake_tray::script.folderResult = E_FAIL;
    LaunchSettings();
    // With the look-up failing there is no folder to free, so the look-up is the only call.
    EXPECT_EQ(fake_tray::CallNames(), Calls{"SHGetKnownFolderPath"});
}

}  // namespace
