#include "frame/system_clock.h"

#include <chrono>

#include "frame/test_hooks.h"

TestClock testClock;

uint32_t TickCountNow() {
    if (testClock.set)
        return testClock.tick;
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::tm LocalTimeNow() {
    if (testClock.set)
        return testClock.local;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
