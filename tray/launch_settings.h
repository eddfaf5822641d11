#pragma once
#include <cstddef>

// Asks the shell to open the settings program under the Program Files folder; returns without
// waiting for it and reports nothing.
void LaunchSettings();

namespace tray {

constexpr std::size_t kNarrowPathSize = 260;

// Narrows a UTF-16 path one unit to one byte (units 1 to 255 keep their value). Fails, leaving
// no usable path, when a unit is above 255 or the path would not fit with its terminating zero.
bool NarrowFolderPath(const wchar_t* path, char (&narrow)[kNarrowPathSize]);

}  // namespace tray
