/*
 * Resolves the global selection of box, compartment and index to an item in matchesBoxData_var,
 * then pairs it with its catalogue row or erases it. Both operations share one bounds check.
 */
#include "PlacedItems.h"

#include <tuple>

#include "GameCatalogues.h"

namespace {

// Returns the whole list because erasing needs the container. Negatives are tested before the
// cast, which would turn -1 into a huge index.
std::vector<MatchesBoxItemData>* selectedCompartmentItems()
{
    const std::vector<int32_t>& place = currentSelectedHabitatItem;
    if (place.size() != 3) return nullptr;
    const auto [box, compartment, index] = std::tuple{place[0], place[1], place[2]};
    if (box < 0 || static_cast<size_t>(box) >= matchesBoxData_var.size()) return nullptr;
    auto& compartments = matchesBoxData_var[box];
    if (compartment < 0 || static_cast<size_t>(compartment) >= compartments.size()) return nullptr;
    auto& items = compartments[compartment].matchBoxData;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return &items;
}

}  // namespace

PlacedItems::SelectedItem PlacedItems::findSelected()
{
    std::vector<MatchesBoxItemData>* items = selectedCompartmentItems();
    if (!items) return {};
    MatchesBoxItemData& item = (*items)[currentSelectedHabitatItem[2]];
    const HabitatShopData* row = GameCatalogues::findHabitatItem(item.itemNo);
    if (!row) return {};
    // The item pointer refers into the vector, so eraseSelected or a reallocation invalidates it.
    return SelectedItem{&item, row};
}

bool PlacedItems::eraseSelected()
{
    std::vector<MatchesBoxItemData>* items = selectedCompartmentItems();
    if (!items) return false;
    items->erase(items->begin() + currentSelectedHabitatItem[2]);
    // The old index would now name the next item: after erasing 1 of 0, 1, 2, the former 2 sits at
    // 1.
    currentSelectedHabitatItem.clear();
    return true;
}
