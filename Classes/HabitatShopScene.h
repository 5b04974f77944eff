#pragma once
// The habitat shop, view 5 of the menu hub: the habitat catalogue (owned matchbox designs left
// out) in the shops' grid. Items are ordered into the mailbox; a matchbox is added at once.
#include <cstdint>

#include "BuyPopup.h"
#include "GameData.h"
#include "SceneFrame.h"
#include "ShopGrid.h"

class HabitatShopScene : public SceneFrame {
public:
    bool init() override;
    const char* className() const override { return "HabitatShopScene"; }

    const ShopGrid& getGrid() const { return grid; }
    const BuyPopup& getBuyPopup() const { return buyPopup; }

protected:
    HabitatShopScene() = default;

private:
    friend class SceneFrame;  // createLayer constructs it

    static ShopItem itemOf(const HabitatShopData& row);
    void askToBuy(int itemNo);
    void buySelectedItem();
    void shipItem(const HabitatShopData& row);
    void addMatchbox(const HabitatShopData& row);

    ShopGrid grid;
    BuyPopup buyPopup;
    int32_t selectedItemNo = 0;
};
