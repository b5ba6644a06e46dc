// A gauge of the process's GDI objects that works under Wine too.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

// The GDI objects of this process. Wine does not count them (GetGuiResources answers 0),
// but it hands out the most recently freed handle slot first, so the highest slot of a few
// new objects climbs only when objects are leaked.
inline long GdiObjectGauge() {
    if (DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return static_cast<long>(count);
    HBRUSH probes[8];
    long highest = 0;
    for (HBRUSH& probe : probes) {
        probe = CreateSolidBrush(RGB(1, 2, 3));
        highest = std::max(highest, static_cast<long>(LOWORD(reinterpret_cast<uintptr_t>(probe))));
    }
    for (HBRUSH probe : probes)
        DeleteObject(probe);
    return highest;
}
