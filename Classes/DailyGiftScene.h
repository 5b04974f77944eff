#pragma once
// The gift overlay: once a day from the menu hub (view 7), and behind every forest gift box. It
// draws one gift when it is built, says what was found, and credits or ships it on Accept.
//
//   DailyGiftScene::create(true)   // the hub's view 7
//   ScreenRoutes::openForestGiftBox(forest)   // the forest's gift box: DailyGiftScene::create(false)
#include <array>
#include <cstdint>

#include "DailyGift.h"
#include "SceneFrame.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class DailyGiftScene : public SceneFrame {
public:
    static constexpr int kAcceptTag = 1;
    static constexpr int kCloseTag = 2;  // Continue and No thanks
    static constexpr int kMailboxTag = 3;
    enum Button : size_t { kAccept, kContinue, kNoThanks, kMailbox };

    // Null when it cannot be built; the caller adds it and keeps it in node_menu.
    static DailyGiftScene* create(bool isDailyGift);

    bool init() override;
    const char* className() const override { return "DailyGiftScene"; }

    void createMainMenu();
    void mainMenuAction(engine::Ref* sender);

    bool isOffered() const { return offered; }
    const DailyGift::Reward& getReward() const { return reward; }
    engine::Label* getRewardLabel() const { return rewardLabel; }
    engine::Sprite* getRewardPicturePanel() const { return rewardPicturePanel; }
    engine::MenuItemImage* getButton(Button button) const { return rewardItems[button]; }

protected:
    // Also sets the global isDailyGift, as the other screens read it.
    explicit DailyGiftScene(bool daily);

private:
    friend class SceneFrame;  // createLayer constructs it

    void addRewardPicture();
    void showButtons(std::initializer_list<std::pair<Button, float>> shown);
    void accept();
    void refuseForFullMailbox();
    void ship();
    void close();

    // The mode this overlay was made with (the global may be changed by a later one).
    bool daily = false;
    bool offered = false;
    DailyGift::Reward reward;
    engine::Sprite* rewardPanel = nullptr;
    engine::Label* rewardLabel = nullptr;
    engine::Sprite* rewardPicturePanel = nullptr;
    std::array<engine::MenuItemImage*, 4> rewardItems{};
    engine::Menu* rewardMenu = nullptr;
};
