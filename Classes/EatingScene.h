#pragma once
#include <array>
#include <optional>
#include <string>

#include "AlertPopup.h"
#include "GameData.h"
#include "GiftToFriendPopup.h"
#include "PopupFrame.h"
#include "QuestionPopup.h"
#include "SceneFrame.h"
#include "SpiderCare.h"
#include "ViewHost.h"
#include "platform/engine/Http.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/skeleton/SkeletonAnimation.h"

class TopBottomPanel;

// The care screen of one spider or egg (`currentSelectedSpider`): its stats, growth and strength
// on the wall clock, the seven care buttons (fight, breed, gift, move, forest, sell, potion), the
// previous and next spiders, the settings view over it and the enlarged picture.
class EatingScene : public SceneFrame, public ViewHost {
public:
    static constexpr int kCareButtonCount = 7;
    enum CareTag { kFightTag = 1, kBreedTag, kGiftTag, kMoveTag, kForestTag, kSellTag, kPotionTag };
    enum NavigationTag { kPreviousTag = 1, kNextTag = 2, kSettingTag = 3, kBigPictureTag = 4 };
    static constexpr const char* kPotionLabelName = "potion";
    static constexpr const char* kNeedsStrengthText = "Spider needs more strength.\nUse a potion or wait.";
    static constexpr const char* kNeedsHatchingText = "Spider must be hatched to visit the Forest.";
    static constexpr const char* kOfflineText = "Please Check Your\nInternet Connection.";

    // Stores `spider` (1-based into spiderData_var) in currentSelectedSpider.
    static engine::Scene* createScene(int spider);
    bool init() override;
    void update(float dt) override;
    const char* className() const override { return "EatingScene"; }

    // ViewHost: the care panel, and the reload after the collection or the index has changed.
    TopBottomPanel* getHostPanel() const override { return carePanel; }
    void updatePopupData() override;

    void setMenuButtonVisibleOrNot();
    void createEatingPopup();
    void navigationMenuAction(engine::Ref* sender);
    void mainMenuAction(engine::Ref* sender);

    void createBigSpiderPopup();
    void displayBigSpiderPopup();
    void closeBigSpiderPopup();
    void bigSpiderMenuAction(engine::Ref* sender);

    void createSellPopup();
    void displaySellPopup();
    void closeSellPopup();
    void sellSpider();

    void createGiftPopup();
    void displayGiftPopup();

    void createUsePotionPopup();
    void displayUsePotionPopup();
    void closeUsePotionPopup();
    void usePotionMenuAction(engine::Ref* sender);

    void displayAlertPopup(const std::string& text);
    void closeAlertPopup();

    void onInternetCheckResponse(const engine::HttpResponse& response);

    const SpiderData& getCurrentSpider() const { return currentSpider; }
    engine::MenuItemImage* getCareButton(int tag) const;
    engine::Label* getPotionLabel() const { return potionLabel; }
    bool isInternetCheckPending() const { return fightCheckFor.has_value(); }
    bool isAnyPopupOpen() const;

protected:
    EatingScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    // The shown record, or null (logged) when currentSelectedSpider names none.
    SpiderData* shownRecord() const;
    // currentSelectedSpider inside the list: past either end it becomes 1; false for an empty list.
    static bool keepSelectionInList();
    void takeCopy();
    void refreshStats();
    void refreshName();
    void refreshGrowth(SpiderData& record);
    void refreshBars();
    void recomputeValue();
    // The shown spider's template, looked up (and logged when missing) only when the numbers it
    // is found by change.
    struct ShownTemplate {
        std::array<int32_t, 4> key = {-1, -1, -1, -1};  // spiderNo, spiderColor, spiderType, totalStrength
        const SpiderInitiallyData* row = nullptr;
        int32_t msPerPoint = 0;
    };
    const ShownTemplate& templateOf(const SpiderData& spider);
    void strengthStep();
    void replaceSpiderAnimation();
    void showAdultOrEgg(bool adult);
    // The tapped button, or null while node_menu is open, a popup shows or the button pulses.
    engine::Node* acceptedTap(engine::Ref* sender) const;
    // Pays the potion and gives its effect, saved together; too few potions open the no-potions popup.
    void usePotion(SpiderData& record, const SpiderCare::Potion& potion);
    void startFightCheck();
    void openSettingsView();

    void addCareButtons();
    void addNavigationRow();
    engine::Label* addStatsLabel(const std::string& text, float fontSize, const engine::Color4B& colour,
                                 const engine::Vec2& anchor, const engine::Vec2& position);
    // Left-anchored, in the caption size and the popup text colour.
    engine::Label* addValueLabel(const engine::Vec2& position, const std::string& text = "");
    engine::ProgressTimer* addBar(const std::string& back, const std::string& front, const engine::Vec2& position);

    SpiderData currentSpider;
    // The growth the stats show, beside the copy they show.
    SpiderCare::Growth shownGrowth;
    TopBottomPanel* carePanel = nullptr;
    engine::Layer* statsLayer = nullptr;
    std::array<engine::RefPtr<engine::MenuItemImage>, kCareButtonCount> careButtons;

    skeleton::SkeletonAnimation* spiderAnimation = nullptr;
    engine::Sprite* eggPicture = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* rarityLabel = nullptr;
    engine::ProgressTimer* growthBar = nullptr;
    engine::Label* growthLabel = nullptr;
    engine::ProgressTimer* strengthBar = nullptr;
    engine::Label* strengthLabel = nullptr;
    engine::Label* valueLabel = nullptr;
    engine::Label* fightWonLabel = nullptr;
    engine::Label* fightLostLabel = nullptr;
    engine::Label* potionLabel = nullptr;

    QuestionPopup sellPopup;
    GiftToFriendPopup giftPopup;
    PopupFrame usePotionPopup;
    PopupFrame bigSpiderPopup;
    AlertPopup alert;
    // One sale per showing of the sell popup: its Sell button gives no pulse that would block a
    // second tap while the popup shrinks.
    bool saleDone = false;
    // The spider whose Fight tap the pending connectivity check answers.
    std::optional<SpiderCare::Picked> fightCheckFor;
    ShownTemplate shownTemplate;
};
