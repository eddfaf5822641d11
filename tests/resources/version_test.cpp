// The version resources, read the way Explorer's properties page reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_resources.h"

namespace {

// The size call comes first, and the buffer is sized from it. A program with no version resource,
// or a failed read, gives the empty vector.
std::vector<unsigned char> VersionInfo(const Program& program) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.path, &ignored);
  std::vector<unsigned char> info(size);
  // A size of 0 is checked before reading, so no read is made into an empty buffer.
  if (size == 0 || !GetFileVersionInfoW(program.path, 0, size, info.data())) return {};
  return info;
}

std::wstring StringValue(std::vector<unsigned char>& info, const std::wstring& name) {
  // Block 040904B0 is language 0409 with code page 04B0 (1200), matching the translation the next
  // test checks.
  const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"<none>";
  // The pointer leads into info, so the text is copied out while the buffer is still alive.
  return static_cast<const wchar_t*>(value);
}

struct StringCase {
  const Program& program;
  const wchar_t* name;
  const wchar_t* value;
};

TEST(Version, StringsInUsEnglishUnicodeBlock) {
  const StringCase cases[] = {
      {GalvaneProgram(), L"FileVersion", L"1.0.0.1"},
      {GalvaneProgram(), L"ProductVersion", L"1.0.0.1"},
      {GalvaneProgram(), L"CompanyName", L"Brenmoor"},
      {GalvaneProgram(), L"ProductName", L"Ostrell"},
      {GalvaneProgram(), L"InternalName", L"Galvane.exe"},
      {TessmontProgram(), L"FileVersion", L"1.0.0.1"},
      {TessmontProgram(), L"ProductVersion", L"1.0.0.1"},
      {TessmontProgram(), L"CompanyName", L"Brenmoor"},
      {TessmontProgram(), L"ProductName", L"Ostrell"},
      {TessmontProgram(), L"InternalName", L"Tessmont.exe"},
      {TessmontProgram(), L"OriginalFilename", L"Tessmont.exe"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.program.name);
    std::vector<unsigned char> info = VersionInfo(c.program);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(StringValue(info, c.name), c.value) << c.name;
  }
}

TEST(Version, FixedNumbersAndTranslationMatchTheStrings) {
  for (const Program* program : {&GalvaneProgram(), &TessmontProgram()}) {
    SCOPED_TRACE(program->name);
    std::vector<unsigned char> info = VersionInfo(*program);
    ASSERT_FALSE(info.empty());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
    // Each version DWORD holds two 16-bit parts, the higher one in the upper half.
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);  // .0.1
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);

    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Translation is a list of language and code page WORD pairs; 4 bytes means exactly one pair.
    ASSERT_EQ(length, 4u);
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);  // US English
    EXPECT_EQ(translation[1], 1200);    // Unicode
  }
}

}  // namespace
