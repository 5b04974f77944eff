#pragma once
#include <cstdint>
#include <ctime>
#include <memory>

namespace engine {

// The wall clock the game reads (milliseconds since the Unix epoch). Separate from frame time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMillis() const = 0;
    // Local-time breakdown of an instant (seconds since the epoch).
    virtual std::tm localTime(int64_t epochSeconds) const;

    static Clock& get();
    static void install(std::shared_ptr<Clock> clock);
    static void useSystem();
};

class SystemClock : public Clock {
public:
    int64_t nowMillis() const override;
};

// Tests and the host's fast mode move this clock by hand. Its local time is UTC plus a fixed offset.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t startMillis = 1767225600000LL /* 2026-01-01 00:00 UTC */);
    int64_t nowMillis() const override { return now_; }
    std::tm localTime(int64_t epochSeconds) const override;
    void set(int64_t millis) { now_ = millis; }
    void advanceMillis(int64_t ms) { now_ += ms; }
    void advanceSeconds(double s) { now_ += static_cast<int64_t>(s * 1000.0); }
    void advanceMinutes(double m) { advanceSeconds(m * 60.0); }
    void setUtcOffsetMinutes(int minutes) { utcOffsetMinutes_ = minutes; }
    // When set, every director frame also moves this clock by the frame's dt.
    void setFollowFrames(bool follow) { followFrames_ = follow; }
    bool followsFrames() const { return followFrames_; }

private:
    int64_t now_;
    int utcOffsetMinutes_ = 0;
    bool followFrames_ = false;
};

// Installed clock, or null when it is not a manual one.
ManualClock* manualClock();

}  // namespace engine
