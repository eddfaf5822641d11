// The tray's one WMI read: what decides `filterEnabled`, and that nothing is held and COM is
// balanced afterwards, whichever step fails.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fake_tray_api.h"
#include "fake_wmi.h"
#include "filter_state.h"
#include "tray_state.h"

namespace {

using fake_wmi::Event;
using Events = std::vector<Event>;

// One WMI read's environment. world is declared before com, so it is built first and com gets a
// finished world to report into.
struct WmiRun {
    fake_wmi::World world;
    fake_wmi::FakeCom com{world};

    explicit WmiRun(const fake_wmi::Script& script) : world(script) {
        fake_tray::Install();
        // Replaces the whole com table, including the failing CoInitializeEx that Install just put
        // there.
        tray::Api().com = com.Api();
    }
    ~WmiRun() { fake_tray::Uninstall(); }

    // Whatever the path: nothing held, the globals cleared, this routine's COM use ended.
    void ExpectNothingLeft() const {
        // Zero references means every COM object that was handed out has been released.
        EXPECT_EQ(world.TotalReferences(), 0);
        EXPECT_EQ(locator, nullptr);
        EXPECT_EQ(services, nullptr);
        // com.outstanding must be back to 0, so COM's start-ups and shut-downs came out even.
        EXPECT_EQ(com.outstanding, 0);
    }
};

fake_wmi::ObjectScript Object(VARIANT_BOOL current, HRESULT result = WBEM_S_NO_ERROR) {
    fake_wmi::ObjectScript object;
    object.current = {result, current};
    // Set to TRUE, so a read of the wrong property would turn a disabled case enabled.
    object.next = {WBEM_S_NO_ERROR, VARIANT_TRUE};  // never read by the tray
    return object;
}

// The events of a connection that succeeds up to the query, the common start of the later lists.
const Events kConnected = {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance},
                           {Event::ConnectServer}, {Event::CoSetProxyBlanket}, {Event::SetBlanket},
                           {Event::ExecQuery}};

// Works on a copy, so kConnected itself is never changed.
Events Then(Events events, const Events& more) {
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

struct FailureCase {
    const char* name;
    std::function<void(WmiRun&)> arrange;
    Events events;
    // How many CoUninitialize calls the case expects: 0 when COM never started, 1 otherwise.
    int uninitializeCalls;
};

// Releases come in the reverse order of acquisition, services before locator and CoUninitialize
// last. A call that succeeds but yields a null object counts as a failure. RPC_E_TOO_LATE from
// process security is also treated as failure.
TEST(ReadFilterState, GivesUpAtEachFailingStepReleasingInOrder) {
    const FailureCase cases[] = {
        {"COM start-up", [](WmiRun& r) { r.com.initializeResult = E_OUTOFMEMORY; }, {{Event::CoInitializeEx}}, 0},
        {"process security too late", [](WmiRun& r) { r.com.securityResult = RPC_E_TOO_LATE; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoUninitialize}}, 1},
        {"locator", [](WmiRun& r) { r.com.createResult = REGDB_E_CLASSNOTREG; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::CoUninitialize}},
         1},
        {"locator succeeds without one", [](WmiRun& r) { r.com.nullLocator = true; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::CoUninitialize}},
         1},
        {"namespace missing", [](WmiRun& r) { r.world.script.namespacePresent = false; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::ConnectServer},
          {Event::LocatorGone}, {Event::CoUninitialize}},
         1},
        {"connection succeeds without services", [](WmiRun& r) { r.world.script.nullServices = true; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::ConnectServer},
          {Event::LocatorGone}, {Event::CoUninitialize}},
         1},
        {"proxy security refused", [](WmiRun& r) { r.world.script.refuseBlanket = true; },
         {{Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::ConnectServer},
          {Event::CoSetProxyBlanket}, {Event::SetBlanket}, {Event::ServicesGone}, {Event::LocatorGone},
          {Event::CoUninitialize}},
         1},
        {"class missing", [](WmiRun& r) { r.world.script.classPresent = false; },
         Then(kConnected, {{Event::ServicesGone}, {Event::LocatorGone}, {Event::CoUninitialize}}), 1},
        {"query succeeds without an enumerator", [](WmiRun& r) { r.world.script.nullEnumerator = true; },
         Then(kConnected, {{Event::ServicesGone}, {Event::LocatorGone}, {Event::CoUninitialize}}), 1},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake_wmi::Script script;
        // One enabled object is scripted, so a false filterEnabled shows the failure stopped the
        // read before any value was taken.
        script.objects = {Object(VARIANT_TRUE)};
        WmiRun run(script);
        c.arrange(run);

        ReadFilterState();

        EXPECT_FALSE(filterEnabled);
        EXPECT_EQ(run.world.Events(), c.events);
        EXPECT_EQ(run.com.uninitializeCalls, c.uninitializeCalls);
        run.ExpectNothingLeft();
    }
}

// The WMI failure code as an HRESULT, for scripting both a failed read and a failed end of
// enumeration.
const HRESULT kFailed = static_cast<HRESULT>(WBEM_E_FAILED);

struct ReadCase {
    const char* name;
    std::vector<fake_wmi::ObjectScript> objects;
    HRESULT endOfResults;
    bool enabled;
};

// Each object adds Next, its GetCurrentEnabled and its release, and one last Next ends the loop.
// With TRUE then FALSE the events are Next, Get 0, Gone 0, Next, Get 1, Gone 1, Next, and the
// result is false. A read that fails leaves the earlier value, and any nonzero value counts as
// enabled.
TEST(ReadFilterState, LastSuccessfulReadOfCurrentEnabledDecides) {
    const ReadCase cases[] = {
        {"enabled", {Object(VARIANT_TRUE)}, WBEM_S_FALSE, true},
        {"disabled, enabled after restart", {Object(VARIANT_FALSE)}, WBEM_S_FALSE, false},
        {"other non-zero value", {Object(0x0001)}, WBEM_S_FALSE, true},
        {"no object", {}, WBEM_S_FALSE, false},
        {"no object, enumeration error", {}, kFailed, false},
        {"read fails on the only object", {Object(VARIANT_TRUE, WBEM_E_NOT_FOUND)}, WBEM_S_FALSE, false},
        {"second overrides first", {Object(VARIANT_TRUE), Object(VARIANT_FALSE)}, WBEM_S_FALSE, false},
        {"second overrides first, other way", {Object(VARIANT_FALSE), Object(VARIANT_TRUE)}, WBEM_S_FALSE, true},
        {"failed second read keeps the first", {Object(VARIANT_TRUE), Object(VARIANT_FALSE, kFailed)}, kFailed,
         true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake_wmi::Script script;
        script.objects = c.objects;
        script.endOfResults = c.endOfResults;
        WmiRun run(script);

        ReadFilterState();

        EXPECT_EQ(filterEnabled, c.enabled);
        Events expected = kConnected;
        for (size_t i = 0; i < c.objects.size(); ++i) {
            const int index = static_cast<int>(i);
            // The index ties each read and release to its object, so a read after release or a
            // skipped release would change the list.
            expected = Then(expected, {{Event::Next}, {Event::GetCurrentEnabled, index}, {Event::ObjectGone, index}});
        }
        expected = Then(expected, {{Event::Next}, {Event::EnumeratorGone}, {Event::ServicesGone}, {Event::LocatorGone},
                                   {Event::CoUninitialize}});
        EXPECT_EQ(run.world.Events(), expected);
        // Exactly one shut-down whichever way the enumeration ended, an error from the final Next
        // included.
        EXPECT_EQ(run.com.uninitializeCalls, 1);
        run.ExpectNothingLeft();
    }
}

}  // namespace
