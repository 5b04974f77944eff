#pragma once
// The spider mart, view 6 of the menu hub: the twelve legendary offers in the shops' grid, bought
// with gems and shipped into the mailbox. Once a second a grid spider turns left or right.
#include <cstdint>
#include <vector>

#include "BuyPopup.h"
#include "GameData.h"
#include "SceneFrame.h"
#include "ShopGrid.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SpiderMartScene : public SceneFrame {
public:
    static constexpr const char* kIdleKey = "playIdleAnimation";
    static constexpr float kIdleSeconds = 1.0f;

    bool init() override;
    const char* className() const override { return "SpiderMartScene"; }

    void playIdleAnimation(float);

    const ShopGrid& getGrid() const { return grid; }
    const BuyPopup& getBuyPopup() const { return buyPopup; }
    const std::vector<skeleton::SkeletonAnimation*>& getSpiderAnimations() const { return spiderAnimations; }

protected:
    SpiderMartScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    enum class Where { Grid, Detail };
    ShopItem itemOf(const SpiderMartData& offer, Where where);
    void askToBuy(int offerNo);
    void buySelectedOffer();

    ShopGrid grid;
    BuyPopup buyPopup;
    // Owned by their cells.
    std::vector<skeleton::SkeletonAnimation*> spiderAnimations;
    int32_t selectedOfferNo = 0;
};
