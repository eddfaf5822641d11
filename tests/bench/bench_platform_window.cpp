// The platform floor for start-up time: the Windows work Galvane's start cannot avoid, made of
// plain calls only - its manifest (see the .rc) and the common controls it names, the registry
// read, COM, the WMI connection and the filter query - and then one plain window titled "Bench
// platform window". Whatever Galvane takes beyond this is its own code. A step that fails ends the
// program without a window, so a broken floor stops the benchmark instead of quietly measuring less.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include "one_window.h"
#include "unique_handle.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Owners of the project's own kind: each releases what it holds when it goes.
template <typename T>
struct ReleaseTraits {
    static T* empty() noexcept { return nullptr; }
    static void close(T* p) noexcept { p->Release(); }
};
template <typename T>
using ComRef = platform::unique_resource<T*, ReleaseTraits<T>>;

struct KeyTraits {
    static HKEY empty() noexcept { return nullptr; }
    static void close(HKEY key) noexcept { RegCloseKey(key); }
};
using RegKey = platform::unique_resource<HKEY, KeyTraits>;

// Opened for reading; empty when the key is missing.
RegKey OpenKey(HKEY root, const wchar_t* path) {
    RegKey key;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS) key.release();
    return key;
}

class Bstr {
public:
    explicit Bstr(const wchar_t* text) : value_(SysAllocString(text)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(value_); }
    operator BSTR() const { return value_; }

private:
    BSTR value_;
};

// Balances a successful CoInitializeEx when the program ends.
struct ComApartment {
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComApartment() = default;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (SUCCEEDED(hr)) CoUninitialize();
    }
};

int Fail(const char* step, long code) {
    std::fprintf(stderr, "bench_platform_window: %s failed (0x%08lx)\n", step, static_cast<unsigned long>(code));
    return 1;
}

// The two values Galvane reads at start. Without the build Galvane would not go on either.
bool ReadRegistry() {
    const RegKey version = OpenKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    wchar_t build[256] = {};
    DWORD size = sizeof build - sizeof(wchar_t);
    if (!version || RegQueryValueExW(version.get(), L"CurrentBuild", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(build), &size) != ERROR_SUCCESS) {
        return false;
    }
    // Galvane's own key may be missing before its first start; its absence is no failure.
    const RegKey settings = OpenKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Brenmoor\\Galvane");
    if (settings) {
        DWORD readOnly = 0;
        DWORD bytes = sizeof readOnly;
        RegQueryValueExW(settings.get(), L"ReadOnly", nullptr, nullptr, reinterpret_cast<BYTE*>(&readOnly), &bytes);
    }
    return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showMode) {
    // The common controls that the manifest names are loaded as by any program that shows them.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    if (!ReadRegistry()) return Fail("reading CurrentBuild", 0);

    ComApartment apartment;
    if (FAILED(apartment.hr)) return Fail("CoInitializeEx", apartment.hr);
    HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
    if (FAILED(hr)) return Fail("CoInitializeSecurity", hr);

    // Declared after the apartment, so both are released before COM ends; as in Galvane they
    // stay open while the window is shown.
    ComRef<IWbemLocator> locator;
    hr = CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                          reinterpret_cast<void**>(locator.put()));
    if (FAILED(hr)) return Fail("CoCreateInstance of the WMI locator", hr);

    ComRef<IWbemServices> services;
    hr = locator.get()->ConnectServer(Bstr(L"ROOT\\StandardCimv2\\embedded"), nullptr, nullptr, nullptr, 0, nullptr,
                                nullptr, services.put());
    if (FAILED(hr)) return Fail("ConnectServer", hr);
    hr = CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) return Fail("CoSetProxyBlanket", hr);

    {
        ComRef<IEnumWbemClassObject> enumerator;
        hr = services.get()->ExecQuery(Bstr(L"WQL"), Bstr(L"SELECT * FROM UWF_Filter"),
                                 WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr, enumerator.put());
        if (FAILED(hr)) return Fail("ExecQuery", hr);

        int objects = 0;
        for (;;) {
            ComRef<IWbemClassObject> object;
            ULONG returned = 0;
            enumerator.get()->Next(WBEM_INFINITE, 1, object.put(), &returned);
            if (returned == 0 || !object.get()) break;
            ++objects;
            for (const wchar_t* name : {L"CurrentEnabled", L"NextEnabled"}) {
                VARIANT value;
                VariantInit(&value);
                hr = object.get()->Get(name, 0, &value, nullptr, nullptr);
                VariantClear(&value);
                if (FAILED(hr)) return Fail("reading a filter property", hr);
            }
        }
        if (objects == 0) return Fail("the filter query (no object)", 0);
    }

    if (!bench::RunOneWindow(instance, L"BenchPlatformWindow", L"Bench platform window", showMode)) {
        return Fail("CreateWindowExW", static_cast<long>(GetLastError()));
    }
    return 0;
}
