/*
 * Tests the Windows build check against a fake registry installed through the startup seam, then
 * once against the prefix's real registry. The parameterised cases fix how the CurrentBuild text
 * becomes a number. Leading blanks and one sign are accepted, reading stops at the first
 * non-digit, values outside 32 bits give 0, and only seven listed builds are accepted. The
 * ReadCurrentBuild tests pin the key, the access rights and the 512-byte buffer. They also check
 * that every key opened is closed and that a failure gives the empty text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "build_check.h"
#include "e2e_support.h"
#include "startup_seam.h"

namespace {

// One row: the stored data, whether the value exists, and the number and verdict CheckWindowsBuild
// must give.
struct BuildCase {
    const char* name;
    std::vector<BYTE> data;  // "CurrentBuild" as stored; empty vector with missing = true for no value
    bool missing;
    int32_t buildNumber;     // 0 also where the text yields no number
    bool supported;
};
// Lets googletest print a case by its name instead of its bytes.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

// The 512-byte limit, traced: "22631" plus 300 blanks plus a terminator is 306 units, 612 bytes,
// so that case reads as empty text.
const BuildCase kBuildCases[] = {
    {"17763", TextData(L"17763"), false, 17763, true},
    {"18363", TextData(L"18363"), false, 18363, true},
    {"19044", TextData(L"19044"), false, 19044, true},
    {"22000", TextData(L"22000"), false, 22000, true},
    {"22621", TextData(L"22621"), false, 22621, true},
    {"22631", TextData(L"22631"), false, 22631, true},
    {"26100", TextData(L"26100"), false, 26100, true},
    {"19045 is not listed", TextData(L"19045"), false, 19045, false},
    {"between listed builds", TextData(L"22630"), false, 22630, false},
    {"blank before digits", TextData(L" 22000"), false, 22000, true},
    {"tab and line feed before digits", TextData(L"\t\n18363"), false, 18363, true},
    {"plus sign", TextData(L"+17763"), false, 17763, true},
    {"blank after sign leaves no number", TextData(L"+ 17763"), false, 0, false},
    {"two signs leave no number", TextData(L"+-17763"), false, 0, false},
    {"text after a dot ignored", TextData(L"22621.4317"), false, 22621, true},
    {"letters after digits ignored", TextData(L"22621abc"), false, 22621, true},
    {"minus sign", TextData(L"-17763"), false, -17763, false},
    {"hexadecimal read as decimal", TextData(L"0x55F0"), false, 0, false},
    {"empty text", TextData(L""), false, 0, false},
    {"no digits", TextData(L"build"), false, 0, false},
    {"largest 32-bit number", TextData(L"2147483647"), false, 2147483647, false},
    {"smallest 32-bit number", TextData(L"-2147483648"), false, INT32_MIN, false},
    {"above 32-bit range", TextData(L"2147483648"), false, 0, false},
    {"below 32-bit range", TextData(L"-2147483649"), false, 0, false},
    {"far above 32-bit range", TextData(L"99999999999999999999922631"), false, 0, false},
    {"data without terminator end with the data", UnterminatedData(L"22621"), false, 22621, true},
    {"data stop at the first zero", TextData(std::wstring(L"22000\0" L"5", 7)), false, 22000, true},
    {"over 512 bytes give the empty text", TextData(L"22631" + std::wstring(300, L' ')), false, 0, false},
    {"value missing", {}, true, 0, false},
};

// Each parameterised test gets a fresh FakeRegistry, so no value or count carries over between
// cases.
class BuildCheck : public SeamTest, public ::testing::WithParamInterface<BuildCase> {
protected:
    FakeRegistry registry;
};

TEST_P(BuildCheck, ConvertsAndMatchesTheSevenBuilds) {
    const BuildCase& c = GetParam();
    registry.Install(Api());
    // In the missing case no value is stored, so the query finds nothing.
    if (!c.missing) registry.values[L"CurrentBuild"] = {REG_SZ, c.data};

    int32_t buildNumber = 0;
    EXPECT_EQ(c.supported, CheckWindowsBuild(buildNumber));
    EXPECT_EQ(c.buildNumber, buildNumber);
    // Whatever the text, the key is closed exactly once, and it is the key the fake handed out.
    EXPECT_EQ(1, registry.closes);
    EXPECT_EQ(kFakeKey, registry.closedKey);
}

// Googletest names may hold only letters, digits and underscores, so every other character of a
// case name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Texts, BuildCheck, ::testing::ValuesIn(kBuildCases), [](const auto& info) {
    std::string name;
    // The cast to unsigned char keeps isalnum from receiving a negative char.
    for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

class ReadCurrentBuildSeam : public SeamTest {
protected:
    // The fake is installed in the constructor, so every test in this fixture reads from it.
    ReadCurrentBuildSeam() { registry.Install(Api()); }
    FakeRegistry registry;
};

TEST_F(ReadCurrentBuildSeam, ReadsTheValueForReadingOnlyWithA512ByteBuffer) {
    registry.values[L"CurrentBuild"] = {REG_SZ, TextData(L"22631")};
    EXPECT_EQ(L"22631", ReadCurrentBuild());
    EXPECT_EQ(HKEY_LOCAL_MACHINE, registry.lastOpen.root);
    EXPECT_EQ(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", registry.lastOpen.path);
    EXPECT_EQ(0u, registry.lastOpen.options);
    EXPECT_EQ(static_cast<REGSAM>(KEY_READ), registry.lastOpen.access);
    EXPECT_EQ(L"CurrentBuild", registry.lastQuery.name);
    EXPECT_EQ(512u, registry.lastQuery.bufferSize);
    EXPECT_EQ(0, registry.creates);
    EXPECT_EQ(0, registry.sets);
}

TEST_F(ReadCurrentBuildSeam, TakesAnyTypeAsTextUpTo256Units) {
    // 256 units is 512 bytes without a terminator, which just fills the buffer; 255 units plus a
    // terminator also make 512.
    const std::wstring full(256, L'9');
    struct {
        DWORD type;
        std::vector<BYTE> data;
        std::wstring text;
    } const cases[] = {
        {REG_SZ, UnterminatedData(full), full},
        {REG_SZ, TextData(std::wstring(255, L'8')), std::wstring(255, L'8')},
        {REG_BINARY, UnterminatedData(L"22000"), L"22000"},
        {REG_DWORD, DwordData(0x00320031), L"12"},
        {REG_SZ, UnterminatedData(full + L"1"), L""},  // 514 bytes: too large
    };
    for (const auto& c : cases) {
        registry.values[L"CurrentBuild"] = {c.type, c.data};
        EXPECT_EQ(c.text, ReadCurrentBuild()) << "type " << c.type << ", " << c.data.size() << " bytes";
    }
    // Across all five reads, each opened key is closed, including for the value that is too large.
    EXPECT_EQ(registry.opens, registry.closes);
}

TEST_F(ReadCurrentBuildSeam, FailuresGiveTheEmptyTextAndCloseWhatWasOpened) {
    registry.values[L"CurrentBuild"] = {REG_SZ, TextData(L"22631")};
    // The query fails even though a value is stored, so the empty text comes from the failure
    // alone.
    registry.queryFailures[L"CurrentBuild"] = ERROR_ACCESS_DENIED;
    EXPECT_EQ(L"", ReadCurrentBuild());
    EXPECT_EQ(1, registry.closes);

    // Opening now fails. The counts still hold their values from the first call, which shows that
    // no query or close followed.
    registry.openResult = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(L"", ReadCurrentBuild());
    EXPECT_EQ(1, registry.queries);  // no query without a key
    EXPECT_EQ(1, registry.closes);   // and nothing to close
}

// The prefix's real registry: the value is set for the test and put back afterwards.
TEST(ReadCurrentBuildReal, ReadsThePrefixRegistry) {
    {
        // The override lives in the inner block, so the real value is put back when the block
        // ends.
        e2e::CurrentBuildOverride build(L"22631");
        EXPECT_EQ(L"22631", ReadCurrentBuild());
        int32_t buildNumber = 0;
        EXPECT_TRUE(CheckWindowsBuild(buildNumber));
        EXPECT_EQ(22631, buildNumber);

        // An unlisted build is rejected, but its number is still reported.
        build.Set(L"19045");
        EXPECT_FALSE(CheckWindowsBuild(buildNumber));
        EXPECT_EQ(19045, buildNumber);

        build.Set(std::wstring(256, L'4'));  // 514 bytes with its terminator
        EXPECT_EQ(L"", ReadCurrentBuild());
    }
}

}  // namespace
