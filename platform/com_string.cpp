// MinGW-w64 ships the COM support headers but not the library behind them: _bstr_t made from
// narrow text needs these two conversions. Both use the ANSI code page, as the library's own do.
#include <comdef.h>
#include <comutil.h>
#include <windows.h>
#include <new>

namespace _com_util {

BSTR WINAPI ConvertStringToBSTR(const char* text) {
    if (text == nullptr) return nullptr;
    const int units = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) _com_issue_error(HRESULT_FROM_WIN32(::GetLastError()));
    BSTR result = ::SysAllocStringLen(nullptr, static_cast<UINT>(units - 1));
    if (result == nullptr) _com_issue_error(E_OUTOFMEMORY);
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, result, units);
    return result;
}

char* WINAPI ConvertBSTRToString(BSTR text) {
    if (text == nullptr) return nullptr;
    const int units = static_cast<int>(::SysStringLen(text)) + 1;
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) _com_issue_error(HRESULT_FROM_WIN32(::GetLastError()));
    char* result = new (std::nothrow) char[bytes];
    if (result == nullptr) _com_issue_error(E_OUTOFMEMORY);
    ::WideCharToMultiByte(CP_ACP, 0, text, units, result, bytes, nullptr, nullptr);
    return result;
}

}  // namespace _com_util
