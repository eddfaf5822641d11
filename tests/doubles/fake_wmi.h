#pragma once
// In-process stand-ins for the WMI objects of the filter-state read: the locator, the services of
// a namespace (with the proxy-security interface that CoSetProxyBlanket asks for), the query's
// enumerator and the filter objects. One World holds them all, answers from its Script, counts
// every reference and logs what happened in order, so a test sees whether everything obtained was
// released, each once, and in which order. The world allocates nothing after it is made, so a
// test can fail the code's own allocations by number.
#include <windows.h>
#include <wbemidl.h>

#include <array>
#include <memory>
#include <ostream>
#include <vector>

#include "wmi_filter_query.h"

namespace fake_wmi {

enum class Kind { Locator, Services, Enumerator, Object };
constexpr int kKinds = 4;
constexpr size_t kMaxObjects = 4;

struct PropertyScript {
    HRESULT result = WBEM_S_NO_ERROR;    // a failing code makes Get fail and leave the value empty
    VARIANT_BOOL value = VARIANT_FALSE;  // any 16-bit value, stored in VT_BOOL
};

struct ObjectScript {
    PropertyScript current;  // "CurrentEnabled"
    PropertyScript next;     // "NextEnabled"
};

struct Script {
    bool namespacePresent = true;  // else ConnectServer answers WBEM_E_INVALID_NAMESPACE
    bool classPresent = true;      // else ExecQuery answers WBEM_E_INVALID_CLASS
    bool refuseBlanket = false;    // IClientSecurity::SetBlanket answers E_ACCESSDENIED
    bool nullServices = false;     // ConnectServer succeeds but hands back no services
    bool nullEnumerator = false;   // ExecQuery succeeds but hands back no enumerator
    HRESULT endOfResults = WBEM_S_FALSE;  // what Next answers once no object is left
    // The first Next past the end answers endOfResults without writing the object or the count;
    // later ones write them as usual, so a caller that never clears them still stops.
    bool endLeavesOutputs = false;
    std::vector<ObjectScript> objects = {ObjectScript{}};  // at most kMaxObjects
};

struct Event {
    enum What {
        CoInitializeEx, CoInitializeSecurity, CoCreateInstance, CoSetProxyBlanket, CoUninitialize,
        ConnectServer, SetBlanket, ExecQuery, Next, GetCurrentEnabled, GetNextEnabled,
        LocatorGone, ServicesGone, EnumeratorGone, ObjectGone,
    };
    What what;
    int index = -1;  // the object, for the Get and ObjectGone events
    bool operator==(const Event& other) const { return what == other.what && index == other.index; }
};
void PrintTo(const Event& event, std::ostream* os);

// The arguments of the last call of each kind, copied so tests can check them afterwards.
struct ConnectCall {
    wchar_t resource[64] = {};
    UINT resourceLength = 0;       // SysStringLen: the namespace must be a counted string
    bool othersGiven = false;      // user, password, locale, authority or context not null
    LONG securityFlags = -1;
};
struct BlanketCall {
    DWORD authnSvc = 0, authzSvc = 0, authnLevel = 0, impLevel = 0, capabilities = 0;
    bool othersGiven = false;      // principal name or authentication info not null
};
struct QueryCall {
    wchar_t language[16] = {};
    wchar_t query[64] = {};
    UINT languageLength = 0, queryLength = 0;
    LONG flags = 0;
    bool contextGiven = false;
};
struct NextCall {
    LONG timeout = 0;
    ULONG count = 0;
};
struct GetCall {
    LONG flags = -1;
    bool valueWasEmpty = false;    // the holder came in as VT_EMPTY
    bool typeOrFlavorAsked = false;
};

struct Objects;

class World {
public:
    explicit World(Script script = Script{}, bool deleteWhenUnused = false);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Hands out the locator with one reference, as CoCreateInstance would. A world made with
    // deleteWhenUnused deletes itself once the last reference it handed out is released.
    HRESULT CreateLocator(REFIID iid, void** out);

    Script script;  // may be changed between calls

    long References(Kind kind) const;   // outstanding now
    long AddRefs(Kind kind) const;
    long Releases(Kind kind) const;
    long TotalReferences() const;
    std::vector<Event> Events() const;
    void Record(Event::What what, int index = -1);

    ConnectCall lastConnect;
    BlanketCall lastBlanket;
    QueryCall lastQuery;
    NextCall lastNext;
    GetCall lastGet;

    // Worlds alive in this process (the simulated filter answers DllCanUnloadNow from it).
    static long Alive();

    // Bookkeeping of the objects; not for tests.
    void Count(Kind kind, bool addRef);
    bool deleteWhenUnused() const { return deleteWhenUnused_; }

private:
    std::unique_ptr<Objects> objects_;
    bool deleteWhenUnused_;
    std::array<long, kKinds> refs_{}, addRefs_{}, releases_{};
    std::array<Event, 256> log_{};
    size_t logged_ = 0;
};

// The COM calls of the connection for a program's seam: each logs into the world, answers its
// scripted result and keeps the balance of CoInitializeEx against CoUninitialize. CoSetProxyBlanket
// is the real one, which asks the fake services for IClientSecurity; a null proxy is refused.
class FakeCom {
public:
    explicit FakeCom(World& world);
    ~FakeCom();
    FakeCom(const FakeCom&) = delete;
    FakeCom& operator=(const FakeCom&) = delete;

    platform::ComApi Api() const;

    HRESULT initializeResult = S_FALSE;  // IUP has normally initialised COM already
    HRESULT securityResult = S_OK;
    HRESULT createResult = S_OK;
    bool nullLocator = false;  // CoCreateInstance succeeds but hands back no locator

    int outstanding = 0;  // successful CoInitializeEx minus CoUninitialize
    int uninitializeCalls = 0;

    // Last CoInitializeSecurity and CoCreateInstance arguments.
    DWORD coInit = 0;
    bool securityArgumentsRight = false;
    bool createArgumentsRight = false;

    World& world;
};

}  // namespace fake_wmi
