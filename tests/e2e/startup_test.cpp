// Galvane on a Windows build it does not support: one error message, nothing else.
#include <windows.h>
#include <gtest/gtest.h>

#include "e2e_support.h"

namespace {

class UnsupportedBuild : public e2e::GalvaneTest, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(UnsupportedBuild, ShowsOnlyTheErrorMessageAndEndsWithZero) {
    SetBuild(GetParam());
    e2e::GalvaneProcess galvane(state_.path());

    HWND box = e2e::WaitForWindow(galvane, L"#32770", L"Galvane");
    ASSERT_NE(nullptr, box) << "no message box; output: " << galvane.ErrorOutput();
    EXPECT_EQ(L"Incompatible Windows version detected", e2e::MessageBoxText(box));
    const std::vector<e2e::ButtonInfo> buttons = e2e::Buttons(box);
    ASSERT_EQ(1u, buttons.size());
    EXPECT_EQ(IDOK, buttons[0].id);
    EXPECT_EQ(L"OK", buttons[0].text);
    // While the message is up the program has already done all it will do.
    EXPECT_FALSE(e2e::KeyExists(L"SOFTWARE\\Brenmoor\\Galvane"));

    e2e::PressButton(box, IDOK);
    EXPECT_EQ(std::optional<DWORD>(0), galvane.WaitForExit());
    EXPECT_FALSE(e2e::KeyExists(L"SOFTWARE\\Brenmoor\\Galvane"));
    EXPECT_EQ("", galvane.ErrorOutput());
}

// 7601 is what a fresh Wine prefix reports.
INSTANTIATE_TEST_SUITE_P(Builds, UnsupportedBuild, ::testing::Values(L"7601", L"19045"));

}  // namespace
