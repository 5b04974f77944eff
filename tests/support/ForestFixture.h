#pragma once
// The forest entered for one spider: the home flows' catalogues, player and matchboxes, the
// game's picture sizes, and the spider's skeleton. Helpers find leaves a tap can reach and the
// visit's bees.
#include <string>
#include <vector>

#include "Forest.h"
#include "GameData.h"
#include "platform/engine/TestDriver.h"
#include "platform/engine/Widget.h"
#include "support/HomeFlowsFixture.h"

class ForestFixture : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        useGameResources();
        cacheSkeleton("Pattern_01_01.atlas");
        // 30 minutes for a full 60 points: one point every 30 s.
        spiderInitiallyData_var[1][1].strengthRegenMinutes = 30;
    }

    // A tamed adult common spider of species 1, colour 1 outside the nursery.
    static SpiderData forestSpider(int32_t strength = 60, int32_t total = 60)
    {
        SpiderData spider = build::spiderAt(201, 100, strength, total);
        spider.isTamed = true;
        return spider;
    }

    // The spider goes into the list and into the forest.
    Forest* enter(const SpiderData& spider)
    {
        spiderData_var.push_back(spider);
        currentSelectedSpider = static_cast<int32_t>(spiderData_var.size());
        runScene(Forest::createScene());
        return runningLayer<Forest>();
    }

    static SpiderData& visitor() { return spiderData_var[static_cast<size_t>(currentSelectedSpider - 1)]; }

    static std::vector<engine::ImageView*> leaves(Forest* forest)
    {
        std::vector<engine::ImageView*> found;
        for (engine::Node* child : forest->getForestLayer()->getChildren())
            if (auto* leaf = dynamic_cast<engine::ImageView*>(child)) found.push_back(leaf);
        return found;
    }

    // A leaf on screen, away from the spider, the HUD and the panel, that no other leaf covers
    // at its centre: a tap there reaches it.
    static engine::ImageView* leafToJumpTo(Forest* forest, engine::ImageView* besides = nullptr)
    {
        const std::vector<engine::ImageView*> all = leaves(forest);
        const engine::Vec2 spiderAt = forest->getForestSpider()->getPosition();
        for (engine::ImageView* leaf : all) {
            const engine::Vec2 centre = leaf->getWorldCenter();
            const engine::Vec2 away = leaf->getPosition() - spiderAt;
            const bool onScreen = centre.x > 100 && centre.x < 980 && centre.y > 300 && centre.y < 1600;
            if (leaf == besides || !onScreen || away.x * away.x + away.y * away.y < 200 * 200) continue;
            bool covered = false;
            for (engine::ImageView* other : all)
                if (other != leaf && other->hitTest(centre)) covered = true;
            if (!covered) return leaf;
        }
        return nullptr;
    }

    // Taps a leaf through the touch dispatch and lets the 0.3 s jump end.
    static void jumpTo(engine::ImageView* leaf)
    {
        ASSERT_NE(leaf, nullptr);
        engine::test::tap(leaf);
        engine::test::advance(0.35);
    }

    static std::vector<engine::Sprite*> bees(Forest* forest)
    {
        std::vector<engine::Sprite*> found;
        for (const auto& [name, bee] : forest->getForestBees()) found.push_back(bee.get());
        return found;
    }

    // A bee held still and upright at `at` (its flight stopped).
    static engine::Sprite* holdBee(engine::Sprite* bee, const engine::Vec2& at)
    {
        bee->stopAllActions();
        bee->setRotation(0);
        bee->setPosition(at);
        return bee;
    }

    // Every bee flies off for good: sent far away, its next leg removes it.
    static void sendAllBeesAway(Forest* forest)
    {
        for (engine::Sprite* bee : bees(forest)) forest->beeMoveAction(holdBee(bee, {-100000, -100000}));
    }
};
