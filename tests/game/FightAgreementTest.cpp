// Two devices fight each other over the in-process relay, a phone network's delay and jitter
// between them, both players tapping punch and the dial as fast as the rules allow: every fight
// ends with the same winner on both devices, the same strengths after every exchange, and one
// result counted on each side.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "FightingFixture.h"
#include "SneakyJoystick.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TestDriver.h"
#include "support/TwoDevices.h"

namespace {

using namespace engine::test;

constexpr int kFights = 200;
// A phone that draws thirty frames a second.
constexpr float kFrameSeconds = 1.0f / 30;
constexpr int kMostFrames = 30 * 240;
constexpr int kJoystickTouch = 7;

// What one device's player does and what it has seen of the fight.
struct Player {
    int device = 0;
    FightScene* fight = nullptr;
    bool holdingStick = false;
    bool jumps = false;
    int dialFrames = -1;  // frames the spinning dial has left before the tap
    int32_t exchangesSeen = 0;
    bool resultSeen = false;
    std::pair<int32_t, int32_t> lastSeen;
    std::vector<std::pair<int32_t, int32_t>> strengths;  // players 1 and 2 after each exchange
};

class FightAgreementTest : public FightingFixture {
protected:
    void playFight(uint32_t seed)
    {
        std::mt19937 draws(seed);
        engine::Random::get().seed(seed);
        const auto delayMs = static_cast<int64_t>(draws() % 301);
        const auto jitterMs = static_cast<int64_t>(draws() % 301);
        relay::sharedHub()->setLatency({delayMs, jitterMs, seed});
        SCOPED_TRACE(testing::Message() << "fight " << seed << ", " << delayMs << " ms + up to " << jitterMs);

        TwoDevices devices;
        std::array<Player, 2> players;
        players[1].device = 1;
        players[1].jumps = draws() % 2 == 0;
        open(devices, 0);
        ASSERT_TRUE(tickUntil(devices, players, draws,
                              [&] { return inDevice(devices, 0, [] { return logic().getState() == STATE_JOINED; }); }));
        open(devices, 1);
        ASSERT_TRUE(tickUntil(devices, players, draws, [&] { return players[0].fight && players[1].fight; }));
        ASSERT_TRUE(tickUntil(devices, players, draws,
                              [&] { return players[0].fight->isFightOver && players[1].fight->isFightOver; }));
        // Both devices' last reports of a lost exchange have landed.
        for (int frame = 0; frame < 30; ++frame) tick(devices, players, draws);

        EXPECT_EQ(players[0].strengths, players[1].strengths);
        int wins = 0;
        for (int device : {0, 1}) {
            devices.use(device);
            EXPECT_EQ(my_info.total_fights, 1) << "device " << device;
            EXPECT_EQ(spiderData_var[0].fightWon + spiderData_var[0].fightLost, 1) << "device " << device;
            wins += my_info.win_fights;
        }
        EXPECT_EQ(wins, 1) << testing::PrintToString(players[0].strengths)
                           << testing::PrintToString(players[1].strengths);
        devices.use(0);
    }

    void open(TwoDevices& devices, int device)
    {
        devices.use(device);
        my_info = PlayerData{};
        build::fightReadyPlayer();
        my_info.potions = 3;
        // Nobody is brought in as a robot while the other device joins.
        engine::Random::get().forceNextInts({8});
        engine::Director::get().runWithScene(FightScene::createScene());
    }

    template <class Act>
    static bool inDevice(TwoDevices& devices, int device, Act act)
    {
        const int before = devices.current();
        devices.use(device);
        const bool result = act();
        devices.use(before);
        return result;
    }

    template <class Done>
    bool tickUntil(TwoDevices& devices, std::array<Player, 2>& players, std::mt19937& draws, Done done)
    {
        for (int frame = 0; frame < kMostFrames; ++frame) {
            if (done()) return true;
            tick(devices, players, draws);
        }
        return done();
    }

    void tick(TwoDevices& devices, std::array<Player, 2>& players, std::mt19937& draws)
    {
        for (Player& player : players) {
            devices.use(player.device);
            if (!player.fight && !node_fight && engine::Director::get().getRunningScene())
                player.fight = runningLayer<FightScene>();
            if (player.fight) play(player, draws);
            engine::Director::get().step(kFrameSeconds);
        }
        millis_ += 1000.0 * kFrameSeconds;
        clock().set(start_ + static_cast<int64_t>(millis_));
    }

    void play(Player& player, std::mt19937& draws)
    {
        FightScene& fight = *player.fight;
        // An exchange's strengths are the last seen before the step that reset it: in that step the
        // other device's events of the next exchange may already land.
        const std::pair<int32_t, int32_t> now{logic().rosterEntry(1)->spiderStrength,
                                              logic().rosterEntry(2)->spiderStrength};
        if (fight.exchangeSync.exchange() != player.exchangesSeen) {
            player.exchangesSeen = fight.exchangeSync.exchange();
            player.strengths.push_back(player.lastSeen);
        }
        if (fight.isFightOver && !player.resultSeen) {
            player.resultSeen = true;
            player.strengths.push_back(now);
        }
        player.lastSeen = now;
        if (fight.isFightOver) return;
        steer(player);
        const auto live = [&fight](int button) { return fight.fightButtons[static_cast<size_t>(button)]->isEnabled(); };
        if (player.jumps && live(FightScene::kJumpButton)) tap(fight.fightButtons[FightScene::kJumpButton].get());
        if (live(FightScene::kPunchButton)) tap(fight.fightButtons[FightScene::kPunchButton].get());
        const PlayerInfo& own = *logic().rosterEntry(logic().localPlayerNr);
        if (live(FightScene::kPotionButton) && fight.potionsLeft > 0 && own.spiderStrength < own.spiderMaxStrength &&
            draws() % 90 == 0)
            tap(fight.fightButtons[FightScene::kPotionButton].get());
        tapTheDial(player, draws);
    }

    // Player 1 walks its spider up into the other one whenever they roam.
    static void steer(Player& player)
    {
        FightScene& fight = *player.fight;
        if (logic().localPlayerNr != 1) return;
        const engine::Vec2 stick = fight.joystick->convertToWorldSpace({0, 0});
        const bool roaming = !fight.isFighting && fight.joystick->getOpacity() == 255;
        if (roaming && !player.holdingStick) touchDown(stick + engine::Vec2(0, 60), kJoystickTouch);
        if (!roaming && player.holdingStick) touchUp(stick, kJoystickTouch);
        player.holdingStick = roaming;
    }

    static void tapTheDial(Player& player, std::mt19937& draws)
    {
        FightScene& fight = *player.fight;
        if (!fight.dialStopButton->isEnabled()) {
            player.dialFrames = -1;
            return;
        }
        if (player.dialFrames < 0) player.dialFrames = static_cast<int>(draws() % 45);
        if (player.dialFrames-- == 0) tap(fight.dialStopButton);
    }

    int64_t start_ = 0;
    double millis_ = 0;

    void SetUp() override
    {
        FightingFixture::SetUp();
        start_ = clock().nowMillis();
    }
};

TEST_F(FightAgreementTest, BothDevicesEndEveryFightAlike)
{
    for (uint32_t seed = 1; seed <= kFights; ++seed) {
        playFight(seed);
        if (HasFailure()) return;
        engine::Director::get().reset();
        engine::ReleasePool::drainAll();
        NetworkLogic::resetForTests();
        relay::resetForTests();
        engine::Log::clear();
    }
}

}  // namespace
