/*
 * Checks the engine's process-wide services: clock, random source, main-thread queue, log and
 * settings. Their state is shared by the whole test program, so tests that replace or fill
 * something put it back, by a reset call or by reinstalling the system clock. Randomness and time
 * are made repeatable through seeds, forced values and a manual clock. The queue tests rely on
 * posted work running only when drain() is called, on the thread that calls it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"

namespace {

constexpr int64_t kNewYear2026 = 1767225600;  // 2026-01-01 00:00:00 UTC

struct LocalTimeCase {
    int offsetMinutes;
    int64_t epochSeconds;
    int year, month, day, hour, minute, weekday;
};

TEST(ClockTest, ManualClockBreaksLocalTimeDownWithItsFixedOffset)
{
    const LocalTimeCase cases[] = {
        {0, kNewYear2026, 2026, 1, 1, 0, 0, 4},
        {330, kNewYear2026, 2026, 1, 1, 5, 30, 4},
        {-60, kNewYear2026, 2025, 12, 31, 23, 0, 3},
        {0, kNewYear2026 + 59 * 86400 - 1, 2026, 2, 28, 23, 59, 6},
    };
    for (const LocalTimeCase& c : cases) {
        engine::ManualClock clock;
        clock.setUtcOffsetMinutes(c.offsetMinutes);
        const std::tm t = clock.localTime(c.epochSeconds);
        SCOPED_TRACE(testing::Message() << "offset " << c.offsetMinutes << " at " << c.epochSeconds);
        // std::tm counts years from 1900 and months from 0, while tm_wday counts from Sunday as 0.
        EXPECT_EQ(t.tm_year + 1900, c.year);
        EXPECT_EQ(t.tm_mon + 1, c.month);
        EXPECT_EQ(t.tm_mday, c.day);
        EXPECT_EQ(t.tm_hour, c.hour);
        EXPECT_EQ(t.tm_min, c.minute);
        EXPECT_EQ(t.tm_wday, c.weekday);
    }
}

TEST(ClockTest, InstalledManualClockIsWhatTheGameReads)
{
    auto manual = std::make_shared<engine::ManualClock>();
    engine::Clock::install(manual);
    ASSERT_EQ(engine::manualClock(), manual.get());
    manual->advanceMinutes(90);
    manual->advanceMillis(5);
    // The manual clock starts at new year 2026, so only the 90 minutes and 5 milliseconds are
    // added to it.
    EXPECT_EQ(engine::Clock::get().nowMillis(), kNewYear2026 * 1000 + 90 * 60000 + 5);

    // The installed clock is global; without this call later tests would go on reading the manual
    // one.
    engine::Clock::useSystem();
    EXPECT_EQ(engine::manualClock(), nullptr);
    // A loose bound, 366 days before 2026, that only tells a real clock from one near zero.
    EXPECT_GT(engine::Clock::get().nowMillis(), kNewYear2026 * 1000 - 366LL * 86400 * 1000);
}

class RandomTest : public ::testing::Test {
protected:
    // The tests work on the shared instance, so seeds and forced values must not leak into the
    // next test.
    void TearDown() override { random.reset(); }
    engine::Random& random = engine::Random::get();
};

TEST_F(RandomTest, DrawsStayInTheirRangeAndReachBothEndsOfAClosedRange)
{
    random.seed(7);
    std::set<int> seen;
    // With 2000 draws from three values, missing one of them is practically impossible, and the
    // fixed seed makes the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int value = random.randomInt(3, 5);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
        seen.insert(value);
        const double real = random.random01();
        ASSERT_GE(real, 0.0);
        ASSERT_LT(real, 1.0);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(random.randomInt(9, 9), 9);
    // Bounds given in the wrong order still describe the same closed range.
    const int swapped = random.randomInt(5, 3);
    EXPECT_TRUE(swapped >= 3 && swapped <= 5);
}

TEST_F(RandomTest, ForcedValuesComeFirstClampedIntoTheAskedRange)
{
    // Integers, reals and system words have separate queues. Asked for 0 to 10, -100 becomes 0 and
    // 100 becomes 10; a real of 1.5 has to land below 1.0, because that range is open at the top.
    random.forceNextInts({7, -100, 100});
    random.forceNextReals({0.25, 1.5, -1.0});
    random.forceNextSystem({42u});
    EXPECT_EQ(random.randomInt(0, 10), 7);
    EXPECT_EQ(random.randomInt(0, 10), 0);
    EXPECT_EQ(random.randomInt(0, 10), 10);
    EXPECT_EQ(random.random01(), 0.25);
    EXPECT_LT(random.random01(), 1.0);
    EXPECT_EQ(random.random01(), 0.0);
    EXPECT_EQ(random.systemRandom(), 42u);

    // Left-over forced values do not outlive a reset.
    random.forceNextInts({500});
    random.reset();
    random.seed(99);
    // If the 500 had survived the reset, this draw would return it and differ from the next one,
    // made from the same seed.
    const int afterReset = random.randomInt(0, 1000000);
    random.seed(99);
    EXPECT_EQ(random.randomInt(0, 1000000), afterReset);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameDraws)
{
    auto draw = [this] {
        std::vector<double> values;
        for (int i = 0; i < 5; ++i) {
            values.push_back(random.randomInt(0, 1000000));
            values.push_back(random.random01());
            // The system source follows the seed as well, and a double holds each 32-bit word
            // exactly.
            values.push_back(random.systemRandom());
        }
        return values;
    };
    random.seed(1234);
    const auto first = draw();
    random.seed(1234);
    EXPECT_EQ(draw(), first);
}

// Without any seeding call, as in the running program: the shared engine takes two OS words (64 bits),
// the system source a third, so first-run friend codes do not repeat across installs.
TEST(RandomSeedTest, AFreshInstanceIsSeededFromTheOperatingSystemAtFullWidth)
{
    struct Draws {
        std::vector<int> engine;
        std::vector<uint32_t> system;
    };
    // Every OS word is 7 but the one at `changed`.
    const auto drawsWith = [](size_t changed) {
        // The counter n belongs to the lambda, so each instance counts its words from 0 and
        // `changed` picks the first, second or third word taken.
        engine::Random random([changed, n = size_t{0}]() mutable { return n++ == changed ? 0xdeadbeefu : 7u; });
        Draws draws;
        // The wide range makes it very unlikely that two different seeds agree on all four draws.
        for (int i = 0; i < 4; ++i) draws.engine.push_back(random.randomInt(0, 1 << 30));
        for (int i = 0; i < 4; ++i) draws.system.push_back(random.systemRandom());
        return draws;
    };
    // Word 99 is never reached, so this instance sees nothing but 7.
    const Draws plain = drawsWith(99);
    EXPECT_NE(drawsWith(0).engine, plain.engine);
    EXPECT_NE(drawsWith(1).engine, plain.engine);
    EXPECT_NE(drawsWith(2).system, plain.system);
}

TEST(MainQueueTest, WorkPostedFromAnotherThreadRunsOnDrainInPostingOrder)
{
    std::vector<int> ran;
    std::thread worker([&ran] {
        // The worker only posts; the vector is written later, by the draining thread, so it needs
        // no lock.
        for (int i = 0; i < 100; ++i) engine::MainQueue::post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    // The count is exact, so the global queue has to be empty when this test starts.
    EXPECT_EQ(engine::MainQueue::pending(), 100u);

    const auto mainThread = std::this_thread::get_id();
    engine::MainQueue::post([mainThread] { EXPECT_EQ(std::this_thread::get_id(), mainThread); });
    engine::MainQueue::drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST(MainQueueTest, WorkPostedDuringADrainWaitsForTheNextOne)
{
    int runs = 0;
    engine::MainQueue::post([&runs] {
        ++runs;
        // The inner lambda refers to the test's own counter, not to the outer closure, so it stays
        // valid after the first drain.
        engine::MainQueue::post([&runs] { ++runs; });
    });
    engine::MainQueue::drain();
    EXPECT_EQ(runs, 1);
    engine::MainQueue::drain();
    EXPECT_EQ(runs, 2);

    engine::MainQueue::post([&runs] { ++runs; });
    engine::MainQueue::clear();
    engine::MainQueue::drain();
    EXPECT_EQ(runs, 2);
}

TEST(LogTest, CapturedLinesAreFormattedPrintfStyle)
{
    engine::Log::startCapture();
    engine::log("Server Response : %s (%d)", "ok", 200);
    EXPECT_EQ(engine::Log::captured(), std::vector<std::string>{"Server Response : ok (200)"});
    EXPECT_TRUE(engine::Log::contains("ok (200)"));
    engine::Log::reset();
    EXPECT_TRUE(engine::Log::captured().empty());
}

TEST(SettingsTest, EnvironmentOverridesTheDefaultsAndBadNumbersAreIgnored)
{
    // A default-built object gives the expected fallbacks, so the test does not repeat their
    // values.
    const engine::Settings defaults;
    setenv("SPIDER_SERVER_URL", "http://example.test:1", 1);
    setenv("SPIDER_STORE", "/tmp/spider.db", 1);
    setenv("SPIDER_RESOURCES", "/opt/res", 1);
    setenv("SPIDER_HTTP_CONNECT_TIMEOUT_MS", "250", 1);
    // "soon" is not a number: the default must stay, and the log must name the variable.
    setenv("SPIDER_HTTP_TIMEOUT_MS", "soon", 1);
    engine::Log::startCapture();

    engine::Settings::applyEnvironment();
    const engine::Settings& s = engine::Settings::get();
    EXPECT_EQ(s.gameServerUrl, "http://example.test:1");
    EXPECT_EQ(s.storePath, "/tmp/spider.db");
    EXPECT_EQ(s.resourceDir, "/opt/res");
    EXPECT_EQ(s.httpConnectTimeoutMs, 250);
    EXPECT_EQ(s.httpTotalTimeoutMs, defaults.httpTotalTimeoutMs);
    EXPECT_EQ(s.relayAddress, defaults.relayAddress);
    EXPECT_TRUE(engine::Log::contains("SPIDER_HTTP_TIMEOUT_MS"));

    for (const char* name : {"SPIDER_SERVER_URL", "SPIDER_STORE", "SPIDER_RESOURCES", "SPIDER_HTTP_CONNECT_TIMEOUT_MS",
                             "SPIDER_HTTP_TIMEOUT_MS"}) {
        // The environment belongs to the whole process and would otherwise reach later tests.
        unsetenv(name);
    }
    engine::Log::reset();
    engine::Settings::reset();
    EXPECT_EQ(engine::Settings::get().gameServerUrl, defaults.gameServerUrl);
}

}  // namespace
