#pragma once
// The breeding screen: the spider at currentSelectedSpider is paired with one of the player's
// other tamed adult spiders, picked from a paged list of eight a page; one of the pair's one, two
// or four possible offspring is chosen, and for its cost the egg goes into the nursery.
#include <cstdint>
#include <string>
#include <vector>

#include "BreedConfirmPopup.h"
#include "GameData.h"
#include "SceneFrame.h"
#include "SpiderBreeding.h"
#include "platform/engine/Menu.h"
#include "platform/skeleton/SkeletonAnimation.h"

class TopBottomPanel;

class BreedScene : public SceneFrame {
public:
    static constexpr int kPartnersPerPage = 8;
    static constexpr int kPrevTag = 1;
    static constexpr int kNextTag = 2;

    static engine::Scene* createScene();
    bool init() override;
    const char* className() const override { return "BreedScene"; }

    void createBreedPopup();
    // The offspring menu of one partner (1-based into spiderData_var).
    void createSpiderPair(int partnerSpider);
    // Pages are 1-based: the items of `from` go off screen, those of `to` to their places.
    void changePage(int from, int to);

    void spiderMenuAction(engine::Ref* sender);
    void spiderPairMenuAction(engine::Ref* sender);
    void navigationMenuAction(engine::Ref* sender);
    void breedMenuAction(engine::Ref* sender);
    void confirmMenuAction(engine::Ref* sender);

    void createConfirmPopup();
    // The offer (code 1) with the cost, or an outcome of breeding (codes 2 to 4) with its text.
    void displayConfirmPopup(int code, const std::string& outcome = {});
    void closeConfirmPopup() { confirm.closeConfirmPopup(); }
    void breedSpider();

    const std::vector<engine::RefPtr<engine::MenuItemImage>>& getPartnerItems() const { return partnerItems; }
    const std::vector<engine::RefPtr<engine::Menu>>& getPairMenus() const { return pairMenus; }
    const std::vector<engine::Vec2>& getPartnerPositions() const { return partnerPositions; }
    engine::MenuItemImage* getPrevItem() const { return prevItem; }
    engine::MenuItemImage* getNextItem() const { return nextItem; }
    engine::Menu* getNavigationMenu() const { return navigationMenu; }
    engine::Menu* getBreedMenu() const { return breedMenu; }
    engine::MenuItemImage* getBreedItem() const { return breedItem; }
    engine::Label* getBreedLabel() const { return breedLabel; }
    skeleton::SkeletonAnimation* getPartnerAnimation() const { return partnerAnimation; }
    BreedConfirmPopup& getConfirm() { return confirm; }
    int getPageCount() const { return pageCount; }
    int getCurrentPage() const { return currentPage; }
    int getSelectedPartner() const { return selectedPartner; }
    int getSelectedPair() const { return selectedPair; }

protected:
    BreedScene() = default;
    ~BreedScene() override = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    static bool isPartner(const SpiderData& spider, size_t index);
    void addPartner(size_t index);
    void createPageButtons();
    void createBreedButton();
    // Taps on the screen's own buttons count only with no view and no popup over it.
    bool acceptsTaps() const;
    engine::MenuItemImage* chosenOffspring() const;
    void setOffspringChosen(engine::MenuItemImage* offspring, bool chosen);

    SpiderBreeding breeding;
    SpiderData mySpider;
    engine::Layer* breedLayer = nullptr;
    skeleton::SkeletonAnimation* mySpiderAnimation = nullptr;
    skeleton::SkeletonAnimation* partnerAnimation = nullptr;
    int selectedPartner = 0;
    int selectedPair = -1;
    int pageCount = 1;
    int currentPage = 1;
    std::vector<engine::RefPtr<engine::MenuItemImage>> partnerItems;
    std::vector<engine::Vec2> partnerPositions;
    std::vector<engine::RefPtr<engine::Menu>> pairMenus;
    SpiderInitiallyData offspringTemplate;
    int32_t breedCost = 0;

    engine::Menu* partnerMenu = nullptr;
    engine::Menu* navigationMenu = nullptr;
    engine::MenuItemImage* prevItem = nullptr;
    engine::MenuItemImage* nextItem = nullptr;
    engine::Menu* breedMenu = nullptr;
    engine::MenuItemImage* breedItem = nullptr;
    engine::Label* breedLabel = nullptr;
    BreedConfirmPopup confirm;
    TopBottomPanel* breedPanel = nullptr;
};
