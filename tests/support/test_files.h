#pragma once
// Files a test hands to the code under test and reads back afterwards.
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_files {

// A fresh path in the temp folder that no file has yet, so whoever writes first creates it.
inline std::wstring TempFile(const wchar_t* prefix) {
    wchar_t dir[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, prefix, 0, path);
    DeleteFileW(path);
    return path;
}

// The file's bytes as they are; empty when it is missing.
inline std::string ReadAll(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Text a program wrote through the C runtime in text mode, which turns each "\n" into "\r\n" on
// its way out, with its lines ended as the program wrote them.
inline std::string AsWritten(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

}  // namespace test_files
