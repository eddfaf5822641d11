#pragma once
// The registry value "ReadOnly" under HKLM\SOFTWARE\Brenmoor\Galvane, settled at start.
#include <cstdint>

// Opens or creates the key and reads "ReadOnly"; creates it as REG_DWORD 0 when it is missing.
// Anything that is not a 4-byte REG_DWORD gives 0 and is left alone. A key that can be neither
// opened nor created is reported on the wide error stream, and 0 is returned.
uint32_t LoadReadOnlySetting();
