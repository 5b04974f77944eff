#pragma once
// The potion shop, view 2 of the menu hub: six packs, the first one potion for a rewarded video,
// the others bought with gems after a question in the buy popup.
#include <cstdint>
#include <vector>

#include "BuyPopup.h"
#include "SceneFrame.h"
#include "platform/engine/Menu.h"

class PotionsScene : public SceneFrame {
public:
    static constexpr int kPackCount = 6;
    static constexpr int kVideoPack = 1;

    struct Pack {
        int32_t potions;
        int32_t price;  // gems; 0 for the video pack
    };
    // By pack number (1 to 6).
    static Pack pack(int packNo);

    bool init() override;
    const char* className() const override { return "PotionsScene"; }

    void createMainMenu();
    void mainMenuAction(engine::Ref* sender);
    // True from a video request until its result has been taken.
    bool isRewardPending() const { return isScheduled(kRewardPollKey); }

    engine::Menu* getPackMenu() const { return packMenu; }
    const BuyPopup& getBuyPopup() const { return buyPopup; }

protected:
    PotionsScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    static constexpr const char* kRewardPollKey = "rewardPoll";

    void startRewardedVideo();
    void pollReward();
    void buyChosenPack();
    void refreshPanel();

    std::vector<engine::MenuItemImage*> packItems;
    engine::Menu* packMenu = nullptr;
    int32_t packPotions = 0;
    int32_t packPrice = 0;
    BuyPopup buyPopup;
};
