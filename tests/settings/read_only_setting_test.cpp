/*
 * Checks LoadReadOnlySetting against a FakeRegistry installed through the start-up seam, and once
 * against the real registry. Each test scripts stored values, query failures and create or set
 * results in the fake, then calls the function. It then checks the returned number, the arguments
 * the fake recorded for the create, query, set and close calls, and the text written to stderr.
 * The parameterised cases settle which stored values are returned as they are, which read as 0,
 * and when the value is written.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sstream>

#include "e2e_support.h"
#include "read_only_setting.h"
#include "startup_seam.h"
#include "stderr_capture.h"

namespace {


// Each test gets a fresh fake registry and a stderr capture that lasts for the whole test.
class ReadOnlySetting : public SeamTest {
protected:
    // Installing in the constructor puts the fake in place before the test body makes any call.
    ReadOnlySetting() { registry.Install(Api()); }
    FakeRegistry registry;
    StderrCapture errors;
};

// The query asks for the type with a 4-byte buffer, so a value of the wrong type or size can be
// told apart.
TEST_F(ReadOnlySetting, OpensOrCreatesTheKeyWithTheGivenArguments) {
    registry.values[L"ReadOnly"] = {REG_DWORD, DwordData(7)};
    LoadReadOnlySetting();
    EXPECT_EQ(HKEY_LOCAL_MACHINE, registry.lastCreate.root);
    EXPECT_EQ(L"SOFTWARE\\Brenmoor\\Galvane", registry.lastCreate.path);
    EXPECT_EQ(0u, registry.lastCreate.reserved);
    EXPECT_FALSE(registry.lastCreate.classGiven);
    EXPECT_EQ(static_cast<DWORD>(REG_OPTION_NON_VOLATILE), registry.lastCreate.options);
    EXPECT_EQ(0x2001Fu, registry.lastCreate.access);
    EXPECT_FALSE(registry.lastCreate.securityGiven);
    EXPECT_FALSE(registry.lastCreate.dispositionAsked);
    EXPECT_EQ(L"ReadOnly", registry.lastQuery.name);
    EXPECT_EQ(4u, registry.lastQuery.bufferSize);
    EXPECT_TRUE(registry.lastQuery.typeAsked);
}

struct ValueCase {
    const char* name;
    bool present;
    DWORD type;
    std::vector<BYTE> data;
    LSTATUS queryFailure;  // ERROR_SUCCESS: none
    LSTATUS setResult;
    uint32_t readOnly;
    bool created;          // "ReadOnly" written as REG_DWORD 0
};
// Makes gtest print only the case name when it reports a failing parameter.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// Only a REG_DWORD of exactly 4 bytes is returned as stored. Any other type or length, or a failed
// query, reads as 0 and writes nothing. A missing value is written once as REG_DWORD 0, and a
// refused write changes neither the result nor stderr.
const ValueCase kValueCases[] = {
    {"missing value is created as 0", false, REG_NONE, {}, ERROR_SUCCESS, ERROR_SUCCESS, 0, true},
    {"failed creation is silent", false, REG_NONE, {}, ERROR_SUCCESS, ERROR_ACCESS_DENIED, 0, true},
    {"dword 7 is read", true, REG_DWORD, DwordData(7), ERROR_SUCCESS, ERROR_SUCCESS, 7, false},
    {"largest dword is read", true, REG_DWORD, DwordData(0xFFFFFFFF), ERROR_SUCCESS, ERROR_SUCCESS, 0xFFFFFFFF, false},
    {"one-character string", true, REG_SZ, TextData(L"7"), ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"four-byte binary", true, REG_BINARY, DwordData(7), ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"qword is too long", true, REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}, ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"longer string", true, REG_SZ, TextData(L"seven"), ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"two-byte dword", true, REG_DWORD, {7, 0}, ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"empty dword", true, REG_DWORD, {}, ERROR_SUCCESS, ERROR_SUCCESS, 0, false},
    {"unreadable value", true, REG_DWORD, DwordData(7), ERROR_ACCESS_DENIED, ERROR_SUCCESS, 0, false},
};

class ReadOnlyValue : public ReadOnlySetting, public ::testing::WithParamInterface<ValueCase> {};

// In every case the key is closed exactly once, on the handle the fake gave out, and nothing
// reaches stderr.
TEST_P(ReadOnlyValue, SettlesReadOnlyAndClosesTheKey) {
    const ValueCase& c = GetParam();
    if (c.present) registry.values[L"ReadOnly"] = {c.type, c.data};
    // The value is stored, but its query is made to fail, so the code must not fall back on the
    // stored data.
    if (c.queryFailure != ERROR_SUCCESS) registry.queryFailures[L"ReadOnly"] = c.queryFailure;
    registry.setResult = c.setResult;

    EXPECT_EQ(c.readOnly, LoadReadOnlySetting());

    if (c.created) {
        EXPECT_EQ(1, registry.sets);
        EXPECT_EQ(L"ReadOnly", registry.lastSet.name);
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), registry.lastSet.type);
        EXPECT_EQ(DwordData(0), registry.lastSet.data);
    } else {
        EXPECT_EQ(0, registry.sets);
    }
    EXPECT_EQ(1, registry.closes);
    EXPECT_EQ(kFakeKey, registry.closedKey);
    EXPECT_EQ(L"", errors.WideText());
}

// gtest names allow only letters, digits and underscores, so "dword 7 is read" becomes
// "dword_7_is_read".
INSTANTIATE_TEST_SUITE_P(Values, ReadOnlyValue, ::testing::ValuesIn(kValueCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// When creating the key fails, the result is 0 after one line that shows the status in decimal,
// with no query, set or close.
TEST_F(ReadOnlySetting, RefusedKeyWritesTheErrorLineAndGoesOnWithZero) {
    const struct {
        LSTATUS status;
        const wchar_t* line;
    } cases[] = {
        {ERROR_ACCESS_DENIED, L"Failed to open or create registry key. Error code: 5\n"},
        {ERROR_BADKEY, L"Failed to open or create registry key. Error code: 1010\n"},
    };
    for (const auto& c : cases) {
        // Each iteration gets its own capture, so line holds only that case's output.
        StderrCapture line;
        registry.createResult = c.status;
        EXPECT_EQ(0u, LoadReadOnlySetting());
        EXPECT_EQ(c.line, line.WideText());
    }
    // These counters are checked after both iterations, so they cover both refused creates.
    EXPECT_EQ(0, registry.queries);
    EXPECT_EQ(0, registry.sets);
    EXPECT_EQ(0, registry.closes);
}

// The prefix's real registry, with the key removed for the test and restored afterwards.
TEST(ReadOnlySettingReal, FirstStartCreatesTheValueAndLaterStartsLeaveItAlone) {
    e2e::GalvaneKeyGuard key;
    EXPECT_EQ(0u, LoadReadOnlySetting());
    EXPECT_EQ(std::optional<DWORD>(0), e2e::ReadDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly"));

    // A DWORD that already exists is returned and is not reset to 0.
    ASSERT_TRUE(e2e::WriteDword(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", 7));
    EXPECT_EQ(7u, LoadReadOnlySetting());

    // A string value reads as 0 but is left as REG_SZ rather than replaced by a DWORD.
    ASSERT_TRUE(e2e::WriteString(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly", L"1"));
    EXPECT_EQ(0u, LoadReadOnlySetting());
    const std::optional<e2e::RegistryValue> untouched = e2e::ReadValue(L"SOFTWARE\\Brenmoor\\Galvane", L"ReadOnly");
    ASSERT_TRUE(untouched.has_value());
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), untouched->type);
}

}  // namespace
