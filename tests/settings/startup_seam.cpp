/*
 * Registry fakes for the settings start-up. Install points the five registry entries of a
 * SettingsApi at file-local functions, and each of those reaches the current FakeRegistry through
 * g_registry, which the constructor sets. Every call bumps a counter and records its arguments
 * before it picks an answer, so refused calls show up too. FakeSet writes into the same map
 * FakeQuery reads, so a value written can be read back. A FakeRegistry must exist for as long as
 * the installed functions are called.
 */
#include "startup_seam.h"

#include <cstring>

namespace {

FakeRegistry* g_registry = nullptr;

LSTATUS WINAPI FakeOpen(HKEY root, LPCWSTR path, DWORD options, REGSAM access, PHKEY key) {
    FakeRegistry& r = *g_registry;
    ++r.opens;
    // A null path is recorded as empty text, and *key is written only on success, so a scripted
    // failure leaves the caller's handle as it was.
    r.lastOpen = {root, path != nullptr ? path : L"", options, access};
    if (r.openResult != ERROR_SUCCESS) return r.openResult;
    *key = kFakeKey;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI FakeCreate(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                          const LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition) {
    FakeRegistry& r = *g_registry;
    ++r.creates;
    // Only whether class, security and disposition were passed is kept, not what they point at,
    // and disposition is never written.
    r.lastCreate = {root, path != nullptr ? path : L"", reserved, keyClass != nullptr, options, access,
                    security != nullptr, disposition != nullptr};
    if (r.createResult != ERROR_SUCCESS) return r.createResult;
    *key = kFakeKey;
    return ERROR_SUCCESS;
}

// Answers like the registry: the type when asked, the size always, ERROR_MORE_DATA when the
// buffer is too small. The rest of the buffer is filled with L'7' first, so a reader that goes
// past the data it was given picks up digits that change its result.
LSTATUS WINAPI FakeQuery(HKEY key, LPCWSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    FakeRegistry& r = *g_registry;
    ++r.queries;
    r.lastQuery = {name != nullptr ? name : L"", size != nullptr ? *size : 0, type != nullptr};
    // The handle check comes before any scripted failure, so a foreign key gives
    // ERROR_INVALID_HANDLE even for a name listed in queryFailures.
    if (key != kFakeKey) return ERROR_INVALID_HANDLE;
    const std::wstring valueName = name != nullptr ? name : L"";
    // A scripted failure for this name wins over any stored value of the same name.
    if (auto failure = r.queryFailures.find(valueName); failure != r.queryFailures.end()) return failure->second;
    auto found = r.values.find(valueName);
    if (found == r.values.end()) return ERROR_FILE_NOT_FOUND;
    const FakeRegistry::Value& value = found->second;
    if (type != nullptr) *type = value.type;
    const DWORD capacity = size != nullptr ? *size : 0;
    // The size is reported even when the answer is ERROR_MORE_DATA or no buffer is given. For
    // TextData(L"ab"), 6 bytes, a caller offering 4 gets 6 back with ERROR_MORE_DATA, and a null
    // data pointer just gets 6 and success.
    if (size != nullptr) *size = static_cast<DWORD>(value.data.size());
    if (data == nullptr) return ERROR_SUCCESS;
    if (value.data.size() > capacity) return ERROR_MORE_DATA;
    // With room for 10 bytes and 6 bytes of data, bytes 6 to 9 end as 0x37, 0x00, 0x37, 0x00 once
    // the data is copied over the front.
    for (DWORD i = 0; i < capacity; ++i) data[i] = (i % 2 == 0) ? 0x37 : 0x00;
    if (!value.data.empty()) std::memcpy(data, value.data.data(), value.data.size());
    return ERROR_SUCCESS;
}

LSTATUS WINAPI FakeSet(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    FakeRegistry& r = *g_registry;
    ++r.sets;
    // Recorded before the handle and scripted-result checks, so a refused write is still visible
    // in lastSet.
    r.lastSet = {name != nullptr ? name : L"", type, std::vector<BYTE>(data, data + size)};
    if (key != kFakeKey) return ERROR_INVALID_HANDLE;
    if (r.setResult != ERROR_SUCCESS) return r.setResult;
    // Stored only on success, replacing any earlier value of that name.
    r.values[r.lastSet.name] = FakeRegistry::Value{type, r.lastSet.data};
    return ERROR_SUCCESS;
}

LSTATUS WINAPI FakeClose(HKEY key) {
    FakeRegistry& r = *g_registry;
    ++r.closes;
    r.closedKey = key;
    // closedKey holds whatever was passed, including a handle the fake never gave out.
    return key == kFakeKey ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

}  // namespace

std::vector<BYTE> TextData(const std::wstring& text) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    // Includes the terminating zero: L"ab" is 3 wide characters, 6 bytes.
    return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

std::vector<BYTE> UnterminatedData(const std::wstring& text) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
    // The same bytes without the zero: L"ab" gives 4 bytes.
    return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

std::vector<BYTE> DwordData(DWORD value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    // The four bytes in the machine's own byte order.
    return std::vector<BYTE>(bytes, bytes + sizeof value);
}

// The newest fake is the one the installed functions use.
FakeRegistry::FakeRegistry() { g_registry = this; }

FakeRegistry::~FakeRegistry() {
    // Clears the pointer only while this fake is still the current one, so destroying an older
    // fake leaves a newer one hooked.
    if (g_registry == this) g_registry = nullptr;
}

void FakeRegistry::Install(SettingsApi& api) {
    api.RegOpenKeyExW = FakeOpen;
    api.RegCreateKeyExW = FakeCreate;
    api.RegQueryValueExW = FakeQuery;
    api.RegSetValueExW = FakeSet;
    api.RegCloseKey = FakeClose;
}
