#pragma once
// The home screen with prepared records: catalogues, a nursery and two more open matchboxes, the
// profile of a level-1 player, the scripted game server and the skeletons the spiders need.
#include <memory>
#include <string>

#include "GameCatalogues.h"
#include "GameData.h"
#include "MatchesBoxScene.h"
#include "SplashScreen.h"
#include "platform/engine/Http.h"
#include "platform/engine/Pictures.h"
#include "platform/skeleton/SkeletonRenderer.h"
#include "support/Builders.h"
#include "support/ScreenTest.h"

class HomeFlowsFixture : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        buildCatalogues();
        build::levelOnePlayer();
        my_info.unique_id = "MYCODE";
        matchesBoxData_var.assign(1, std::vector<MatchesBoxData>(8));
        for (MatchesBoxData& compartment : matchesBoxData_var[0]) compartment.no = 1;
        addMatchbox(2);
        addMatchbox(3);
        // Popup panels and buttons of their real proportions, so that side-by-side buttons do not overlap.
        engine::Pictures& pictures = engine::Pictures::get();
        pictures.setSize("DailyGift_Panel.png", 960, 1100);
        pictures.setSize("Sell_Popup.png", 960, 700);
        for (const char* button : {"Sell_Sell.png", "DailyGift_Accept.png", "Add_Friend_Continue.png",
                                   "SpiderMart_Mailbox.png", "Add_Friend_Cancel.png", "Popup_Buy.png"})
            pictures.setSize(button, 260, 120);
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
    }

    static void addMatchbox(int32_t design)
    {
        MatchesBoxData box;
        box.no = design;
        box.isOpen = true;
        matchesBoxData_var.push_back({box});
    }

    static void cacheSkeleton(const std::string& atlas)
    {
        skeleRendererCache[atlas] = skeleton::SkeletonRenderer::create("Pattern_01_01.json", atlas);
    }

    // An adult, tamed spider of species 1, colour 1 at the code.
    static void addSpider(int32_t code)
    {
        cacheSkeleton("Pattern_01_01.atlas");
        SpiderData spider = build::spiderAt(code);
        spider.isTamed = true;
        spiderData_var.push_back(spider);
    }

    MatchesBoxScene* openHome()
    {
        runScene(MatchesBoxScene::createScene());
        engine::test::advance(0.5);
        return runningLayer<MatchesBoxScene>();
    }

    std::shared_ptr<engine::ScriptedHttp> http;
};
