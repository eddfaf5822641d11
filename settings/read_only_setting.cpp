#include "read_only_setting.h"

#include <windows.h>
#include <cstring>
#include <cstdio>
#include <cwchar>

#include "settings_api.h"

uint32_t LoadReadOnlySetting() {
    HKEY key = nullptr;
    const LSTATUS created = Api().RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Brenmoor\\Galvane", 0, nullptr,
                                                  REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key,
                                                  nullptr);
    if (created != ERROR_SUCCESS) {
        std::fwprintf(stderr, L"Failed to open or create registry key. Error code: %ld\n", static_cast<long>(created));
        std::fflush(stderr);
        return 0;
    }

    uint32_t readOnly = 0;
    BYTE data[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    const LSTATUS queried = Api().RegQueryValueExW(key, L"ReadOnly", nullptr, &type, data, &size);
    if (queried == ERROR_SUCCESS) {
        // A REG_DWORD shorter than 4 bytes would leave part of the number unset: treat it as 0.
        if (type == REG_DWORD && size == sizeof data) std::memcpy(&readOnly, data, sizeof readOnly);
    } else if (queried == ERROR_FILE_NOT_FOUND) {
        // First start: the value is created; whether that works does not matter to the start.
        readOnly = 0;
        Api().RegSetValueExW(key, L"ReadOnly", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&readOnly),
                             sizeof readOnly);
    }
    // Closed after every outcome: the save opens the key anew.
    Api().RegCloseKey(key);
    return readOnly;
}
