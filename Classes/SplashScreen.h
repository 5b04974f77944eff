#pragma once
// The first screen: a loading animation while the game state comes up, then the start-up chain
// with the game server (sync, gifts, rank) that ends on the home screen.
#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameData.h"
#include "platform/engine/Http.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

class SplashScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "SplashScreen"; }

    // The fixed tables, built in code at every start, in this order; none of them clears its table first.
    static void setSpiderInitiallyData();
    static void Load_Habitat_shop_Data();
    static void Load_SpiderMart_Data();  // copies the legendary templates

    static void LoadImages();
    void setSpiderDataTest();
    static void Load_Skeleton_Data();

    void startDataGet();
    void onstartDataFetchCompleted(const engine::HttpResponse& response);
    // The sync after an account switch the last run left unfinished: the device's record fetched
    // and made the game's, or the local state kept when the server did not answer.
    void onDeviceRecordEntered(bool entered);
    void startToGetGift();
    void onStartToGetGiftFetchCompleted(const engine::HttpResponse& response);
    void gotoHome();
    void onLeaderboardRankFetched(const engine::HttpResponse& response);

    // The gifts of a "/users/getGift" reply in array order; elements that are incomplete or
    // name nothing in the catalogues are left out with a log line.
    static std::vector<Gift> readGifts(const rapidjson::Value& reply);
    // "leaderboard"."rank" of a "/users/getLeaderboardRank" reply.
    static std::optional<int32_t> readRank(const rapidjson::Value& reply);

private:
    void buildLoadingScreen();
    void startLoadingTextCycle();
    static void setUpProfileAndCatalogues();
    static void loadSavedCollections();
    void continueWithLocalData();

    engine::Label* loadingLabel = nullptr;
    engine::Sprite* background = nullptr;
    int syncWaits = 0;
};
