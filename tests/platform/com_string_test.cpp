#include <comdef.h>
#include <comutil.h>
#include <gtest/gtest.h>

TEST(ComString, NarrowTextBecomesCountedWideString) {
    _bstr_t query("SELECT * FROM UWF_Filter");
    EXPECT_EQ(24u, query.length());
    EXPECT_STREQ(L"SELECT * FROM UWF_Filter", static_cast<const wchar_t*>(query));
}

TEST(ComString, AnsiCodePageDecidesTheConversion) {
    // 0xE9 is e-acute in the ANSI code page that Wine and Western Windows use by default.
    if (GetACP() != 1252) GTEST_SKIP() << "needs code page 1252";
    _bstr_t text("caf\xE9");
    EXPECT_STREQ(L"caf\u00E9", static_cast<const wchar_t*>(text));
    EXPECT_STREQ("caf\xE9", static_cast<const char*>(text));
}

TEST(ComString, NullTextGivesNullString) {
    _bstr_t text(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullptr, static_cast<const wchar_t*>(text));
}
