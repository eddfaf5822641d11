// The simulated write filter: an in-process COM server for the WMI locator class, so programs in
// the test prefix reach a filter whose state a test or the demo sets in a small INI file.
//
// State file: the Windows path in SIMFILTER_STATE, else C:\simulated-filter.ini. Section [filter]:
//   current=0|1        CurrentEnabled of the first object (other numbers: that raw 16-bit value)
//   next=0|1           NextEnabled of the first object (the uwfmgr.exe stand-in writes this one)
//   objects=0|1|2      how many UWF_Filter objects the query returns (default 1)
//   current2, next2    the second object's values
//   namespace=0        the filter's namespace is missing (the feature is not installed)
//   class=0            the namespace holds no class UWF_Filter
//   fail_current=1, fail_next=1, fail_current2=1, fail_next2=1
//                      reading that property of that object fails
//   refuse_blanket=1   the proxy security is refused
// A missing file or key takes its default: a filter that is installed, off now and off after
// the next start, with one object that reads without error. So an unprepared prefix looks like a
// machine whose filter is simply disabled, not like one without the feature.
// The file is read afresh for every locator, so each program start sees the latest state.
#include <windows.h>
#include <wbemidl.h>

#include <new>
#include <string>

#include "fake_wmi.h"

namespace {

long g_locks = 0;

std::wstring StatePath() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(L"SIMFILTER_STATE", path, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return path;
    return L"C:\\simulated-filter.ini";
}

VARIANT_BOOL BooleanValue(int number) {
    if (number == 0) return VARIANT_FALSE;
    if (number == 1) return VARIANT_TRUE;
    return static_cast<VARIANT_BOOL>(number);
}

fake_wmi::Script ReadState() {
    const std::wstring path = StatePath();
    auto number = [&](const wchar_t* key, int fallback) {
        return static_cast<int>(::GetPrivateProfileIntW(L"filter", key, fallback, path.c_str()));
    };
    auto property = [&](const wchar_t* valueKey, const wchar_t* failKey) {
        fake_wmi::PropertyScript script;
        script.value = BooleanValue(number(valueKey, 0));
        script.result = number(failKey, 0) != 0 ? WBEM_E_FAILED : WBEM_S_NO_ERROR;
        return script;
    };

    fake_wmi::Script script;
    script.namespacePresent = number(L"namespace", 1) != 0;
    script.classPresent = number(L"class", 1) != 0;
    script.refuseBlanket = number(L"refuse_blanket", 0) != 0;
    int count = number(L"objects", 1);
    if (count < 0) count = 0;
    if (count > 2) count = 2;
    script.objects.clear();
    if (count >= 1) script.objects.push_back({property(L"current", L"fail_current"), property(L"next", L"fail_next")});
    if (count >= 2) script.objects.push_back({property(L"current2", L"fail_current2"), property(L"next2", L"fail_next2")});
    return script;
}

class LocatorFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // One static factory for the life of the DLL; its references need no count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        // The world deletes itself when the program has released everything it was given.
        fake_wmi::World* world = nullptr;
        try {
            world = new fake_wmi::World(ReadState(), true);
        } catch (...) {
            return E_OUTOFMEMORY;  // no exception may leave a COM call
        }
        const HRESULT hr = world->CreateLocator(iid, out);
        if (FAILED(hr)) delete world;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            ::InterlockedIncrement(&g_locks);
        } else {
            ::InterlockedDecrement(&g_locks);
        }
        return S_OK;
    }
};

LocatorFactory g_factory;

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_WbemLocator) return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT WINAPI DllCanUnloadNow() {
    return fake_wmi::World::Alive() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}
