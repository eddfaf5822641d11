#pragma once
// Test doubles for the start-up's registry calls, and a fixture that puts the program's seam
// back as it was after each test.
#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings_api.h"

// The key handle the fake hands out; any other handle is refused.
inline const HKEY kFakeKey = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x4711));

// UTF-16 text as registry data: with its terminating zero, or (Unterminated) without.
std::vector<BYTE> TextData(const std::wstring& text);
std::vector<BYTE> UnterminatedData(const std::wstring& text);
std::vector<BYTE> DwordData(DWORD value);

class FakeRegistry {
public:
    struct Value {
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    };

    FakeRegistry();
    ~FakeRegistry();
    FakeRegistry(const FakeRegistry&) = delete;
    FakeRegistry& operator=(const FakeRegistry&) = delete;

    // Puts the registry calls of the seam onto this fake.
    void Install(SettingsApi& api);

    // Script
    LSTATUS openResult = ERROR_SUCCESS;
    LSTATUS createResult = ERROR_SUCCESS;
    LSTATUS setResult = ERROR_SUCCESS;
    std::map<std::wstring, LSTATUS> queryFailures;  // a value name whose query fails so
    std::map<std::wstring, Value> values;            // a name not here is missing

    // Record
    int opens = 0, creates = 0, queries = 0, sets = 0, closes = 0;
    HKEY closedKey = nullptr;
    struct OpenCall {
        HKEY root = nullptr;
        std::wstring path;
        DWORD options = 0xFFFFFFFF;
        REGSAM access = 0;
    } lastOpen;
    struct CreateCall {
        HKEY root = nullptr;
        std::wstring path;
        DWORD reserved = 0xFFFFFFFF;
        bool classGiven = true;
        DWORD options = 0xFFFFFFFF;
        REGSAM access = 0;
        bool securityGiven = true;
        bool dispositionAsked = true;
    } lastCreate;
    struct QueryCall {
        std::wstring name;
        DWORD bufferSize = 0;
        bool typeAsked = false;
    } lastQuery;
    struct SetCall {
        std::wstring name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
    } lastSet;
};

// Keeps the seam as the test found it.
class SeamTest : public ::testing::Test {
protected:
    SeamTest() : saved_(Api()) {}
    ~SeamTest() override { Api() = saved_; }

private:
    SettingsApi saved_;
};
