/*
 * Reads the "CurrentBuild" value from the registry, turns it into a signed 32-bit number and
 * accepts only builds on a fixed list. CheckWindowsBuild runs the three steps in that order. An
 * unreadable key or value gives the empty text. The parse rejects that text, so the build counts
 * as unsupported.
 */
#include "build_check.h"

#include <windows.h>
#include <cwchar>

#include "settings_api.h"

std::wstring ReadCurrentBuild() {
    HKEY opened = nullptr;
    if (Api().RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ,
                            &opened) != ERROR_SUCCESS) {
        return std::wstring();
    }
    unique_hkey key(opened);

    wchar_t buffer[256];  // 512 bytes
    // RegQueryValueExW counts in bytes both ways: 512 goes in, and the length of the data comes
    // back.
    DWORD size = sizeof buffer;
    if (Api().RegQueryValueExW(key.get(), L"CurrentBuild", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS) {
        return std::wstring();
    }
    // Data without a terminating zero end where the data end, never past the buffer.
    const size_t units = (size < sizeof buffer ? size : sizeof buffer) / sizeof(wchar_t);
    // For "22631" stored with its zero, size is 12 bytes, so units is 6 and wcsnlen stops at 5.
    return std::wstring(buffer, wcsnlen(buffer, units));
}

bool ParseBuildNumber(const std::wstring& text, int32_t& number) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }

    // The magnitude is kept below 2^31 + 1, so a long run of digits cannot overflow it.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    size_t digits = 0;
    // The limit is checked after every digit. "2147483648" fails on its last digit, but
    // "-2147483648" equals the limit and gives INT32_MIN.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > limit) return false;
    }
    // A sign alone, or the empty text from a failed read, is rejected here.
    if (digits == 0) return false;

    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

bool IsSupportedBuild(int32_t number) {
    static const int32_t kSupportedBuilds[] = {17763, 18363, 19044, 22000, 22621, 22631, 26100};
    for (int32_t build : kSupportedBuilds) {
        if (number == build) return true;
    }
    return false;
}

bool CheckWindowsBuild(int32_t& buildNumber) {
    int32_t number = 0;
    if (!ParseBuildNumber(ReadCurrentBuild(), number)) return false;
    // It is written before the list check, so an unsupported build still reports its number.
    buildNumber = number;
    return IsSupportedBuild(number);
}
