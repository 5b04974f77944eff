#pragma once
// A fight begun against the robot or the scripted peer, with every fighter's skeleton cached,
// carriers of a known size and the game server scripted.
#include <memory>
#include <string>

#include "MatchmakingFixture.h"
#include "SpiderLooks.h"
#include "platform/engine/Http.h"
#include "platform/engine/Settings.h"

class FightingFixture : public MatchmakingFixture {
protected:
    static constexpr float kCarrierSide = 200;  // unscaled; drawn at 0.75, so boxes are 150 wide

    void SetUp() override
    {
        MatchmakingFixture::SetUp();
        engine::Pictures::get().setSize("Fight_Spider_Back.png", kCarrierSide, kCarrierSide);
        engine::Pictures::get().setSize("Fight_Gear_Back_Part1.png", 200, 200);
        engine::Pictures::get().setSize("Fight_Gear.png", 80, 80);
        for (int32_t species = 1; species <= kSpeciesCount; ++species)
            for (int32_t colour = 1; colour <= kColoursPerSpecies; ++colour)
                cache(SpiderLooks::atlasName(species, colour, kCommonSpiderType));
        for (int32_t number = 1; number <= kLegendarySpiderCount; ++number)
            cache(SpiderLooks::atlasName(number, 0, kLegendarySpiderType));
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
        engine::Settings::get().gameServerUrl = "https://game.test";
    }
    static void cache(const std::string& atlas)
    {
        skeleRendererCache[atlas] = skeleton::SkeletonRenderer::create("Pattern_01_01.json", atlas);
    }

    engine::Sprite* carrier(int playerNumber) const { return fight->spiderSprite(playerNumber); }
    skeleton::SkeletonAnimation* skeleton(int playerNumber) const { return fight->spiderAnimation(playerNumber); }
    // Puts a spider somewhere without a walk: the next step sees it there.
    void place(int playerNumber, float x, float y) const { carrier(playerNumber)->setPosition(x, y); }

    // An event of the peer's fight, its payload as the game's own sender builds it.
    void peerSends(uint8_t code, relay::Table payload)
    {
        peer->client().opRaiseEvent(code, relay::Value::array({relay::Value::table(std::move(payload))}));
    }
    static relay::Table point(float x, float y)
    {
        relay::Table table;
        table.set(1, relay::Value::float32(x));
        table.set(2, relay::Value::float32(y));
        return table;
    }
    static relay::Table integers(std::initializer_list<int32_t> values)
    {
        relay::Table table;
        int32_t key = 0;
        for (int32_t value : values) table.set(key++, relay::Value::int32(value));
        return table;
    }

    std::shared_ptr<engine::ScriptedHttp> http;
};
