#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

namespace engine {

// The one shared engine the game draws from, and the system random source.
// Both are seeded from the OS at full width on construction; tests seed them and can force the next draws.
class Random {
public:
    // 32-bit words of operating-system entropy.
    using EntropySource = std::function<uint32_t()>;

    static Random& get();
    explicit Random(EntropySource entropy = osEntropy);

    // Uniform integer in [low, high] (closed); bounds given the wrong way round are swapped.
    int randomInt(int low, int high);
    // Uniform real in [0, 1).
    double random01();
    // The system random source (unsigned 32-bit).
    uint32_t systemRandom();
    // 32 bits of operating-system entropy whatever the seed: for what must differ between two
    // devices even when both play seeded (the desktop device id).
    uint32_t entropyWord() { return entropy_(); }

    void seed(uint64_t seedValue);
    void seedFromOS();
    // Forced values are returned (clamped into the asked range) before any drawn one.
    void forceNextInts(std::initializer_list<int> values);
    void forceNextReals(std::initializer_list<double> values);
    void forceNextSystem(std::initializer_list<uint32_t> values);
    void reset();

private:
    static uint32_t osEntropy();

    EntropySource entropy_;
    std::mt19937_64 engine_;
    std::mt19937 system_;
    std::deque<int> forcedInts_;
    std::deque<double> forcedReals_;
    std::deque<uint32_t> forcedSystem_;
};

}  // namespace engine
