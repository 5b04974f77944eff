#pragma once
#include "AlertPopup.h"
#include "PopupFrame.h"
#include "SceneFrame.h"
#include "platform/engine/ListView.h"
#include "platform/engine/Menu.h"

class TopBottomPanel;

// Menu view 10: the species the player has discovered a colour of, each species' ten colours,
// a big picture of one, and cloning a discovered colour into the mailbox. Lies in the menu hub
// and uses the hub's panel; opening it marks the owned common spiders discovered.
class SpiderdexScene : public SceneFrame {
public:
    static SpiderdexScene* create();

    bool init() override;
    const char* className() const override { return "SpiderdexScene"; }

    // Recounts the discovered colours of every species.
    void setSpiderDexData();
    void createMainMenu1();
    void createMainMenu2();
    // Fills the variant list with the ten colours of a species (1 to 12).
    void updateSpiderList(int species);
    void mainMenu_1_Action(engine::Ref* sender);
    void closeMenuAction(engine::Ref* sender);
    void mainMenu_2_Action(engine::Ref* sender);
    void buySpider();
    void createBigSpiderPopup();
    void displayBigSpiderPopup(engine::Ref* sender);
    void closeBigSpiderPopup();
    void bigSpiderMenuAction(engine::Ref* sender);

    engine::ListView* getSpeciesList() const { return speciesList; }
    engine::ListView* getVariantList() const { return variantList; }
    engine::MenuItemImage* getVariantCloseItem() const { return variantCloseItem; }
    const AlertPopup& getAlert() const { return alert; }
    const PopupFrame& getBigSpiderPopup() const { return bigSpider; }
    engine::MenuItemImage* getBigSpiderCloseItem() const { return bigSpiderCloseItem; }
    int getCurrentSpecies() const { return currentSpecies; }

protected:
    SpiderdexScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    engine::ListView* createList();
    engine::ImageView* addCell(engine::ListView* list, const std::string& picture);
    void addSpeciesCell(int species);
    void addVariantCell(int colour);
    void addCloneButton(engine::ImageView* cell, int colour, int32_t price);
    TopBottomPanel* hostPanel();
    bool popupShowing() const;
    void enableVariantControls(bool enabled);

    AlertPopup alert;
    PopupFrame bigSpider;
    engine::ListView* speciesList = nullptr;
    engine::ListView* variantList = nullptr;
    engine::MenuItemImage* variantCloseItem = nullptr;
    engine::MenuItemImage* bigSpiderCloseItem = nullptr;
    int currentSpecies = 0;
    int selectedColour = 0;
    int32_t clonePrice = 0;
};
