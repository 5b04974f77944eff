#pragma once
// How the two devices of a match keep their exchanges in step. Each counts its exchanges and
// stamps its exchange events with the number, so an event that comes early waits for its exchange
// here and one that comes late changes nothing of the next. And each device knows in which order
// its own spider drank and was hit: a potion from the opponent says how many of our hits it had
// taken, and those it had not taken yet land again after it.
#include <cstdint>
#include <optional>
#include <vector>

class ExchangeSync {
public:
    enum class Timing { Early, Now, Late };

    int32_t exchange() const { return exchange_; }
    void exchangeEnded() { ++exchange_; }
    // Unstamped counts as now.
    Timing timingOf(int32_t stamp) const;

    // The opponent lands at most one meeting per exchange: true once for each exchange number,
    // in increasing order.
    bool takesMeeting(int32_t stamp);

    // Our hits on the opponent's spider (a jump, a dial stop), counted as they are sent; the
    // oldest sent lands, with what it takes before any cap, when its strength comes off here.
    void hitSent() { hitsSent_.emplace_back(); }
    void hitLanded(int32_t amount);
    // The opponent's hits on our spider, counted as they are taken.
    void hitTaken() { ++hitsTaken_; }
    int32_t hitsTaken() const { return hitsTaken_; }
    // The opponent's strength after its potion, drunk when it had taken hitsTaken of our hits:
    // full, less every hit that has landed here since.
    int32_t strengthAfterPotion(int32_t maxStrength, int32_t hitsTaken) const;

private:
    int32_t exchange_ = 0;
    int32_t lastMeeting_ = -1;
    std::vector<std::optional<int32_t>> hitsSent_;
    int32_t hitsTaken_ = 0;
};
