#pragma once
#include <string>

#include "AlertPopup.h"
#include "GameData.h"
#include "GiftToFriendPopup.h"
#include "PlacedItems.h"
#include "PopupFrame.h"
#include "QuestionPopup.h"
#include "SceneFrame.h"
#include "ViewHost.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"

class TopBottomPanel;

// The screen of one placed habitat item (`currentSelectedHabitatItem`): its picture, name and
// strength, with gifting it to a friend, moving it to another compartment and selling it.
class HabitatItemScene : public SceneFrame, public ViewHost {
public:
    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "HabitatItemScene"; }

    // The placed item `currentSelectedHabitatItem` names (PlacedItems holds the rule).
    using SelectedItem = PlacedItems::SelectedItem;
    static SelectedItem findSelectedItem();

    void mainMenuAction(engine::Ref* sender);
    void navigationMenuAction(engine::Ref* sender);

    void displayGiftPopup();

    void displaySellPopup();
    void closeSellPopup();
    void sellSpider();

    void displayBigSpiderPopup();
    void closeBigSpiderPopup();
    void bigSpiderMenuAction(engine::Ref* sender);

    TopBottomPanel* getPanel() const { return panel; }
    TopBottomPanel* getHostPanel() const override { return panel; }

protected:
    HabitatItemScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    void createHabitatItemPopup();
    void createSellPopup();
    void createGiftPopup();
    void createBigSpiderPopup();
    bool isAnyPopupShowing() const;
    // The tapped button; null while node_menu is open, a popup shows or the button still pulses.
    engine::Node* mainTap(engine::Ref* sender) const;
    void goHome();

    int32_t itemNumber = 0;
    int32_t strength = 0;
    std::string name;
    int32_t price = 0;
    bool itemSold = false;

    TopBottomPanel* panel = nullptr;
    engine::Layer* itemLayer = nullptr;
    QuestionPopup sellPopup;
    GiftToFriendPopup giftPopup;
    PopupFrame bigPicturePopup;
    AlertPopup alert;  // carried like every screen's, never shown here
};
