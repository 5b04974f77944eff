#pragma once
// The forest: the spider at currentSelectedSpider jumps from leaf to leaf of a world that grows
// as it goes (ForestWorld), eats the bees it meets in the air (growth, strength, taming), and
// meets wild mates and gift boxes. A HUD shows its growth and strength; the close button asks
// before leaving for home.
//
// Sources: Forest.cpp (set-up, leaf taps, HUD, popups), ForestBees.cpp (the bees),
// ForestEncounters*.cpp (wild mates, gift boxes, the breed confirm popup).
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "AlertPopup.h"
#include "BreedConfirmPopup.h"
#include "ForestWorld.h"
#include "GameData.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "SpiderBreeding.h"
#include "platform/engine/Action.h"
#include "platform/engine/Menu.h"
#include "platform/engine/ProgressTimer.h"
#include "platform/engine/Widget.h"
#include "platform/skeleton/SkeletonAnimation.h"

class TopBottomPanel;

class Forest : public SceneFrame {
public:
    static constexpr int kCloseTag = 1;  // the HUD's close button
    static constexpr int kStayTag = 1;
    static constexpr int kLeaveTag = 2;
    static constexpr const char* kMusic = "Spider_Forest_ambience_sound.mp3";
    static constexpr const char* kBeeTestTimer = "checkIfBeeTouchSpider";
    // From a gift box's tap until its overlay opens, after the jump.
    static constexpr const char* kGiftBoxTimer = "openGiftBox";

    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "Forest"; }

    // Every leaf's touch callback: gated, then a gift box or wild mate, then the jump.
    void objectClickAction(engine::Ref* sender, engine::Widget::TouchEventType type);
    // Credits the strength spider `index` (0-based) regained before the visit; its timer stops.
    void updateStrangth(int index);

    // --- HUD and popups (Forest.cpp)
    void createForestView();
    void mainMenuAction(engine::Ref* sender);
    void createExitPopup();
    void displayExitPopup();
    void closeExitPopup();
    void exitMenuAction(engine::Ref* sender);
    void createAlertPopup();
    void displayAlertPopup(const std::string& text, int mode);
    void closeAlertPopup(bool atOnce);
    void setSpiderColors() { breeding.setSpiderColors(); }

    // --- bees (ForestBees.cpp)
    void addBeeToForest();
    void reGenerateBeeAction();
    void checkIfBeeTouchSpider(float dt);
    void eatBee(engine::Sprite* bee);
    void beeMoveAction(engine::Sprite* bee);
    engine::Action* beeRunAction(const engine::Vec2& from, engine::Sprite* bee);

    // --- encounters (ForestEncounters.cpp)
    void createConfirmPopup();
    // The leaf carries a gift box / a wild mate: called before the spider jumps onto it.
    // A gift box gives its points at once and opens the gift overlay when the jump ends.
    void handleGiftBoxTap(engine::ImageView* leaf);
    // The mate flees to its next waypoint, or, with none left, the offer starts.
    void handleWildMateTap(engine::ImageView* leaf);
    // When the jump ends: the offer (or the refusal for a legendary spider); the mate leaves.
    void breedSpider(engine::ImageView* leaf);
    // Code 1: the offer for the mate (species, colour): the offspring drawn, its price and text.
    void displayConfirmPopup(int code, int species, int colour);
    void closeConfirmPopup() { confirm.closeConfirmPopup(); }
    void confirmMenuAction(engine::Ref* sender);
    // Lays the egg of the offer and shows how it went.
    void breedSpider();
    const SpiderInitiallyData& getOffspringTemplate() const { return offspringTemplate; }
    int32_t getBreedCost() const { return breedCost; }

    engine::Node* getForestLayer() const { return forestLayer; }
    skeleton::SkeletonAnimation* getForestSpider() const { return forestSpider; }
    const ForestWorld& getWorld() const { return world; }
    ForestWorld& getWorld() { return world; }
    const std::map<std::string, engine::RefPtr<engine::Sprite>>& getForestBees() const { return forestBees; }
    int32_t getBeeCounter() const { return beeCounter; }
    int32_t getBeesEaten() const { return beesEaten; }
    TopBottomPanel* getPanel() const { return forestPanel; }
    engine::ProgressTimer* getGrowthBar() const { return growthBar; }
    engine::Label* getGrowthLabel() const { return growthLabel; }
    engine::ProgressTimer* getStrengthBar() const { return strengthBar; }
    engine::Label* getStrengthLabel() const { return strengthLabel; }
    engine::MenuItemImage* getCloseItem() const { return closeItem; }
    const PopupFrame& getExitPopup() const { return exitPopup; }
    AlertPopup& getAlert() { return alert; }
    BreedConfirmPopup& getConfirm() { return confirm; }

protected:
    Forest() = default;
    ~Forest() override = default;
    // The back key does nothing in the forest.
    void onKeyReleased(int /*keyCode*/) override {}

private:
    friend class SceneFrame;  // createLayer constructs it

    // The visit's spider in spiderData_var (looked up at each use: eggs bred here may grow the
    // list); null when the index names none.
    SpiderData* spider();
    void createForestSpider();
    void buildWorld();
    void playForestMusic();
    void refreshGrowth();
    void refreshStrength();
    bool isAnyPopupShowing() const;
    void createBee();
    void removeBee(engine::Sprite* bee);
    void startBeeTest();
    void stopBeeTest();

    int32_t spiderIndex = -1;  // 0-based into spiderData_var
    ForestWorld world;
    engine::Layer* forestLayer = nullptr;
    skeleton::SkeletonAnimation* forestSpider = nullptr;

    std::map<std::string, engine::RefPtr<engine::Sprite>> forestBees;
    int32_t beeCounter = 0;
    std::array<engine::RefPtr<engine::Animation>, 2> beeAnimations;
    int32_t beesEaten = 0;

    SpiderBreeding breeding;
    TopBottomPanel* forestPanel = nullptr;
    engine::ProgressTimer* growthBar = nullptr;
    engine::Label* growthLabel = nullptr;
    engine::ProgressTimer* strengthBar = nullptr;
    engine::Label* strengthLabel = nullptr;
    engine::MenuItemImage* closeItem = nullptr;
    PopupFrame exitPopup;
    BreedConfirmPopup confirm;
    AlertPopup alert;
    SpiderInitiallyData offspringTemplate;  // the offer's offspring and price
    int32_t breedCost = 0;
};
