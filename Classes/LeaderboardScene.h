#pragma once
#include <vector>

#include "AlertPopup.h"
#include "LeaderboardRows.h"
#include "LoadingSpinner.h"
#include "SceneFrame.h"
#include "platform/engine/Http.h"
#include "platform/engine/Label.h"
#include "platform/engine/ListView.h"

// The leaderboard, menu view 4: the whole account record is uploaded first so that the server
// ranks the player on current figures, then the leaderboard is fetched and listed, the player's
// own row marked "ME" (appended with the profile's rank when the server does not list it). The
// menu hub disables its panel before the view is built; the view enables it once the fetch is
// answered, whatever the answer, so it cannot be closed while a request runs.
class LeaderboardScene : public SceneFrame {
public:
    bool init() override;
    const char* className() const override { return "LeaderboardScene"; }

    const std::vector<LeaderboardData>& getLeaderboardRows() const { return leaderboardRows; }
    engine::Label* getCountLabel() const { return leaderboardCountLabel; }
    engine::ListView* getListView() const { return leaderboardListView; }
    const LoadingSpinner& getLoadingSpinner() const { return loadingSprite; }
    AlertPopup& getAlert() { return alert; }

protected:
    LeaderboardScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    void createMainMenu();
    void startUpdateBeforeLeaderboardData();
    void onStartUpdateBeforeLeaderboardDataFetchCompleted(const engine::HttpResponse& response);
    void startToGetLeaderboard();
    void onStartToGetLeaderboardFetchCompleted(const engine::HttpResponse& response);
    void endWaiting();
    void startUpdateLeaderBoardData(float delay);
    void updateLeaderBoardListData(LeaderboardData row);

    std::vector<LeaderboardData> leaderboardRows;
    int32_t leaderboardPlayerCount = 0;
    engine::Label* leaderboardCountLabel = nullptr;
    engine::ListView* leaderboardListView = nullptr;
    LoadingSpinner loadingSprite;
    AlertPopup alert;
};
