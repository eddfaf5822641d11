#pragma once
// The Windows build check: the settings program runs only on a fixed list of builds.
#include <cstdint>
#include <string>

// The registry's "CurrentBuild" as text (data of any type read as UTF-16, at most 256 units);
// the empty text when the key or the value cannot be read.
std::wstring ReadCurrentBuild();

// Decimal conversion: white space, one optional sign, then digits up to the first non-digit.
// False when no digit follows or the number leaves the 32-bit signed range.
bool ParseBuildNumber(const std::wstring& text, int32_t& number);

bool IsSupportedBuild(int32_t number);

// Reads and converts the build; `buildNumber` is written only when the text yields a number.
// A text without a number is treated as an unsupported build. Returns whether it is supported.
bool CheckWindowsBuild(int32_t& buildNumber);
