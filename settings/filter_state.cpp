#include <windows.h>

#include "frm_main.h"
#include "settings_api.h"
#include "wmi_filter_query.h"

void CfrmMain::QueryFilterState() {
    // On a failure the shared steps have already released and cleared `locator` and `services`
    // and balanced COM; the flags stay as they are.
    IEnumWbemClassObject* enumerator = platform::OpenFilterQuery(Api().com, locator, services);
    if (enumerator == nullptr) return;

    // Every successful read overwrites what an earlier object set, so the last object stands.
    // "CurrentEnabled" seeds both flags: the next state equals the current one unless read.
    platform::ForEachFilterObject(enumerator, [this](IWbemClassObject* object) {
        if (platform::ReadBoolProperty(object, L"CurrentEnabled", currentEnabled)) nextEnabled = currentEnabled;
        platform::ReadBoolProperty(object, L"NextEnabled", nextEnabled);
    });

    // The connection stays open until the end of main; only the enumerator goes now.
    enumerator->Release();
}
