#pragma once
// The tray program's one read of the write filter's state through WMI.
#include <wbemidl.h>

// Held only while ReadFilterState runs; null before and after, on every path.
extern IWbemLocator* locator;
extern IWbemServices* services;

// Sets `filterEnabled` from the last object whose CurrentEnabled could be read; leaves it
// false when nothing could be read. Releases every WMI object and ends its COM use before it
// returns, so the thread runs without COM afterwards.
void ReadFilterState();
