#include "filter_state.h"

#include "tray_api.h"
#include "tray_state.h"
#include "wmi_filter_query.h"

IWbemLocator* locator = nullptr;
IWbemServices* services = nullptr;

void ReadFilterState() {
    const platform::ComApi& com = tray::Api().com;
    // On a failure the query has already released what it obtained and balanced COM.
    IEnumWbemClassObject* enumerator = platform::OpenFilterQuery(com, locator, services);
    if (enumerator == nullptr) return;

    platform::ForEachFilterObject(enumerator, [](IWbemClassObject* object) {
        platform::ReadBoolProperty(object, L"CurrentEnabled", filterEnabled);
    });

    // Unlike the settings program, the tray keeps nothing: enumerator, then the connection,
    // then the locator, then our COM initialisation.
    enumerator->Release();
    enumerator = nullptr;
    platform::CloseFilterConnection(com, locator, services);
}
