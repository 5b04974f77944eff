/*
 * Draws random numbers from two generators that are seeded together, with queues of forced values
 * that go first. Each kind of draw empties its own queue before using a generator, so a forced
 * draw does not advance the random sequence.
 */
#include "platform/engine/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

Random& Random::get() {
    static Random instance;
    return instance;
}

Random::Random(EntropySource entropy) : entropy_(std::move(entropy)) { seedFromOS(); }

uint32_t Random::osEntropy() {
    static std::random_device device;
    return device();
}

int Random::randomInt(int low, int high) {
    // The distribution requires low <= high; both ends can be drawn.
    if (low > high) std::swap(low, high);
    if (!forcedInts_.empty()) {
        const int forced = forcedInts_.front();
        forcedInts_.pop_front();
        // A forced 9 for the range 1 to 6 comes out as 6.
        return std::clamp(forced, low, high);
    }
    return std::uniform_int_distribution<int>(low, high)(engine_);
}

double Random::random01() {
    if (!forcedReals_.empty()) {
        const double forced = forcedReals_.front();
        forcedReals_.pop_front();
        if (!(forced >= 0.0)) return 0.0;  // also catches NaN
        // Keeps the result below 1: a forced 1.0 becomes the largest double under it.
        return std::min(forced, std::nextafter(1.0, 0.0));
    }
    // 53 random bits scaled by 2^-53: never reaches 1, unlike some canonical generators.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

uint32_t Random::systemRandom() {
    if (!forcedSystem_.empty()) {
        const uint32_t forced = forcedSystem_.front();
        forcedSystem_.pop_front();
        return forced;
    }
    return static_cast<uint32_t>(system_());
}

void Random::seed(uint64_t seedValue) {
    engine_.seed(seedValue);
    // Folds in the high half, so seeds differing only there still differ here: 0x100000002 gives
    // 3, while 2 gives 2.
    system_.seed(static_cast<std::mt19937::result_type>(seedValue ^ (seedValue >> 32)));
}

void Random::seedFromOS() {
    // Read in its own statement, since the order of two calls within one expression is not fixed.
    const uint64_t high = entropy_();
    engine_.seed((high << 32) | entropy_());
    system_.seed(entropy_());
}

void Random::forceNextInts(std::initializer_list<int> values) {
    forcedInts_.insert(forcedInts_.end(), values.begin(), values.end());
}

void Random::forceNextReals(std::initializer_list<double> values) {
    forcedReals_.insert(forcedReals_.end(), values.begin(), values.end());
}

void Random::forceNextSystem(std::initializer_list<uint32_t> values) {
    forcedSystem_.insert(forcedSystem_.end(), values.begin(), values.end());
}

void Random::reset() {
    forcedInts_.clear();
    forcedReals_.clear();
    forcedSystem_.clear();
    seedFromOS();
}

}  // namespace engine
