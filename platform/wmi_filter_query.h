#pragma once
// The write filter's state through WMI: the connection, the query and the walk over its objects,
// shared by both programs. Each program keeps its own lifecycle around these steps.
#include <windows.h>
#include <wbemidl.h>
#include <functional>

namespace platform {

// The COM calls of the connection, so a test can make any of them fail.
struct ComApi {
    decltype(&::CoInitializeEx) CoInitializeEx;
    decltype(&::CoInitializeSecurity) CoInitializeSecurity;
    decltype(&::CoCreateInstance) CoCreateInstance;
    decltype(&::CoSetProxyBlanket) CoSetProxyBlanket;
    decltype(&::CoUninitialize) CoUninitialize;

    static ComApi Real();
};

// Initialises COM (skipped while `locator` is held), sets process security, creates the locator,
// connects to the filter's namespace, sets the proxy security and runs the filter query.
// On success the enumerator is returned, `locator` and `services` are held and this call's COM
// initialisation stays outstanding. On any failure nullptr is returned, whatever was obtained is
// released and cleared, and COM is balanced.
IEnumWbemClassObject* OpenFilterQuery(const ComApi& com, IWbemLocator*& locator, IWbemServices*& services);

// Ends a connection that OpenFilterQuery left open: releases `services`, then `locator`, each
// only if held and cleared afterwards, then balances that call's COM initialisation once.
void CloseFilterConnection(const ComApi& com, IWbemLocator*& locator, IWbemServices*& services);

// Fetches the query's objects one at a time, hands each to `read` and releases it; stops at the
// first fetch that returns no object. Does not release the enumerator.
void ForEachFilterObject(IEnumWbemClassObject* enumerator, const std::function<void(IWbemClassObject*)>& read);

// Reads one boolean property; false when the read fails, and `value` is then left as it was.
bool ReadBoolProperty(IWbemClassObject* object, const wchar_t* name, bool& value);

}  // namespace platform
