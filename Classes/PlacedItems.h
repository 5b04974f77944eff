#pragma once
// The habitat item placed at `currentSelectedHabitatItem`: found once here for the item screen,
// the home screen's moving and the friends view's gift.
#include "GameData.h"

class PlacedItems {
public:
    // The placed item with its catalogue row; both null when the selection names no existing
    // item or the item's number is no catalogue row.
    struct SelectedItem {
        MatchesBoxItemData* item = nullptr;
        const HabitatShopData* catalogue = nullptr;
        explicit operator bool() const { return item && catalogue; }
    };
    static SelectedItem findSelected();
    // Erases the selected item from its compartment (the later ones move up) and empties the
    // selection; false, changing nothing, when the selection names no existing item.
    static bool eraseSelected();
};
