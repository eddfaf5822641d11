// The main object's construction and end, with the registry and WMI behind the seam and the real
// dialog on the virtual screen.
#include <windows.h>
#include <gtest/gtest.h>
#include <iup.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "fake_wmi.h"
#include "frm_main.h"
#include "startup_seam.h"
#include "stderr_capture.h"

using fake_wmi::Event;
using fake_wmi::Kind;

namespace {

// IUP is opened once for the whole test program, as main does before the object is made.
class IupEnvironment : public ::testing::Environment {
public:
    void SetUp() override { IupOpen(nullptr, nullptr); }
    void TearDown() override { IupClose(); }
};
// gtest takes ownership of the environment and calls SetUp before the first test and TearDown
// after the last.
const ::testing::Environment* const kIup = ::testing::AddGlobalTestEnvironment(new IupEnvironment);

// Each test gets a fake registry and fake COM in the seam, and by default one WMI object reading
// current on, next off.
class MainObject : public SeamTest {
protected:
    MainObject() {
        registry.Install(Api());
        Api().com = com.Api();
        world.script.objects = {{{S_OK, VARIANT_TRUE}, {S_OK, VARIANT_FALSE}}};
    }
    // Destroys a dialog a test left behind, while form is still alive.
    ~MainObject() override {
        if (form && form->dialog != nullptr) IupDestroy(form->dialog);
    }

    // CurrentBuild is stored as text, as a REG_SZ value.
    void SetBuild(const std::wstring& build) { registry.values[L"CurrentBuild"] = {REG_SZ, TextData(build)}; }

    static bool Shown(Ihandle* dialog) {
        HWND window = reinterpret_cast<HWND>(IupGetAttribute(dialog, "HWND"));
        return window != nullptr && IsWindowVisible(window);
    }

    // The end of main: the dialog is already gone when the object ends.
    std::vector<Event> End() {
        if (form->dialog != nullptr) IupDestroy(form->dialog);
        form->dialog = nullptr;
        const size_t before = world.Events().size();
        form.reset();
        const std::vector<Event> all = world.Events();
        return std::vector<Event>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    }

    FakeRegistry registry;
    fake_wmi::World world;
    fake_wmi::FakeCom com{world};
    std::unique_ptr<CfrmMain> form;
};

TEST_F(MainObject, UnsupportedBuildStopsAfterTheCheck) {
    const struct {
        const wchar_t* build;
        int32_t buildNumber;
    } cases[] = {{L"19045", 19045}, {L"", 0}, {L"4294967296", 0}};
    for (const auto& c : cases) {
        SetBuild(c.build);
        form = std::make_unique<CfrmMain>();
        EXPECT_FALSE(form->supported);
        EXPECT_EQ(c.buildNumber, form->buildNumber);
        EXPECT_EQ(nullptr, form->dialog);
        EXPECT_EQ(0u, form->readOnly);
        // An unsupported build must not create the settings key or contact WMI, and its end
        // releases nothing.
        EXPECT_EQ(0, registry.creates);
        EXPECT_TRUE(End().empty());
        EXPECT_TRUE(world.Events().empty()) << "WMI was contacted";
    }
}

TEST_F(MainObject, SupportedBuildSettlesTheValueQueriesAndShowsTheDialog) {
    SetBuild(L"22631");
    // An existing ReadOnly of 7 is kept, so nothing is written, and every key opened or created is
    // closed again.
    registry.values[L"ReadOnly"] = {REG_DWORD, DwordData(7)};
    form = std::make_unique<CfrmMain>();

    EXPECT_TRUE(form->supported);
    EXPECT_EQ(22631, form->buildNumber);
    EXPECT_EQ(7u, form->readOnly);
    EXPECT_EQ(0, registry.sets);
    EXPECT_EQ(registry.opens + registry.creates, registry.closes);
    EXPECT_TRUE(form->currentEnabled);
    EXPECT_FALSE(form->nextEnabled);
    ASSERT_NE(nullptr, form->dialog);
    EXPECT_TRUE(Shown(form->dialog));
    // The dialog carries a pointer back to the form, which its save callbacks read.
    EXPECT_EQ(form.get(), reinterpret_cast<CfrmMain*>(IupGetAttribute(form->dialog, "CfrmMain->this")));

    // Services, then the locator, each once, then COM once.
    EXPECT_EQ((std::vector<Event>{{Event::ServicesGone}, {Event::LocatorGone}, {Event::CoUninitialize}}), End());
    EXPECT_EQ(0, world.TotalReferences());
    EXPECT_EQ(1, world.Releases(Kind::Locator));
    EXPECT_EQ(0, com.outstanding);
}

TEST_F(MainObject, RegistryFailureIsReportedAndStartUpGoesOn) {
    SetBuild(L"17763");
    // A failed open or create reports the Windows error, 5 here, on stderr, and start-up still
    // queries and shows the dialog.
    registry.createResult = ERROR_ACCESS_DENIED;
    StderrCapture errors;
    form = std::make_unique<CfrmMain>();

    EXPECT_EQ(L"Failed to open or create registry key. Error code: 5\n", errors.WideText());
    EXPECT_EQ(0u, form->readOnly);
    EXPECT_NE(nullptr, form->locator);
    ASSERT_NE(nullptr, form->dialog);
    EXPECT_TRUE(Shown(form->dialog));
}

TEST_F(MainObject, QueryThatGaveUpLeavesNothingForTheEnd) {
    SetBuild(L"26100");
    // A missing namespace makes the query give up and balance COM itself, so the end adds no event
    // and no second CoUninitialize.
    world.script.namespacePresent = false;
    form = std::make_unique<CfrmMain>();

    EXPECT_FALSE(form->currentEnabled);
    EXPECT_FALSE(form->nextEnabled);
    EXPECT_EQ(nullptr, form->locator);
    ASSERT_NE(nullptr, form->dialog);
    EXPECT_TRUE(Shown(form->dialog));
    EXPECT_EQ(1, com.uninitializeCalls);

    EXPECT_TRUE(End().empty());
    EXPECT_EQ(1, com.uninitializeCalls);
    EXPECT_EQ(0, com.outstanding);
}

}  // namespace
