// Placing and moving spiders and habitat items: the four modes another screen arms before it
// opens the home screen, ended by a tap on a compartment.
#include <optional>
#include <string>

#include "GameCatalogues.h"
#include "MatchesBoxScene.h"
#include "PlacedItems.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr int32_t kStoneType = 4;
constexpr float kStoneOffsetX = 70;
constexpr float kStoneOffsetY = -80;

const char* const kOwnCompartmentText = "The Spider is already in that box.";
const char* const kTakenCompartmentText = "Another Spider is already in that box.";
const char* const kSameItemCompartmentText = "This item already in that box.";

// What a tap did: changed the records (reload), refused with a message, or found nothing to place.
struct Placement {
    // Changed also covers a mode dropped because its source is gone, since the screen must then be
    // rebuilt without it.
    enum class Kind { Changed, Refused, Nothing } kind;
    const char* refusal = nullptr;
};
constexpr Placement kChanged{Placement::Kind::Changed};
constexpr Placement kNothing{Placement::Kind::Nothing};
Placement refused(const char* text) { return {Placement::Kind::Refused, text}; }

// Exact float comparison works because items in later matchboxes are stored with the table's own
// coordinates, without the stone offset.
bool sameSpot(const MatchesBoxItemData& item, const engine::Vec2& point)
{
    return item.positionX == point.x && item.positionY == point.y;
}

// A nursery compartment has one point; in a matchbox after the first a point is drawn that no item
// there holds yet, as long as fewer than all points are taken.
engine::Vec2 chooseItemPoint(const std::vector<std::vector<engine::Vec2>>& itemPoints, const MatchboxPosition& target)
{
    if (target.matchbox == 0) return itemPoints[0][target.compartment];
    const std::vector<engine::Vec2>& points = itemPoints[1];
    const int last = static_cast<int>(points.size()) - 1;
    const auto& items = matchesBoxData_var[target.matchbox][target.compartment].matchBoxData;
    int i = engine::Random::get().randomInt(0, last);
    // An empty compartment needs no check. With 15 or more items for the 15 points the first draw
    // is kept and items may overlap; without this exit the loop below could run forever.
    if (items.empty() || items.size() >= points.size()) return points[i];
    // A fresh draw restarts the scan from the first item, because the new point may belong to one
    // already passed. Fewer items than points guarantees that a free one exists.
    for (size_t scan = 0; scan < items.size();) {
        if (sameSpot(items[scan], points[i])) {
            i = engine::Random::get().randomInt(0, last);
            scan = 0;
        } else {
            ++scan;
        }
    }
    return points[i];
}

// Stones lie beside a nursery compartment's point, below and to the right.
MatchesBoxItemData laidAt(MatchesBoxItemData item, const engine::Vec2& point, const MatchboxPosition& target)
{
    // A stone at nursery point 115, 525 lands at 185, 445; in later matchboxes it sits on the
    // drawn point itself.
    const bool offset = target.matchbox == 0 && item.type == kStoneType;
    item.positionX = point.x + (offset ? kStoneOffsetX : 0);
    item.positionY = point.y + (offset ? kStoneOffsetY : 0);
    return item;
}

std::vector<MatchesBoxItemData>& itemsAt(const MatchboxPosition& place)
{
    return matchesBoxData_var[place.matchbox][place.compartment].matchBoxData;
}

// Checks the range before reading, since an unset index is -1, and then that the row's kind
// matches what the mode places.
bool namesMailboxRow(int32_t row, bool spider)
{
    if (row < 0 || static_cast<size_t>(row) >= mailBoxData_var.size()) return false;
    return (mailBoxData_var[row].itemType == kSpiderItemType) == spider;
}

Placement moveSpider(int32_t code, bool occupied)
{
    // Spider numbers are 1-based. A number that names no spider ends the mode and reloads, instead
    // of leaving the player stuck in it.
    if (currentSelectedSpider < 1 || static_cast<size_t>(currentSelectedSpider) > spiderData_var.size()) {
        engine::log("Move spider: no spider %d", currentSelectedSpider);
        isMoveCurrentSpider = false;
        return kChanged;
    }
    SpiderData& spider = spiderData_var[currentSelectedSpider - 1];
    // A refusal returns before the flag is cleared, so the mode stays armed and the next tap can
    // choose another compartment.
    if (occupied) return refused(code == spider.matchboxPosition ? kOwnCompartmentText : kTakenCompartmentText);
    isMoveCurrentSpider = false;
    spider.matchboxPosition = code;
    spider.strengthToIncTime_init = 0;
    return kChanged;
}

Placement addSpider(int32_t code, bool occupied)
{
    const SpiderInitiallyData* species = nullptr;
    if (namesMailboxRow(currentAddSpider, true)) {
        const SpiderInfo& info = mailBoxData_var[currentAddSpider].spiderData;
        species = GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
    }
    // Covers both a bad mailbox index and a spider without a template, and comes before the
    // occupied test, so a hopeless mode ends on the first tap.
    if (!species) {
        engine::log("Add spider: mailbox row %d holds no known spider", currentAddSpider);
        isAddSpider = false;
        currentAddSpider = -1;
        return kChanged;
    }
    if (occupied) return refused(kTakenCompartmentText);
    isAddSpider = false;
    SpiderData spider;
    // Numbers follow the list: with four spiders saved the new one gets 5, its 1-based place after
    // push_back.
    spider.no = static_cast<int32_t>(spiderData_var.size()) + 1;
    spider.spiderData = mailBoxData_var[currentAddSpider].spiderData;
    spider.matchboxPosition = code;
    spider.growth = species->growth;
    // Current and total strength both come from the template, so the spider starts at its maximum.
    spider.strength = spider.totalStrength = species->totalStrength;
    spider.isTamed = true;
    spiderData_var.push_back(spider);
    // Erased only after the spider data has been copied from this row. Later rows move down by
    // one, so the stored index is reset as well.
    mailBoxData_var.erase(mailBoxData_var.begin() + currentAddSpider);
    currentAddSpider = -1;
    return kChanged;
}

Placement addHabitatItem(const MatchboxPosition& target, const std::vector<std::vector<engine::Vec2>>& itemPoints)
{
    // This mode has no refusal, as habitat items may share a compartment, so it can be disarmed up
    // front.
    isAddHabitatItem = false;
    if (!namesMailboxRow(currentAddHabitatItem, false)) {
        engine::log("Add habitat item: mailbox row %d holds no habitat item", currentAddHabitatItem);
        currentAddHabitatItem = -1;
        return kChanged;
    }
    const engine::Vec2 point = chooseItemPoint(itemPoints, target);
    // A reference into the mailbox row, valid only until the erase below; both fields are copied
    // out before it.
    const HabitatInfo& delivered = mailBoxData_var[currentAddHabitatItem].habitatData;
    MatchesBoxItemData item;
    item.itemNo = delivered.No;
    item.type = delivered.habitatType;
    itemsAt(target).push_back(laidAt(item, point, target));
    mailBoxData_var.erase(mailBoxData_var.begin() + currentAddHabitatItem);
    currentAddHabitatItem = -1;
    return kChanged;
}

Placement moveHabitatItem(const MatchboxPosition& target, const std::vector<std::vector<engine::Vec2>>& itemPoints)
{
    const PlacedItems::SelectedItem selected = PlacedItems::findSelected();
    if (!selected) {
        engine::log("Move habitat item: the selected item does not exist");
        isMoveCurrentHabitatItem = false;
        currentSelectedHabitatItem.clear();
        return kChanged;
    }
    const MatchboxPosition source{currentSelectedHabitatItem[0], currentSelectedHabitatItem[1]};
    // Tested before the mode is cleared, so the player can tap another box. It also guarantees
    // that source and target are different lists below.
    if (source.matchbox == target.matchbox && source.compartment == target.compartment)
        return refused(kSameItemCompartmentText);
    isMoveCurrentHabitatItem = false;
    // The moved item is a full copy with its new point, made before either list changes.
    const MatchesBoxItemData moved = laidAt(*selected.item, chooseItemPoint(itemPoints, target), target);
    itemsAt(target).push_back(moved);
    std::vector<MatchesBoxItemData>& from = itemsAt(source);
    // The push went to another list, so the stored item index still names the original here.
    from.erase(from.begin() + currentSelectedHabitatItem[2]);
    currentSelectedHabitatItem.clear();
    return kChanged;
}

}  // namespace

// Handles a tap on a compartment, whether it came from the compartment's button or from the
// matchbox widget. One branch runs, the first whose flag is set; with no flag set the tap opens
// the care screen.
void MatchesBoxScene::putItem_Action(int32_t code)
{
    playTapSound();
    const std::optional<MatchboxPosition> target = decodeOnScreen(code);
    if (!target) {
        engine::log("No compartment for position %d", code);
        return;
    }
    const bool occupied = isCompartmentOccupied(code);
    Placement placement = kNothing;
    if (isMoveCurrentSpider)
        placement = moveSpider(code, occupied);
    else if (isAddSpider)
        placement = addSpider(code, occupied);
    else if (isAddHabitatItem)
        placement = addHabitatItem(*target, itemPoints);
    else if (isMoveCurrentHabitatItem)
        placement = moveHabitatItem(*target, itemPoints);
    else
        openCareScreenAt(code);

    // The care screen branch leaves the placement at Nothing, so neither an alert nor a reload
    // follows it.
    if (placement.kind == Placement::Kind::Refused)
        displayAlertPopup(placement.refusal);
    else if (placement.kind == Placement::Kind::Changed)
        reloadHomeScreen();
}
