#include "wmi_filter_query.h"

#include <comdef.h>
#include <comutil.h>
#include <new>

namespace platform {

ComApi ComApi::Real() {
    ComApi com{};
    com.CoInitializeEx = ::CoInitializeEx;
    com.CoInitializeSecurity = ::CoInitializeSecurity;
    com.CoCreateInstance = ::CoCreateInstance;
    com.CoSetProxyBlanket = ::CoSetProxyBlanket;
    com.CoUninitialize = ::CoUninitialize;
    return com;
}

void CloseFilterConnection(const ComApi& com, IWbemLocator*& locator, IWbemServices*& services) {
    if (services != nullptr) {
        services->Release();
        services = nullptr;
    }
    if (locator != nullptr) {
        locator->Release();
        locator = nullptr;
    }
    com.CoUninitialize();
}

namespace {

const wchar_t kNamespace[] = L"ROOT\\StandardCimv2\\embedded";
const char kQuery[] = "SELECT * FROM UWF_Filter";
const char kQueryLanguage[] = "WQL";

// Steps 5 to 7 with a locator in hand. May throw when a COM string cannot be made.
IEnumWbemClassObject* ConnectAndQuery(const ComApi& com, IWbemLocator*& locator, IWbemServices*& services) {
    HRESULT hr;
    {
        _bstr_t resource(kNamespace);
        hr = locator->ConnectServer(resource, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services);
    }
    if (FAILED(hr) || services == nullptr) {
        services = nullptr;  // a failed connection hands out nothing of ours to release
        CloseFilterConnection(com, locator, services);
        return nullptr;
    }

    hr = com.CoSetProxyBlanket(services, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                               RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) {
        CloseFilterConnection(com, locator, services);
        return nullptr;
    }

    IEnumWbemClassObject* enumerator = nullptr;
    {
        _bstr_t query(kQuery);
        _bstr_t language(kQueryLanguage);
        hr = services->ExecQuery(language, query, WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                 &enumerator);
    }
    if (FAILED(hr) || enumerator == nullptr) {
        CloseFilterConnection(com, locator, services);
        return nullptr;
    }
    return enumerator;
}

}  // namespace

IEnumWbemClassObject* OpenFilterQuery(const ComApi& com, IWbemLocator*& locator, IWbemServices*& services) {
    if (locator == nullptr) {
        // S_FALSE (COM already set up on this thread by IUP) is still our own initialisation.
        if (FAILED(com.CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return nullptr;

        HRESULT hr = com.CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                              RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
        if (FAILED(hr)) {
            com.CoUninitialize();
            return nullptr;
        }

        hr = com.CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  reinterpret_cast<void**>(&locator));
        if (FAILED(hr) || locator == nullptr) {
            locator = nullptr;
            com.CoUninitialize();
            return nullptr;
        }
    }

    // Out of memory for a COM string is a failure like any other: give up and keep COM balanced.
    try {
        return ConnectAndQuery(com, locator, services);
    } catch (const _com_error&) {
    } catch (const std::bad_alloc&) {
    }
    CloseFilterConnection(com, locator, services);
    return nullptr;
}

void ForEachFilterObject(IEnumWbemClassObject* enumerator, const std::function<void(IWbemClassObject*)>& read) {
    for (;;) {
        // Cleared before every fetch: a failing Next need not touch them, and a stale object
        // or count would be read and released a second time.
        IWbemClassObject* object = nullptr;
        ULONG returned = 0;
        enumerator->Next(WBEM_INFINITE, 1, &object, &returned);
        if (returned == 0 || object == nullptr) break;
        read(object);
        object->Release();
    }
}

bool ReadBoolProperty(IWbemClassObject* object, const wchar_t* name, bool& value) {
    VARIANT holder;
    ::VariantInit(&holder);
    const HRESULT hr = object->Get(name, 0, &holder, nullptr, nullptr);
    // Only the 16-bit boolean field counts; the type tag is not examined.
    if (SUCCEEDED(hr)) value = holder.boolVal != VARIANT_FALSE;
    ::VariantClear(&holder);
    return SUCCEEDED(hr);
}

}  // namespace platform
