// The filter-state query through the seam, with the fake WMI objects: every failure step, what is
// released and in which order, the balance of COM, and how the values read become the flags.
#include <comdef.h>
#include <gtest/gtest.h>

#include <memory>

#include "failing_allocation.h"
#include "fake_wmi.h"
#include "frm_main.h"
#include "startup_seam.h"

using fake_wmi::Event;
using fake_wmi::Kind;


namespace {

// Fixture for calling QueryFilterState directly: each test gets a fresh fake registry, WMI world
// and COM, put into the seam before the form is built, because the constructor already reads
// through it.
class QueryFilterState : public SeamTest {
protected:
    QueryFilterState() {
        // No build: the constructor stops after the build check and leaves the query to the test.
        registry.openResult = ERROR_FILE_NOT_FOUND;
        registry.Install(Api());
        Api().com = com.Api();
        form = std::make_unique<CfrmMain>();
    }

    // Copies the whole event log and returns the part from index from on, so a test sees only what
    // a later step added; from must not exceed the log's size.
    std::vector<Event> EventsSince(size_t from) const {
        const std::vector<Event> all = world.Events();
        return std::vector<Event>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }

    // After the form's end nothing may be held and COM must be balanced.
    void ExpectAllGone() {
        // A non-zero count means some fake WMI object of that kind still holds a reference nobody
        // released.
        for (Kind kind : {Kind::Locator, Kind::Services, Kind::Enumerator, Kind::Object}) {
            EXPECT_EQ(0, world.References(kind)) << "kind " << static_cast<int>(kind);
        }
        EXPECT_EQ(0, com.outstanding);
    }

    FakeRegistry registry;
    fake_wmi::World world;
    fake_wmi::FakeCom com{world};
    // Members are destroyed in reverse order, so form ends first, while the world and COM it
    // releases into still exist; com is built after the world it is given.
    std::unique_ptr<CfrmMain> form;
};

// script turns one step of the fakes into a failure before the query runs, and events is the whole
// trace that failure must produce.
struct FailureCase {
    const char* name;
    void (*script)(fake_wmi::World&, fake_wmi::FakeCom&);
    std::vector<Event::What> events;  // everything that happens, in order
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The traces show the unwinding rule: whatever was acquired is released newest first, services
// before locator, then CoUninitialize once, except when CoInitializeEx itself failed; each
// null-result case expects the same trace as the failing call it follows.
const FailureCase kFailureCases[] = {
    {"CoInitializeEx", [](fake_wmi::World&, fake_wmi::FakeCom& com) { com.initializeResult = RPC_E_CHANGED_MODE; },
     {Event::CoInitializeEx}},
    {"CoInitializeSecurity", [](fake_wmi::World&, fake_wmi::FakeCom& com) { com.securityResult = RPC_E_TOO_LATE; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoUninitialize}},
    {"CoCreateInstance", [](fake_wmi::World&, fake_wmi::FakeCom& com) { com.createResult = REGDB_E_CLASSNOTREG; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::CoUninitialize}},
    {"CoCreateInstanceNoLocator", [](fake_wmi::World&, fake_wmi::FakeCom& com) { com.nullLocator = true; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::CoUninitialize}},
    {"ConnectServer", [](fake_wmi::World& world, fake_wmi::FakeCom&) { world.script.namespacePresent = false; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::ConnectServer,
      Event::LocatorGone, Event::CoUninitialize}},
    {"ConnectServerNoServices", [](fake_wmi::World& world, fake_wmi::FakeCom&) { world.script.nullServices = true; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::ConnectServer,
      Event::LocatorGone, Event::CoUninitialize}},
    {"CoSetProxyBlanket", [](fake_wmi::World& world, fake_wmi::FakeCom&) { world.script.refuseBlanket = true; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::ConnectServer,
      Event::CoSetProxyBlanket, Event::SetBlanket, Event::ServicesGone, Event::LocatorGone, Event::CoUninitialize}},
    {"ExecQuery", [](fake_wmi::World& world, fake_wmi::FakeCom&) { world.script.classPresent = false; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::ConnectServer,
      Event::CoSetProxyBlanket, Event::SetBlanket, Event::ExecQuery, Event::ServicesGone, Event::LocatorGone,
      Event::CoUninitialize}},
    {"ExecQueryNoEnumerator", [](fake_wmi::World& world, fake_wmi::FakeCom&) { world.script.nullEnumerator = true; },
     {Event::CoInitializeEx, Event::CoInitializeSecurity, Event::CoCreateInstance, Event::ConnectServer,
      Event::CoSetProxyBlanket, Event::SetBlanket, Event::ExecQuery, Event::ServicesGone, Event::LocatorGone,
      Event::CoUninitialize}},
};

class QueryFailure : public QueryFilterState, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QueryFailure, GivesUpReleasingWhatItHeldAndBalancingCom) {
    const FailureCase& c = GetParam();
    // Both reads of the scripted object are true, so flags left false prove the query stopped
    // before reading any value.
    world.script.objects = {{{S_OK, VARIANT_TRUE}, {S_OK, VARIANT_TRUE}}};
    c.script(world, com);

    form->QueryFilterState();

    std::vector<Event> expected;
    // Events are built from their kind alone, with the other fields left at their defaults.
    for (Event::What what : c.events) expected.push_back(Event{what});
    EXPECT_EQ(expected, world.Events());
    EXPECT_FALSE(form->currentEnabled);
    EXPECT_FALSE(form->nextEnabled);
    EXPECT_EQ(nullptr, form->locator);
    EXPECT_EQ(nullptr, form->services);
    ExpectAllGone();

    // The end of main then has nothing left to do.
    form.reset();
    EXPECT_EQ(expected, world.Events());
    EXPECT_EQ(0, com.outstanding);
}

INSTANTIATE_TEST_SUITE_P(Steps, QueryFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryFilterState, PassesTheConnectionAndQueryArguments) {
    form->QueryFilterState();

    EXPECT_EQ(static_cast<DWORD>(COINIT_APARTMENTTHREADED), com.coInit);
    EXPECT_TRUE(com.securityArgumentsRight);
    EXPECT_TRUE(com.createArgumentsRight);
    EXPECT_STREQ(L"ROOT\\StandardCimv2\\embedded", world.lastConnect.resource);
    // 27 is the namespace's character count, 4 + 1 + 13 + 1 + 8, so the string passed holds
    // exactly the path.
    EXPECT_EQ(27u, world.lastConnect.resourceLength);
    EXPECT_FALSE(world.lastConnect.othersGiven);
    EXPECT_EQ(0, world.lastConnect.securityFlags);
    EXPECT_EQ(10u, world.lastBlanket.authnSvc);
    EXPECT_EQ(0u, world.lastBlanket.authzSvc);
    EXPECT_EQ(3u, world.lastBlanket.authnLevel);
    EXPECT_EQ(3u, world.lastBlanket.impLevel);
    EXPECT_EQ(0u, world.lastBlanket.capabilities);
    EXPECT_FALSE(world.lastBlanket.othersGiven);
    EXPECT_STREQ(L"WQL", world.lastQuery.language);
    EXPECT_STREQ(L"SELECT * FROM UWF_Filter", world.lastQuery.query);
    EXPECT_EQ(3u, world.lastQuery.languageLength);
    // 24 counts the query text: SELECT 6, three spaces, * 1, FROM 4, UWF_Filter 10; 3 counts WQL.
    EXPECT_EQ(24u, world.lastQuery.queryLength);
    EXPECT_EQ(0x30, world.lastQuery.flags);
    EXPECT_FALSE(world.lastQuery.contextGiven);
    EXPECT_EQ(static_cast<LONG>(WBEM_INFINITE), world.lastNext.timeout);
    // Objects are fetched one per Next call, and each call waits without a time limit.
    EXPECT_EQ(1u, world.lastNext.count);
    EXPECT_EQ(0, world.lastGet.flags);
    EXPECT_TRUE(world.lastGet.valueWasEmpty);
    EXPECT_FALSE(world.lastGet.typeOrFlavorAsked);
}

// Two objects: each is fetched by Next, read current then next, and released before the next
// fetch; the third Next finds none and the enumerator is released, while locator and services stay
// with the form. The number in each event is the object's index.
TEST_F(QueryFilterState, SuccessKeepsTheConnectionUntilTheEndReleasesItInOrder) {
    world.script.objects = {{{S_OK, VARIANT_TRUE}, {S_OK, VARIANT_FALSE}},
                            {{S_OK, VARIANT_FALSE}, {S_OK, VARIANT_TRUE}}};
    form->QueryFilterState();

    const std::vector<Event> expected = {
        {Event::CoInitializeEx}, {Event::CoInitializeSecurity}, {Event::CoCreateInstance}, {Event::ConnectServer},
        {Event::CoSetProxyBlanket}, {Event::SetBlanket}, {Event::ExecQuery},
        {Event::Next}, {Event::GetCurrentEnabled, 0}, {Event::GetNextEnabled, 0}, {Event::ObjectGone, 0},
        {Event::Next}, {Event::GetCurrentEnabled, 1}, {Event::GetNextEnabled, 1}, {Event::ObjectGone, 1},
        {Event::Next}, {Event::EnumeratorGone},
    };
    EXPECT_EQ(expected, world.Events());
    EXPECT_NE(nullptr, form->locator);
    EXPECT_NE(nullptr, form->services);
    EXPECT_EQ(1, world.References(Kind::Locator));
    EXPECT_EQ(1, world.References(Kind::Services));
    EXPECT_EQ(0, world.References(Kind::Enumerator));
    EXPECT_EQ(0, world.References(Kind::Object));
    EXPECT_EQ(1, com.outstanding);  // S_FALSE counted as our own initialisation

    // Only what the form's end adds is compared: services, locator, then CoUninitialize for the
    // initialisation kept since the query.
    const size_t before = world.Events().size();
    form.reset();
    EXPECT_EQ((std::vector<Event>{{Event::ServicesGone}, {Event::LocatorGone}, {Event::CoUninitialize}}),
              EventsSince(before));
    ExpectAllGone();
}

// Both an end-of-results code and a failing end code with no objects leave the flags false, yet
// the connection stays held until the form ends.
TEST_F(QueryFilterState, NoObjectLeavesTheFlagsAndKeepsTheConnection) {
    for (HRESULT end : {static_cast<HRESULT>(WBEM_S_FALSE), static_cast<HRESULT>(WBEM_E_FAILED)}) {
        // Each pass uses its own world and COM, pointed to by the seam, so the two runs'
        // references and counts do not mix.
        fake_wmi::World world2;
        fake_wmi::FakeCom com2(world2);
        Api().com = com2.Api();
        world2.script.objects.clear();
        world2.script.endOfResults = end;
        auto empty = std::make_unique<CfrmMain>();
        empty->QueryFilterState();
        EXPECT_FALSE(empty->currentEnabled);
        EXPECT_FALSE(empty->nextEnabled);
        EXPECT_NE(nullptr, empty->locator);
        EXPECT_EQ(0, world2.References(Kind::Enumerator));
        // Destroyed before world2 and com2 go out of scope, so its releases land in live fakes.
        empty.reset();
        EXPECT_EQ(0, world2.TotalReferences());
        EXPECT_EQ(0, com2.outstanding);
    }
}

// Each object script lists the current read, then the next read, each as a result and a value; the
// flags are those expected after all objects.
struct ValuesCase {
    const char* name;
    std::vector<fake_wmi::ObjectScript> objects;
    bool currentEnabled;
    bool nextEnabled;
};
void PrintTo(const ValuesCase& c, std::ostream* os) { *os << c.name; }

constexpr HRESULT kFails = WBEM_E_FAILED;
constexpr VARIANT_BOOL kTrue = VARIANT_TRUE;
constexpr VARIANT_BOOL kFalse = VARIANT_FALSE;

// The rows show the rule: a successful current read sets both flags, a successful next read then
// sets next alone, and a failed read changes nothing. So {T, fail} gives true, true, and a second
// object {fail, fail} after {T, F} leaves true, false. Any non-zero value counts as true, as 1 and
// 0x0100 show.
const ValuesCase kValuesCases[] = {
    {"on now, off next", {{{S_OK, kTrue}, {S_OK, kFalse}}}, true, false},
    {"off now, on next", {{{S_OK, kFalse}, {S_OK, kTrue}}}, false, true},
    {"both on", {{{S_OK, kTrue}, {S_OK, kTrue}}}, true, true},
    {"other non-zero values read as true", {{{S_OK, 1}, {S_OK, static_cast<VARIANT_BOOL>(0x0100)}}}, true, true},
    {"next fails, current seeds it", {{{S_OK, kTrue}, {kFails, kFalse}}}, true, true},
    {"current fails", {{{kFails, kTrue}, {S_OK, kTrue}}}, false, true},
    {"both fail", {{{kFails, kTrue}, {kFails, kTrue}}}, false, false},
    {"second object overwrites", {{{S_OK, kTrue}, {S_OK, kTrue}}, {{S_OK, kFalse}, {S_OK, kFalse}}}, false, false},
    {"second object's failed reads keep the first's",
     {{{S_OK, kTrue}, {S_OK, kFalse}}, {{kFails, kFalse}, {kFails, kTrue}}}, true, false},
    {"second object's current seeds next when its next fails",
     {{{S_OK, kFalse}, {S_OK, kFalse}}, {{S_OK, kTrue}, {kFails, kFalse}}}, true, true},
    {"second object's next alone", {{{S_OK, kTrue}, {S_OK, kTrue}}, {{kFails, kTrue}, {S_OK, kFalse}}}, true, false},
};

class QueryValues : public QueryFilterState, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P(QueryValues, LastSuccessfulReadStands) {
    world.script.objects = GetParam().objects;
    form->QueryFilterState();
    EXPECT_EQ(GetParam().currentEnabled, form->currentEnabled);
    EXPECT_EQ(GetParam().nextEnabled, form->nextEnabled);
    EXPECT_EQ(0, world.References(Kind::Object));
    EXPECT_EQ(1, world.References(Kind::Services));  // a failed read does not end the connection
    form.reset();
    ExpectAllGone();
}

// gtest accepts only letters, digits and underscores in parameter names, so each other character
// becomes an underscore: on now, off next gives on_now__off_next.
INSTANTIATE_TEST_SUITE_P(Objects, QueryValues, ::testing::ValuesIn(kValuesCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// A form that already holds a locator goes straight to the connection: no COM start-up or locator
// creation is recorded.
TEST_F(QueryFilterState, HeldLocatorSkipsTheComStartUp) {
    void* locator = nullptr;
    // The fake locator starts with one reference, which the form holds from here and releases at
    // its end.
    ASSERT_EQ(S_OK, world.CreateLocator(IID_IWbemLocator, &locator));
    form->locator = static_cast<IWbemLocator*>(locator);
    com.outstanding = 1;  // the initialisation that went with it

    form->QueryFilterState();
    for (const Event& e : world.Events()) {
        EXPECT_NE(Event::CoInitializeEx, e.what);
        EXPECT_NE(Event::CoInitializeSecurity, e.what);
        EXPECT_NE(Event::CoCreateInstance, e.what);
    }
    // Still one reference: the query neither released nor replaced the held locator.
    EXPECT_EQ(1, world.References(Kind::Locator));
    form.reset();
    // After the end everything is released and COM is balanced, the preset count included.
    ExpectAllGone();
}

// Running out of memory while a COM string is made gives up like any other failure.
struct OutOfMemoryCase {
    const char* name;
    int allocation;   // counted from the start of the query: namespace, query text, "WQL"
    bool comError;
    bool connected;   // whether ConnectServer ran before the failure
};
void PrintTo(const OutOfMemoryCase& c, std::ostream* os) { *os << c.name; }

// The strings are made in the order namespace, query text, WQL: only the namespace comes before
// ConnectServer, so it alone fails with no connection, and every case fails before ExecQuery.
const OutOfMemoryCase kOutOfMemoryCases[] = {
    {"namespace_bad_alloc", 1, false, false},
    {"namespace_com_error", 1, true, false},
    {"query_bad_alloc", 2, false, true},
    {"language_bad_alloc", 3, false, true},
    {"language_com_error", 3, true, true},
};

class QueryOutOfMemory : public QueryFilterState, public ::testing::WithParamInterface<OutOfMemoryCase> {};

TEST_P(QueryOutOfMemory, GivesUpAndKeepsTheInvariant) {
    const OutOfMemoryCase& c = GetParam();
    world.script.objects = {{{S_OK, VARIANT_TRUE}, {S_OK, VARIANT_TRUE}}};

    // Armed just before the query, so the count starts at the query's first allocation.
    FailAllocation(c.allocation, c.comError);
    // A failure of either kind, std::bad_alloc or _com_error, must be handled inside the query.
    EXPECT_NO_THROW(form->QueryFilterState());
    // Disarming here keeps the assertions below from meeting an armed failure; false means the
    // count was never reached.
    ASSERT_TRUE(StopFailingAllocations()) << "the query made fewer allocations than expected";

    int connects = 0, queries = 0;
    for (const Event& e : world.Events()) {
        connects += e.what == Event::ConnectServer;
        queries += e.what == Event::ExecQuery;
    }
    EXPECT_EQ(c.connected ? 1 : 0, connects);
    EXPECT_EQ(0, queries);
    EXPECT_FALSE(form->currentEnabled);
    EXPECT_FALSE(form->nextEnabled);
    EXPECT_EQ(nullptr, form->locator);
    EXPECT_EQ(nullptr, form->services);
    // Giving up balances COM exactly once, whichever string failed.
    EXPECT_EQ(1, com.uninitializeCalls);
    ExpectAllGone();
}

INSTANTIATE_TEST_SUITE_P(Strings, QueryOutOfMemory, ::testing::ValuesIn(kOutOfMemoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The real COM of the prefix, which loads the simulated filter as the WMI locator. The state file
// is named in the environment before the query, so the filter, loaded into this process, sees it.
TEST(QueryFilterStateReal, ReadsTheSimulatedFilterThroughCom) {
    // The state file lives in the temporary folder, and its path reaches the filter through
    // SIMFILTER_STATE.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"startup-query-state.ini";
    // Current 1 and next 0, which the query must read back as true and false.
    WritePrivateProfileStringW(L"filter", L"current", L"1", path.c_str());
    WritePrivateProfileStringW(L"filter", L"next", L"0", path.c_str());
    ASSERT_TRUE(SetEnvironmentVariableW(L"SIMFILTER_STATE", path.c_str()));

    {
        FakeRegistry registry;  // no build: the constructor leaves the query to the test
        registry.openResult = ERROR_FILE_NOT_FOUND;
        // The seam is saved and put back at the end of the block, so later tests still see their
        // own settings.
        const SettingsApi saved = Api();
        registry.Install(Api());
        Api().com = platform::ComApi::Real();
        {
            // The form ends inside this block, releasing through real COM before the seam is
            // restored.
            CfrmMain form;
            form.QueryFilterState();
            EXPECT_TRUE(form.currentEnabled);
            EXPECT_FALSE(form.nextEnabled);
            EXPECT_NE(nullptr, form.locator);
            EXPECT_NE(nullptr, form.services);
        }
        Api() = saved;
    }
    // Removes the variable and the file so no later run reads this state.
    SetEnvironmentVariableW(L"SIMFILTER_STATE", nullptr);
    DeleteFileW(path.c_str());
}

}  // namespace
