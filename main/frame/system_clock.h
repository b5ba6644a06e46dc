// The system's clocks, behind one seam so the pure code that reads them can be tested.
#pragma once

#include <cstdint>
#include <ctime>

// Milliseconds since the system started, wrapping at 2^32.
uint32_t TickCountNow();
// The local date and time now.
std::tm LocalTimeNow();
