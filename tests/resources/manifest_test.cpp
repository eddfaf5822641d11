// The manifests: what Windows reads from them (through an activation context) and the texts
// they must and must not hold.
#include <gtest/gtest.h>

#include <string>

#include "program_resources.h"

namespace {

// Reads manifest resource 1 as text. A missing manifest gives the empty string, which then fails
// every search.
std::string ManifestText(const Program& program) {
  LoadedProgram loaded(program.path);
  const std::vector<unsigned char> bytes = loaded.Bytes(RT_MANIFEST, 1);
  return std::string(bytes.begin(), bytes.end());
}

// Pairs a program with the run level the system must report for it.
struct RunLevelCase {
  const Program& program;
  ACTCTX_REQUESTED_RUN_LEVEL runLevel;
};

// Parsing by the system itself catches a manifest that is not well-formed, or whose
// dependency cannot be resolved.
TEST(Manifest, WindowsReadsTheRequestedRunLevelWithoutUiAccess) {
  const RunLevelCase cases[] = {
      {GalvaneProgram(), ACTCTX_RUN_LEVEL_REQUIRE_ADMIN},
      {TessmontProgram(), ACTCTX_RUN_LEVEL_AS_INVOKER},
  };
  // An activation context is built from each program's manifest resource 1, so the system's own
  // parser reads it.
  for (const RunLevelCase& c : cases) {
    SCOPED_TRACE(c.program.name);
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = c.program.path;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    // CreateActCtxW signals failure with INVALID_HANDLE_VALUE, not null; the error code is printed
    // with it.
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION info = {};
    // The run-level query fills both the requested level and the UiAccess flag.
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &info,
                             sizeof info, nullptr));
    EXPECT_EQ(info.RunLevel, c.runLevel);
    EXPECT_EQ(info.UiAccess, 0u);
    // Each context is released before the next case.
    ReleaseActCtx(context);
  }
}

// These are plain substring searches, so the exact spelling, quoting and attribute order in the
// manifest matter, not just its meaning.
TEST(Manifest, GalvaneAsksForCommonControlsDpiAwarenessAndListsItsSystems) {
  const std::string text = ManifestText(GalvaneProgram());
  const char* required[] = {
      R"(level="requireAdministrator")",
      R"(uiAccess="false")",
      // Its own identity.
      R"(<assemblyIdentity name="IupApp" version="3.0.0.0" type="win32" processorArchitecture="amd64"/>)",
      "<description>Iup Application</description>",
      // Common controls 6.
      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      R"(processorArchitecture="amd64" publicKeyToken="6595b64144ccf1df" language="*")",
      // DPI awareness.
      R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
      // Vista, 7, 8, 8.1, 10.
      "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
  };
  // Each missing piece is reported by its own text.
  for (const char* part : required) EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(Manifest, TessmontOnlyStatesItsRunLevel) {
  const std::string text = ManifestText(TessmontProgram());
  // The run level and uiAccess must appear together, in this order, with one blank between them.
  EXPECT_NE(text.find(R"(level="asInvoker" uiAccess="false")"), std::string::npos);
  // None of the words that would mark a common-controls dependency, a DPI setting or an OS list
  // may occur.
  for (const char* absent : {"Common-Controls", "dpiAware", "supportedOS", "dependency"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

}  // namespace
