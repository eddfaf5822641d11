/*
 * Stands in for COM and WMI in tests. A World built from a Script holds one locator, one services
 * object, one enumerator and a fixed array of class objects, and answers as the script dictates.
 * FakeCom supplies replacement Co* functions that reach the current world through a global. The
 * program's path then runs CoCreateInstance, locator, ConnectServer, services, ExecQuery,
 * enumerator, Next, objects, Get. Most calls are logged as Events with their arguments kept in
 * last-call fields, and every AddRef and Release is counted per kind so tests can check order and
 * balance.
 */
#include "fake_wmi.h"

#include <cwchar>
#include <utility>

namespace fake_wmi {

namespace {

// Number of World objects alive, changed atomically in the constructor and destructor; Alive()
// reads it so a test can see that a self-deleting world has gone.
long g_worlds = 0;
// The FakeCom that the fake Co* functions answer to; they dereference it unchecked, so a FakeCom
// must be alive for every call they receive.
FakeCom* g_com = nullptr;

// Copies at most size - 1 characters and always terminates, and a null source gives an empty text.
// The callers keep the full length apart: a 70-character query keeps 63 characters here and 70 as
// its length.
void CopyText(wchar_t* to, size_t size, const wchar_t* from) {
    if (from == nullptr) from = L"";
    wcsncpy(to, from, size - 1);
    to[size - 1] = L'\0';
}

// Shared reference counting: every AddRef and Release is counted per kind in the world; a world
// that owns itself goes once nothing it handed out is referenced any more.
class Counted {
public:
    // Starts with no references: a fake counts only what the program takes from it.
    Counted(World& world, Kind kind) : world_(world), kind_(kind) {}
    ULONG AddRefImpl() {
        world_.Count(kind_, true);
        return static_cast<ULONG>(++refs_);
    }
    // `gone` is recorded when this object's own count reaches zero; `index` tags which class
    // object it was, and is -1 for the others.
    ULONG ReleaseImpl(Event::What gone, int index = -1) {
        // The world is held in a local and the result comes from the local `left`, so nothing of
        // `this` is touched after the world may have been deleted.
        World& world = world_;
        world.Count(kind_, false);
        const long left = --refs_;
        if (left == 0) world.Record(gone, index);
        // The world goes when the counts of all kinds sum to zero, not just this object's. With
        // locator 1 and services 1, releasing the locator leaves 1, so the world stays until the
        // services are released too.
        if (world.deleteWhenUnused() && world.TotalReferences() == 0) delete &world;
        // An extra Release drives refs_ below zero, which the world's counts also show, but it
        // returns 0 rather than a wrapped ULONG.
        return static_cast<ULONG>(left < 0 ? 0 : left);
    }
    long refs() const { return refs_; }

protected:
    World& world_;
    Kind kind_;
    long refs_ = 0;
};

// Body for the interface methods the program's path does not use: each answers
// WBEM_E_NOT_SUPPORTED.
#define NOT_SUPPORTED { return WBEM_E_NOT_SUPPORTED; }

// One scripted class object, the one at `index_` in script.objects. It lives in the world's fixed
// array and is handed out by Next, never created on demand.
class FakeObject final : public IWbemClassObject, public Counted {
public:
    FakeObject(World& world, int index) : Counted(world, Kind::Object), index_(index) {}

    // Answers IUnknown and its own interface with one added reference, as COM asks of a successful
    // QueryInterface; any other interface gets a nulled pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IWbemClassObject) {
            *out = static_cast<IWbemClassObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(Event::ObjectGone, index_); }

    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG flags, VARIANT* value, CIMTYPE* type, LONG* flavor) override {
        // at() cannot throw for an object Next handed out, since Next only hands out indices below
        // script.objects.size().
        const ObjectScript& script = world_.script.objects.at(static_cast<size_t>(index_));
        const PropertyScript* property = nullptr;
        // Names match without regard to case; any other name is logged nowhere and ends as
        // WBEM_E_NOT_FOUND after the argument record below.
        if (name != nullptr && _wcsicmp(name, L"CurrentEnabled") == 0) {
            property = &script.current;
            world_.Record(Event::GetCurrentEnabled, index_);
        } else if (name != nullptr && _wcsicmp(name, L"NextEnabled") == 0) {
            property = &script.next;
            world_.Record(Event::GetNextEnabled, index_);
        }
        // The arguments are noted before any result is chosen, so a test can check them even for a
        // failing call; valueWasEmpty tells whether the caller initialised the VARIANT first.
        world_.lastGet.flags = flags;
        world_.lastGet.valueWasEmpty = value != nullptr && value->vt == VT_EMPTY;
        world_.lastGet.typeOrFlavorAsked = type != nullptr || flavor != nullptr;
        if (property == nullptr) return WBEM_E_NOT_FOUND;
        // Failures come in this order: unknown name, then the scripted HRESULT, then a missing
        // VARIANT.
        if (FAILED(property->result)) return property->result;
        if (value == nullptr) return WBEM_E_INVALID_PARAMETER;
        // A success writes a VT_BOOL with the scripted value and, when asked for, CIM_BOOLEAN and
        // a local-origin flavour.
        value->vt = VT_BOOL;
        value->boolVal = property->value;
        if (type != nullptr) *type = CIM_BOOLEAN;
        if (flavor != nullptr) *flavor = WBEM_FLAVOR_ORIGIN_LOCAL;
        return WBEM_S_NO_ERROR;
    }

    HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Put(LPCWSTR, LONG, VARIANT*, CIMTYPE) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT*, SAFEARRAY**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Next(LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE EndEnumeration() override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR, LONG, IWbemClassObject**, IWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR*, IWbemClassObject**, IWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR*) override NOT_SUPPORTED

private:
    int index_;
};

// Walks the world's object array. ExecQuery restarts this same enumerator and hands it out for
// every query, so a second query also resets the position seen by the first caller.
class FakeEnumerator final : public IEnumWbemClassObject, public Counted {
public:
    FakeEnumerator(World& world, std::array<FakeObject, kMaxObjects>& objects)
        : Counted(world, Kind::Enumerator), objects_(objects) {}

    // Also clears leftOutputs_, so each query can again end once without touching the outputs;
    // Reset below clears only the position.
    void Restart() {
        position_ = 0;
        leftOutputs_ = false;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IEnumWbemClassObject) {
            *out = static_cast<IEnumWbemClassObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(Event::EnumeratorGone); }

    // The call, its timeout and its count are recorded even when the out pointers are null.
    HRESULT STDMETHODCALLTYPE Next(LONG timeout, ULONG count, IWbemClassObject** objects, ULONG* returned) override {
        world_.Record(Event::Next);
        world_.lastNext.timeout = timeout;
        world_.lastNext.count = count;
        if (objects == nullptr || returned == nullptr) return WBEM_E_INVALID_PARAMETER;
        // Only the first kMaxObjects scripted objects can be handed out, whatever the script
        // holds.
        const size_t available = world_.script.objects.size() < kMaxObjects ? world_.script.objects.size() : kMaxObjects;
        // With endLeavesOutputs, the first call after the last object returns endOfResults without
        // writing `objects` or `returned`; later calls take the usual path.
        if (position_ >= available && world_.script.endLeavesOutputs && !leftOutputs_) {
            leftOutputs_ = true;
            return world_.script.endOfResults;
        }
        ULONG given = 0;
        while (given < count && position_ < available) {
            FakeObject& object = objects_[position_++];
            // Each object given carries one reference that the caller owns and must release.
            object.AddRef();
            objects[given++] = &object;
        }
        *returned = given;
        // A full batch is success, a partial one is WBEM_S_FALSE, and none at all is the scripted
        // end. With two objects and count 1 the calls give S_OK, S_OK, then endOfResults with
        // returned 0. With count 5 a single call gives 2 and WBEM_S_FALSE.
        if (given == count) return WBEM_S_NO_ERROR;
        return given == 0 ? world_.script.endOfResults : static_cast<HRESULT>(WBEM_S_FALSE);
    }

    HRESULT STDMETHODCALLTYPE Reset() override {
        position_ = 0;
        return WBEM_S_NO_ERROR;
    }
    HRESULT STDMETHODCALLTYPE NextAsync(ULONG, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Clone(IEnumWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE Skip(LONG, ULONG) override NOT_SUPPORTED

private:
    std::array<FakeObject, kMaxObjects>& objects_;
    size_t position_ = 0;
    bool leftOutputs_ = false;
};

// Also answers IClientSecurity, through which the real CoSetProxyBlanket that
// LoggedCoSetProxyBlanket forwards to reaches SetBlanket.
class FakeServices final : public IWbemServices, public IClientSecurity, public Counted {
public:
    FakeServices(World& world, FakeEnumerator& enumerator) : Counted(world, Kind::Services), enumerator_(enumerator) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IWbemServices) {
            *out = static_cast<IWbemServices*>(this);
        } else if (iid == IID_IClientSecurity) {
            *out = static_cast<IClientSecurity*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(Event::ServicesGone); }

    // IClientSecurity
    HRESULT STDMETHODCALLTYPE SetBlanket(IUnknown*, DWORD authnSvc, DWORD authzSvc, OLECHAR* principal,
                                         DWORD authnLevel, DWORD impLevel, void* authInfo, DWORD capabilities) override {
        // Principal and auth info fold into one flag that is true when either was given;
        // refuseBlanket makes the call fail with E_ACCESSDENIED.
        world_.Record(Event::SetBlanket);
        world_.lastBlanket = BlanketCall{authnSvc, authzSvc, authnLevel, impLevel, capabilities,
                                         principal != nullptr || authInfo != nullptr};
        return world_.script.refuseBlanket ? E_ACCESSDENIED : S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryBlanket(IUnknown*, DWORD*, DWORD*, OLECHAR**, DWORD*, DWORD*, void**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CopyProxy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE ExecQuery(const BSTR language, const BSTR query, LONG flags, IWbemContext* context,
                                        IEnumWbemClassObject** result) override {
        world_.Record(Event::ExecQuery);
        QueryCall& call = world_.lastQuery;
        // Language and query are kept cut to 16 and 64 units, with their real lengths beside them,
        // so a test can tell a cut text from an exact one.
        CopyText(call.language, 16, language);
        CopyText(call.query, 64, query);
        call.languageLength = ::SysStringLen(language);
        call.queryLength = ::SysStringLen(query);
        call.flags = flags;
        call.contextGiven = context != nullptr;
        // Checks run in order: a missing out pointer, a language other than WQL, then a query
        // other than the UWF_Filter one or a script without the class. The text matches ignore
        // case.
        if (result == nullptr) return WBEM_E_INVALID_PARAMETER;
        *result = nullptr;
        if (language == nullptr || _wcsicmp(language, L"WQL") != 0) return WBEM_E_INVALID_QUERY_TYPE;
        if (query == nullptr || _wcsicmp(query, L"SELECT * FROM UWF_Filter") != 0 || !world_.script.classPresent) {
            return WBEM_E_INVALID_CLASS;
        }
        // nullEnumerator scripts a success with no enumerator, to test a caller that must not rely
        // on S_OK alone.
        if (world_.script.nullEnumerator) return WBEM_S_NO_ERROR;
        enumerator_.Restart();
        enumerator_.AddRef();
        *result = &enumerator_;
        return WBEM_S_NO_ERROR;
    }

    HRESULT STDMETHODCALLTYPE OpenNamespace(const BSTR, LONG, IWbemContext*, IWbemServices**, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CancelAsyncCall(IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE QueryObjectSink(LONG, IWbemObjectSink**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetObject(const BSTR, LONG, IWbemContext*, IWbemClassObject**, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE GetObjectAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE PutClass(IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE PutClassAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE DeleteClass(const BSTR, LONG, IWbemContext*, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE DeleteClassAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CreateClassEnum(const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CreateClassEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE PutInstance(IWbemClassObject*, LONG, IWbemContext*, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE PutInstanceAsync(IWbemClassObject*, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE DeleteInstance(const BSTR, LONG, IWbemContext*, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE DeleteInstanceAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CreateInstanceEnum(const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE CreateInstanceEnumAsync(const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE ExecQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE ExecNotificationQuery(const BSTR, const BSTR, LONG, IWbemContext*, IEnumWbemClassObject**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE ExecNotificationQueryAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemObjectSink*) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE ExecMethod(const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*, IWbemClassObject**, IWbemCallResult**) override NOT_SUPPORTED
    HRESULT STDMETHODCALLTYPE ExecMethodAsync(const BSTR, const BSTR, LONG, IWbemContext*, IWbemClassObject*, IWbemObjectSink*) override NOT_SUPPORTED

private:
    FakeEnumerator& enumerator_;
};

// Served by CreateLocator; ConnectServer hands out the world's single services object.
class FakeLocator final : public IWbemLocator, public Counted {
public:
    FakeLocator(World& world, FakeServices& services) : Counted(world, Kind::Locator), services_(services) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IWbemLocator) {
            *out = static_cast<IWbemLocator*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(Event::LocatorGone); }

    HRESULT STDMETHODCALLTYPE ConnectServer(const BSTR resource, const BSTR user, const BSTR password, const BSTR locale,
                                            LONG securityFlags, const BSTR authority, IWbemContext* context,
                                            IWbemServices** services) override {
        world_.Record(Event::ConnectServer);
        ConnectCall& call = world_.lastConnect;
        CopyText(call.resource, 64, resource);
        call.resourceLength = ::SysStringLen(resource);
        // One flag stands for all the optional arguments and is true when any of them was passed.
        call.othersGiven = user != nullptr || password != nullptr || locale != nullptr || authority != nullptr ||
                           context != nullptr;
        call.securityFlags = securityFlags;
        if (services == nullptr) return WBEM_E_INVALID_PARAMETER;
        *services = nullptr;
        // The namespace must match, ignoring case, and be scripted present; otherwise the call
        // gives WBEM_E_INVALID_NAMESPACE with *services already nulled.
        if (resource == nullptr || _wcsicmp(resource, L"ROOT\\StandardCimv2\\embedded") != 0 ||
            !world_.script.namespacePresent) {
            return WBEM_E_INVALID_NAMESPACE;
        }
        // nullServices scripts S_OK with no services, like nullEnumerator in ExecQuery.
        if (world_.script.nullServices) return WBEM_S_NO_ERROR;
        services_.AddRef();
        *services = &services_;
        return WBEM_S_NO_ERROR;
    }

private:
    FakeServices& services_;
};

#undef NOT_SUPPORTED

// FakeObject has no default constructor, so the array is built from a pack of indices 0 to
// kMaxObjects - 1, and each object gets its own index.
template <size_t... I>
std::array<FakeObject, kMaxObjects> MakeObjects(World& world, std::index_sequence<I...>) {
    return {FakeObject(world, static_cast<int>(I))...};
}

}  // namespace

// Every fake of one world, built once. Each member takes a reference to the one declared before
// it, so this declaration order is the construction order they depend on; reordering would pass
// references to members not yet built.
struct Objects {
    explicit Objects(World& world)
        : objects(MakeObjects(world, std::make_index_sequence<kMaxObjects>{})),
          enumerator(world, objects),
          services(world, enumerator),
          locator(world, services) {}
    std::array<FakeObject, kMaxObjects> objects;
    FakeEnumerator enumerator;
    FakeServices services;
    FakeLocator locator;
};

// The Objects get a reference to this world while it is still being constructed; their
// constructors only store it.
World::World(Script script_, bool deleteWhenUnused)
    : script(std::move(script_)), objects_(new Objects(*this)), deleteWhenUnused_(deleteWhenUnused) {
    ::InterlockedIncrement(&g_worlds);
}

World::~World() { ::InterlockedDecrement(&g_worlds); }

long World::Alive() { return g_worlds; }

// Serves CoCreateInstance: out is nulled first, only IUnknown and IWbemLocator are served, and the
// caller receives one reference on the locator.
HRESULT World::CreateLocator(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IWbemLocator) return E_NOINTERFACE;
    objects_->locator.AddRef();
    *out = static_cast<IWbemLocator*>(&objects_->locator);
    return S_OK;
}

// Three tallies per kind: AddRefs, Releases and their running difference, which goes negative
// after an extra Release.
void World::Count(Kind kind, bool addRef) {
    const auto k = static_cast<size_t>(kind);
    if (addRef) {
        ++addRefs_[k];
        ++refs_[k];
    } else {
        ++releases_[k];
        --refs_[k];
    }
}

long World::References(Kind kind) const { return refs_[static_cast<size_t>(kind)]; }
long World::AddRefs(Kind kind) const { return addRefs_[static_cast<size_t>(kind)]; }
long World::Releases(Kind kind) const { return releases_[static_cast<size_t>(kind)]; }

// Sums the live references of every kind; Counted deletes a self-owning world when this sum
// reaches zero.
long World::TotalReferences() const {
    long total = 0;
    for (long r : refs_) total += r;
    return total;
}

// The log has a fixed size, and events past it are dropped without notice, so a test that
// overflows it sees a shortened list.
void World::Record(Event::What what, int index) {
    if (logged_ < log_.size()) log_[logged_++] = Event{what, index};
}

// Copies only the recorded events, in call order.
std::vector<Event> World::Events() const { return std::vector<Event>(log_.begin(), log_.begin() + logged_); }

void PrintTo(const Event& event, std::ostream* os) {
    // The names are indexed by Event::What, so their order must follow that enum's order.
    static const char* const names[] = {
        "CoInitializeEx", "CoInitializeSecurity", "CoCreateInstance", "CoSetProxyBlanket", "CoUninitialize",
        "ConnectServer", "SetBlanket", "ExecQuery", "Next", "GetCurrentEnabled", "GetNextEnabled",
        "LocatorGone", "ServicesGone", "EnumeratorGone", "ObjectGone",
    };
    *os << names[event.what];
    // Only events with an index of 0 or more print it, as in ObjectGone(1).
    if (event.index >= 0) *os << "(" << event.index << ")";
}

// ---- FakeCom ----

namespace {

// Records the call and the apartment flags asked for. A non-null reserved argument fails without
// counting; otherwise the scripted result is returned.
HRESULT WINAPI FakeCoInitializeEx(LPVOID reserved, DWORD coInit) {
    FakeCom& com = *g_com;
    com.world.Record(Event::CoInitializeEx);
    com.coInit = coInit;
    if (reserved != nullptr) return E_INVALIDARG;
    // Any success, S_FALSE included, counts. One successful initialise and one uninitialise leave
    // outstanding at 0; a failed initialise followed by an uninitialise leaves -1.
    if (SUCCEEDED(com.initializeResult)) ++com.outstanding;
    return com.initializeResult;
}

HRESULT WINAPI FakeCoInitializeSecurity(PSECURITY_DESCRIPTOR descriptor, LONG authSvcCount, SOLE_AUTHENTICATION_SERVICE* authSvc,
                                        void* reserved1, DWORD authnLevel, DWORD impLevel, void* authList,
                                        DWORD capabilities, void* reserved3) {
    FakeCom& com = *g_com;
    com.world.Record(Event::CoInitializeSecurity);
    // All nine arguments fold into one flag a test can assert; the scripted result is returned
    // whatever they were.
    com.securityArgumentsRight = descriptor == nullptr && authSvcCount == -1 && authSvc == nullptr && reserved1 == nullptr &&
                                 authnLevel == RPC_C_AUTHN_LEVEL_DEFAULT && impLevel == RPC_C_IMP_LEVEL_IMPERSONATE &&
                                 authList == nullptr && capabilities == EOAC_NONE && reserved3 == nullptr;
    return com.securityResult;
}

HRESULT WINAPI FakeCoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out) {
    FakeCom& com = *g_com;
    com.world.Record(Event::CoCreateInstance);
    // The arguments are judged before the scripted result, so the flag is set even for a failing
    // create.
    com.createArgumentsRight = clsid == CLSID_WbemLocator && outer == nullptr && context == CLSCTX_INPROC_SERVER &&
                               iid == IID_IWbemLocator;
    if (FAILED(com.createResult)) {
        if (out != nullptr) *out = nullptr;
        return com.createResult;
    }
    if (com.nullLocator) {
        if (out != nullptr) *out = nullptr;
        return S_OK;
    }
    // Otherwise the world checks the interface and hands out its locator.
    return com.world.CreateLocator(iid, out);
}

HRESULT WINAPI LoggedCoSetProxyBlanket(IUnknown* proxy, DWORD authnSvc, DWORD authzSvc, OLECHAR* principal,
                                       DWORD authnLevel, DWORD impLevel, RPC_AUTH_IDENTITY_HANDLE authInfo,
                                       DWORD capabilities) {
    g_com->world.Record(Event::CoSetProxyBlanket);
    if (proxy == nullptr) return E_INVALIDARG;  // Wine's own would read through it and crash the test
    return ::CoSetProxyBlanket(proxy, authnSvc, authzSvc, principal, authnLevel, impLevel, authInfo, capabilities);
}

// Counts every call and lowers `outstanding` unconditionally, so an unbalanced uninitialise shows
// as a negative count.
void WINAPI FakeCoUninitialize() {
    FakeCom& com = *g_com;
    com.world.Record(Event::CoUninitialize);
    ++com.uninitializeCalls;
    --com.outstanding;
}

}  // namespace

// Makes this the FakeCom that every fake Co* function uses; the latest one built takes over.
FakeCom::FakeCom(World& world_) : world(world_) { g_com = this; }

FakeCom::~FakeCom() {
    // Unhooks only while this one is still current, so ending an older FakeCom leaves a newer one
    // in place.
    if (g_com == this) g_com = nullptr;
}

// The functions returned reach a FakeCom through g_com, not through `this`, so they answer
// whichever FakeCom is current when they are called.
platform::ComApi FakeCom::Api() const {
    platform::ComApi com{};
    com.CoInitializeEx = FakeCoInitializeEx;
    com.CoInitializeSecurity = FakeCoInitializeSecurity;
    com.CoCreateInstance = FakeCoCreateInstance;
    com.CoSetProxyBlanket = LoggedCoSetProxyBlanket;
    com.CoUninitialize = FakeCoUninitialize;
    return com;
}

}  // namespace fake_wmi
