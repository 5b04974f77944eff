/*
 * Provides the wall clock behind Clock::get(), which can be swapped while running. One shared
 * pointer holds the installed clock, a SystemClock at first.
 */
#include "platform/engine/Clock.h"

#include <chrono>

namespace engine {
namespace {

// Created on first use, so it also works during static initialisation.
std::shared_ptr<Clock>& installedClock() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

}  // namespace

std::tm Clock::localTime(int64_t epochSeconds) const {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm result{};
    localtime_r(&t, &result);
    return result;
}

Clock& Clock::get() { return *installedClock(); }

void Clock::install(std::shared_ptr<Clock> clock) {
    // Null is ignored, so get() always has a clock to return. Replacing a clock may destroy it, so
    // references from get() should not be kept.
    if (clock) installedClock() = std::move(clock);
}

void Clock::useSystem() { installedClock() = std::make_shared<SystemClock>(); }

int64_t SystemClock::nowMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(int64_t startMillis) : now_(startMillis) {}

std::tm ManualClock::localTime(int64_t epochSeconds) const {
    const int64_t offsetSeconds = static_cast<int64_t>(utcOffsetMinutes_) * 60;
    // Shifts the instant and reads it as UTC: with an offset of 120 minutes, epoch 0 becomes
    // 02:00, whatever the machine's time zone.
    const std::time_t shifted = static_cast<std::time_t>(epochSeconds + offsetSeconds);
    std::tm result{};
    gmtime_r(&shifted, &result);
    result.tm_isdst = 0;
    result.tm_gmtoff = static_cast<long>(offsetSeconds);
    return result;
}

ManualClock* manualClock() { return dynamic_cast<ManualClock*>(installedClock().get()); }

}  // namespace engine
