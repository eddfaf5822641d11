// Each program carries exactly its listed resources, all in US English: no dialog, menu or
// string table, and no second copy of a resource in another language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_resources.h"

namespace {

// Integer ids print as decimal. Any string-named resource prints as "named", which no expected
// entry contains.
std::string Id(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return "named";
}

// The nested enumeration callbacks share this through their context value: OnType and OnName
// record the current type and name for OnLanguage.
struct Listing {
  std::vector<std::string> entries;  // "type/name/language"; single icons as "3/*/language"
  LPCWSTR type = nullptr;
  LPCWSTR name = nullptr;
};

BOOL CALLBACK OnLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) {
  auto* listing = reinterpret_cast<Listing*>(context);
  // Single icon images are listed without their ids, so the expected list checks only how many
  // there are.
  const std::string name = listing->type == RT_ICON ? "*" : Id(listing->name);
  listing->entries.push_back(Id(listing->type) + "/" + name + "/" + std::to_string(language));
  // Returning TRUE keeps the enumeration going.
  return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR context) {
  reinterpret_cast<Listing*>(context)->name = name;
  EnumResourceLanguagesW(module, type, name, OnLanguage, context);
  return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR context) {
  reinterpret_cast<Listing*>(context)->type = type;
  EnumResourceNamesW(module, type, OnName, context);
  return TRUE;
}

// Sorting makes the comparison independent of enumeration order. Duplicates are kept, so the
// counts still matter.
std::vector<std::string> Sorted(std::vector<std::string> entries) {
  std::sort(entries.begin(), entries.end());
  return entries;
}

struct TableCase {
  const Program& program;
  std::vector<std::string> expected;
};

TEST(ResourceTable, HoldsExactlyTheListedResourcesInUsEnglish) {
  // Type 14 is an icon group, 16 the version, 24 the manifest and 3 a single icon image.
  const TableCase cases[] = {
      {GalvaneProgram(), {"14/101/1033", "16/1/1033", "24/1/1033", "3/*/1033"}},
      // Icon groups 101 (one image), 103 and 104 (two images each).
      {TessmontProgram(),
       {"14/101/1033", "14/103/1033", "14/104/1033", "16/1/1033", "24/1/1033", "3/*/1033",
        "3/*/1033", "3/*/1033", "3/*/1033", "3/*/1033"}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.program.name);
    LoadedProgram program(c.program.path);
    ASSERT_NE(program.module(), nullptr);
    Listing listing;
    // The enumeration walks types, then the names of each type, then the languages of each name,
    // adding one entry per language.
    EnumResourceTypesW(program.module(), OnType, reinterpret_cast<LONG_PTR>(&listing));
    EXPECT_EQ(Sorted(listing.entries), Sorted(c.expected));
  }
}

}  // namespace
