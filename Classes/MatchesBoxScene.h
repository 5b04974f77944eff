#pragma once
// The home screen: every matchbox as one entry of a scrolling list, the nursery first, with the
// spiders, eggs and habitat items inside; eggs hatch and strength comes back on the wall clock,
// spiders in the matchboxes after the nursery wander between eight points.
//
// Sources: MatchesBoxScene.cpp (the matchboxes, their lids and items, the alert),
// MatchesBoxSpiders.cpp (spiders and eggs), MatchesBoxPlacing.cpp (placing and moving),
// MatchesBoxGifts.cpp (friends' gifts).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AlertPopup.h"
#include "GameData.h"
#include "SceneFrame.h"
#include "TopBottomPanel.h"
#include "platform/engine/Action.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Widget.h"
#include "platform/skeleton/SkeletonAnimation.h"

class ReceivedGiftPopup;

class MatchesBoxScene : public SceneFrame {
public:
    static constexpr int kNurseryCompartments = ::kNurseryCompartments;
    static constexpr int kMatchboxItemPoints = 15;
    static constexpr int kWanderPoints = 8;
    static constexpr int kLidOpenTag = 1;
    static constexpr int kLidClosedTag = 2;
    static constexpr const char* kSpiderNodeName = "spider";
    static constexpr const char* kEggNodeName = "spider_egg";

    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "MatchesBoxScene"; }

    // --- matchboxes, lids, compartments and items ---------------------------------------------
    void createMatchesBoxs();
    void matchboxOpenCLose();
    void matchboxOpenCLoseClick_Action(engine::Ref* sender);
    void matchboxTouchEvent(engine::Ref* sender, engine::Widget::TouchEventType type);
    void habitatItemTouchEvent(engine::Ref* sender, engine::Widget::TouchEventType type);
    void spiderClick_Action(engine::Ref* sender);
    void showHabitatItemPopup();
    // The compartment tapped (its position code): places the armed item, or opens the care
    // screen of the spider there. Lives with the placing flows (MatchesBoxPlacing.cpp).
    void putItem_Action(int32_t code);

    // --- spiders ----------------------------------------------------------------------------
    void updateSpiderData();
    void update(float dt) override;
    void updateStrangth(int n);
    void spiderMoveAction(engine::Node* button, int last);
    engine::Action* spiderRunAction(const engine::Vec2& from, int point, engine::Node* button);
    static float getAngle(const engine::Vec2& a, const engine::Vec2& b);
    // Growth from the hatch timers; the care screen applies the same rule.
    static void applyHatching(SpiderData& spider, int64_t now);
    // Milliseconds per strength point from the spider's template; 0 when the data gives none.
    static int32_t msPerStrengthPoint(const SpiderData& spider);
    static engine::Vec2 wanderPoint(int point);
    static std::string spiderAtlasName(const SpiderInfo& spider);

    // --- popups -----------------------------------------------------------------------------
    // The alert popup or the received-gift popup is up: the list and its buttons ignore taps.
    bool isPopupShowing() const;
    void displayAlertPopup(const std::string& text, int mode = AlertPopup::kMessage);

    // --- what other flows and tests read --------------------------------------------------------
    int getMatchboxCount() const { return matchboxCount; }
    engine::ListView* getMatchboxList() const { return matchboxList; }
    TopBottomPanel* getPanel() const { return homePanel; }
    AlertPopup& getAlert() { return alert; }
    engine::Sprite* getLid(int matchbox) const;
    engine::MenuItemImage* getLidButton(int matchbox) const;
    // Null when the code names no compartment button of this screen.
    engine::MenuItemImage* compartmentButtonAt(int32_t code) const;
    // The node named "spider" on the compartment's button (an egg has one, hidden); null when none.
    skeleton::SkeletonAnimation* spiderNodeAt(int32_t code) const;
    bool isCompartmentOccupied(int32_t code) const { return spiderNodeAt(code) != nullptr; }
    const std::vector<std::vector<engine::Vec2>>& getItemPoints() const { return itemPoints; }
    // Any of the four placing and moving modes.
    static bool isAnyModeArmed();

protected:
    MatchesBoxScene() = default;
    ~MatchesBoxScene() override = default;
    friend class SceneFrame;  // createLayer constructs it

    // The back key is silent here.
    void onKeyReleased(int /*keyCode*/) override {}

    // Matchbox index and 0-based compartment of a code, tried over this screen's matchboxes.
    std::optional<MatchboxPosition> decodeOnScreen(int32_t code) const;
    // Replaces the running scene with the care screen of the spider on the compartment's button.
    void openCareScreenAt(int32_t code);
    // Reload after a change: the home screen built anew from the records.
    static void reloadHomeScreen();

    // The received-gift popup and its spinner plug in here (MatchesBoxGifts.cpp).
    void createGiftPopup();
    void presentReceivedGifts();
    bool isGiftPopupShowing() const;

    int matchboxCount = 0;
    engine::ListView* matchboxList = nullptr;
    std::vector<engine::Sprite*> matchboxBackParts;
    std::vector<engine::Sprite*> matchboxLids;
    std::vector<engine::MenuItemImage*> lidButtons;
    std::vector<std::vector<engine::MenuItemImage*>> compartmentButtons;
    std::vector<std::vector<engine::Vec2>> itemPoints;
    TopBottomPanel* homePanel = nullptr;
    AlertPopup alert;
    // Owned by the scene graph; set by createGiftPopup().
    ReceivedGiftPopup* giftPopup = nullptr;

private:
    void addBackdropAndBackground();
    int chooseHomePanelMode() const;
    void createHomePanel();
    engine::Widget* createMatchboxWidget(int matchbox);
    void createCompartments(int matchbox, engine::Widget* widget);
    void addHabitatItems(int matchbox, int compartment, engine::Widget* widget);
    void openMatchbox(int matchbox);
    void closeMatchbox(int matchbox);
    void applyLidPicture(int matchbox, bool open);

    engine::MenuItemImage* buttonOf(const SpiderData& spider) const;
    void addSpiderNodes(int n, engine::MenuItemImage* button);
    static void showGrowth(engine::Node* button, skeleton::SkeletonAnimation* spider, const SpiderData& data);
    bool regeneratesHere(int n) const;
    void spiderTurnAnimation(engine::Node* button, const std::string& turn);
    void spiderFaceFront(engine::Node* button);
    void spiderMoveNext(engine::Node* button, int reached);

    // Per spider index, filled when the nodes are built.
    std::vector<int32_t> strengthRates;
};
