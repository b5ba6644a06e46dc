#include "frame/system_clock.h"

#include <windows.h>

uint32_t TickCountNow() {
    return GetTickCount();
}

std::tm LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
}
