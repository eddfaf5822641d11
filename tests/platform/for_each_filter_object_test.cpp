// The walk over the query's objects against the fake enumerator.
#include <gtest/gtest.h>

#include <vector>

#include "fake_wmi.h"
#include "wmi_filter_query.h"

namespace {

using fake_wmi::Event;
using fake_wmi::Kind;

// A fetch may fail without writing its object or count. What an earlier fetch left there must not
// be taken for a new object: it would be read and released a second time.
TEST(ForEachFilterObject, FetchThatFailsUntouchedEndsTheWalk) {
    fake_wmi::Script script;
    script.objects = {fake_wmi::ObjectScript{}};
    script.endOfResults = WBEM_E_FAILED;
    script.endLeavesOutputs = true;
    fake_wmi::World world(script);
    fake_wmi::FakeCom com(world);
    IWbemLocator* locator = nullptr;
    IWbemServices* services = nullptr;
    IEnumWbemClassObject* enumerator = platform::OpenFilterQuery(com.Api(), locator, services);
    ASSERT_NE(nullptr, enumerator);
    const size_t before = world.Events().size();

    int reads = 0;
    platform::ForEachFilterObject(enumerator, [&reads](IWbemClassObject*) { ++reads; });

    EXPECT_EQ(1, reads);
    EXPECT_EQ(1, world.Releases(Kind::Object));
    EXPECT_EQ(0, world.References(Kind::Object));
    const std::vector<Event> all = world.Events();
    EXPECT_EQ((std::vector<Event>{{Event::Next}, {Event::ObjectGone, 0}, {Event::Next}}),
              std::vector<Event>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()));

    enumerator->Release();
    platform::CloseFilterConnection(com.Api(), locator, services);
    EXPECT_EQ(0, world.TotalReferences());
    EXPECT_EQ(0, com.outstanding);
}

}  // namespace
