#pragma once
// The fight screen opened from the care screen with one adult spider at full strength, on the
// in-process relay, with a scripted peer standing in for the other device.
#include <memory>
#include <string>

#include "FightScene.h"
#include "GameData.h"
#include "NetworkLogic.h"
#include "PlayerJoin_online.h"
#include "platform/engine/Log.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/relay/Factory.h"
#include "platform/relay/ScriptedPeer.h"
#include "support/Builders.h"
#include "support/ScreenTest.h"

class MatchmakingFixture : public ScreenTest {
protected:
    static constexpr const char* kWaiting = "Waiting For Player\u2026";
    static constexpr const char* kCreating = "Creating Game\u2026";
    static constexpr const char* kStarting = "Starting Game...";

    void SetUp() override
    {
        ScreenTest::SetUp();
        buildCatalogues();
        build::fightReadyPlayer();
        // The leave popup's two buttons side by side, as on the device.
        engine::Pictures::get().setSize("Sell_Popup.png", 960, 700);
        for (const char* button : {"Add_Friend_Cancel.png", "Add_Friend_Yes.png"})
            engine::Pictures::get().setSize(button, 260, 120);
        hub = relay::sharedHub();
        peer = std::make_unique<relay::ScriptedPeer>(hub, "peer-device");
    }

    // The care screen's way in; the countdown's robot second is forced.
    void openFight(int robotSecond = 5)
    {
        engine::Random::get().forceNextInts({robotSecond});
        runScene(FightScene::createScene());
        fight = runningLayer<FightScene>();
        overlay = dynamic_cast<PlayerJoin_online*>(node_fight.get());
        ASSERT_NE(fight, nullptr);
        ASSERT_NE(overlay.get(), nullptr);
    }
    bool joined()
    {
        return engine::test::runUntil([this] { return message() == kWaiting; }, 30);
    }
    std::string message() const { return overlay ? overlay->getMessageLabel()->getString() : ""; }
    // The overlay has handed over to the fight and is gone.
    bool started() const { return !node_fight && !overlay; }

    static NetworkLogic& logic() { return *NetworkLogic::getInstance(); }
    static const PlayerInfo& roster(int number) { return logic().players.at(static_cast<size_t>(number)); }
    static relay::Table boardProperties()
    {
        relay::Table properties;
        properties.set(std::string("boardsize"), relay::Value::int32(3));
        properties.set(std::string("winsequence"), relay::Value::int32(3));
        return properties;
    }
    // The peer publishes a record (as the game does on joining) and raises event 0.
    void peerPublishes(const std::string& playerName)
    {
        PlayerInfo record;
        record.PlayerName = playerName;
        record.spider_name = "Ruby";
        record.spiderMaxStrength = 90;  // the full strength of its kind, species 6 colour 9
        record.spiderStrength = 90;
        record.spiderColor = 9;
        record.spiderNo = 6;
        record.spiderType = kCommonSpiderType;
        record.spiderPosX = 540;
        record.spiderPosY = 350;
        relay::Table properties;
        properties.set(std::string("PlayerInfo"), relay::Value::text(record.toJson()));
        peer->client().setLocalPlayerProperties(properties);
        peer->client().opRaiseEvent(0, relay::Value());
    }
    void peerJoinsTheRoom()
    {
        ASSERT_TRUE(peer->connectNow());
        ASSERT_TRUE(peer->joinRandomNow(boardProperties(), 2));
    }
    // The peer makes the room first, so that the game joins as player 2.
    void peerMakesTheRoom(uint8_t maxPlayers = 2, const std::string& name = "peer-room")
    {
        ASSERT_TRUE(peer->connectNow());
        relay::RoomOptions options;
        options.maxPlayers = maxPlayers;
        options.customRoomProperties = boardProperties();
        options.playerTtlMs = 500000000;
        options.emptyRoomTtlMs = 10000;
        ASSERT_TRUE(peer->joinOrCreateNow(name, options));
    }
    // Nobody joins: a robot comes at the robot second and the fight begins half a second later.
    void startAgainstARobot()
    {
        openFight(3);
        ASSERT_TRUE(joined());
        engine::test::advance(12.6);
        ASSERT_TRUE(started());
    }
    // The peer joins the game's room (the game is player 1) or makes its own (the game is 2).
    void startAgainstThePeer(int32_t localPlayerNr)
    {
        if (localPlayerNr == 2) peerMakesTheRoom();
        openFight(3);
        ASSERT_TRUE(joined());
        if (localPlayerNr == 1) peerJoinsTheRoom();
        peerPublishes("Zoe");
        ASSERT_TRUE(engine::test::runUntil([this] { return started(); }, 120));
        ASSERT_EQ(logic().localPlayerNr, localPlayerNr);
    }
    static size_t logLines(const std::string& fragment)
    {
        size_t count = 0;
        for (const std::string& line : engine::Log::captured())
            if (line.find(fragment) != std::string::npos) ++count;
        return count;
    }
    static size_t fightStarts() { return logLines("The fight begins"); }

    std::shared_ptr<relay::Hub> hub;
    std::unique_ptr<relay::ScriptedPeer> peer;
    FightScene* fight = nullptr;
    engine::WeakRef<PlayerJoin_online> overlay;
};
