/*
 * Checks what a tap on a matchbox compartment does while a placement is armed: moving a spider or
 * an item already in a box, or putting down one from the mailbox. A placement is a global flag
 * with a global index or selection, both set before openHome. A refused tap shows an alert and
 * keeps screen, mode and records. A stale index ends the mode and leaves the records alone, and a
 * success changes them. In these last two outcomes the screen is rebuilt, so home has to be
 * fetched again.
 */
#include <functional>

#include "CommanBridge.h"
#include "HabitatItemScene.h"
#include "SavedCollections.h"
#include "platform/engine/Random.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"

namespace {

using namespace engine::test;

constexpr int32_t kFlower = 2;  // "Anthurium", catalogue item 1
constexpr int32_t kStone = 4;   // "Jade", catalogue item 21
constexpr int32_t kAnthurium = 1;
constexpr int32_t kJade = 21;

// The last three numbers are rarity, value and maximum value. They differ from one another, so the
// arrival test would notice two of them swapped.
MailBoxData mailboxSpider(int32_t spiderNo, int32_t colour, int32_t type)
{
    MailBoxData row;
    row.itemType = 1;
    row.spiderData = {spiderNo, colour, type, "Delivered", 2, 3, 4};
    return row;
}

// The type is written both on the row and inside habitatData, so a case that passes kStone gets a
// stone by either.
MailBoxData mailboxItem(int32_t itemNo, int32_t type)
{
    MailBoxData row;
    row.itemType = type;
    row.habitatData = {itemNo, 3, type, "Delivered"};
    return row;
}

class MatchesBoxPlacingTest : public HomeFlowsFixture {
protected:
    // No mode armed; spiders at 103 (spider 1), 105 and 201, an egg at 106, one flower at 103.
    void resetGameGlobalsForCase()
    {
        // The cases of a loop share these globals, so each has to start from here before it arms
        // anything. currentSelectedSpider is not reset; a test that moves a spider sets it.
        isMoveCurrentSpider = isAddSpider = isAddHabitatItem = isMoveCurrentHabitatItem = false;
        currentAddSpider = currentAddHabitatItem = -1;
        currentSelectedHabitatItem.clear();
        mailBoxData_var.clear();
        spiderData_var.clear();
        for (int32_t code : {103, 105, 106, 201}) addSpider(code);
        // Index 2 is the spider just added at 106. Growth 10 and a hatching time 60 minutes ahead,
        // out of 120, make it the egg.
        SpiderData& egg = spiderData_var[2];
        egg.growth = 10;
        egg.eggToHatchTime = CommanBridge::getCurrentTime() + CommanBridge::getMinutsToMilisecond(60);
        egg.eggToHatchTime_init = 120;
        for (auto& box : matchesBoxData_var)
            for (MatchesBoxData& compartment : box) compartment.matchBoxData.clear();
        // Codes count from 1 and the arrays from 0: 103 is matchbox 1, compartment 3, hence
        // [0][2].
        matchesBoxData_var[0][2].matchBoxData = {{kAnthurium, 635, 525, kFlower}};
    }
    // Taps the compartment: its button in the nursery, the matchbox itself after the first.
    void tapCompartment(int32_t code)
    {
        // home must be the screen now running. For 301 the list index is 301 / 100 - 1 = 2; the
        // last two digits play no part, as a matchbox past the nursery is tapped as a whole.
        if (code < 200) {
            tapAndStep(home->compartmentButtonAt(code));
        } else {
            tapAndStep(home->getMatchboxList()->getItem(code / 100 - 1));
        }
    }
    MatchesBoxScene* rebuiltHome()
    {
        // A placement carried out replaces the screen. The extra step lets the new one take over
        // before it is looked up, and the old home pointer should not be used after that.
        step();
        return runningLayer<MatchesBoxScene>();
    }
    // Takes indices from 0, not a code. The order of the records is kept, so back() on the result
    // is the item placed last.
    static std::vector<engine::Vec2> spotsOf(int matchbox, int compartment)
    {
        std::vector<engine::Vec2> spots;
        for (const MatchesBoxItemData& item : matchesBoxData_var[matchbox][compartment].matchBoxData)
            spots.push_back({item.positionX, item.positionY});
        return spots;
    }

    // Keeps the order of the list, so comparing two results also shows a spider added, dropped or
    // put elsewhere in it.
    static std::vector<int32_t> places()
    {
        std::vector<int32_t> codes;
        for (const SpiderData& spider : spiderData_var) codes.push_back(spider.matchboxPosition);
        return codes;
    }

    MatchesBoxScene* home = nullptr;
};

// arm runs after the reset and sets up a single mode. panelTag is the tag of the panel's close
// button in that mode: 103 while moving a spider, 105 for a mailbox spider, 106 while moving an
// item.
struct RefusalCase {
    const char* name;
    std::function<void()> arm;
    int32_t code;
    const char* message;
    int panelTag;
};

TEST_F(MatchesBoxPlacingTest, RefusedPlacementsKeepTheModeAndTheRecords)
{
    const RefusalCase cases[] = {
        {"spider onto its own compartment",
         [] {
             isMoveCurrentSpider = true;
             // Spiders are counted from 1 here, so this is spiderData_var[0], the one at 103.
             currentSelectedSpider = 1;
         },
         103, "The Spider is already in that box.", 103},
        {"spider onto another spider",
         [] {
             isMoveCurrentSpider = true;
             currentSelectedSpider = 1;
         },
         105, "Another Spider is already in that box.", 103},
        {"spider onto an egg",
         [] {
             isMoveCurrentSpider = true;
             currentSelectedSpider = 1;
         },
         106, "Another Spider is already in that box.", 103},
        {"spider onto a spider in a matchbox",
         [] {
             isMoveCurrentSpider = true;
             currentSelectedSpider = 1;
         },
         201, "Another Spider is already in that box.", 103},
        {"mailbox spider onto a spider",
         [] {
             mailBoxData_var = {mailboxSpider(4, 2, 1)};
             isAddSpider = true;
             currentAddSpider = 0;
         },
         105, "Another Spider is already in that box.", 105},
        {"mailbox spider onto a spider of no known type",
         [] {
             addSpider(104);
             // back() is the spider added one line above at 104. The compartment counts as taken
             // whatever type its occupant has.
             spiderData_var.back().spiderData.spiderType = 2;
             mailBoxData_var = {mailboxSpider(4, 2, 1)};
             isAddSpider = true;
             currentAddSpider = 0;
         },
         104, "Another Spider is already in that box.", 105},
        {"spider onto a spider whose skeleton is not loaded",
         [] {
             addSpider(107);
             // The colour is changed to one with no skeleton loaded. The refusal is still
             // expected, so a compartment must count as taken by its record and not by what is
             // drawn there.
             spiderData_var.back().spiderData.spiderColor = 7;
             isMoveCurrentSpider = true;
             currentSelectedSpider = 1;
         },
         107, "Another Spider is already in that box.", 103},
        {"item into its own compartment",
         [] {
             isMoveCurrentHabitatItem = true;
             // Matchbox, compartment and item, all counted from 0: the flower that the reset puts
             // at 103.
             currentSelectedHabitatItem = {0, 2, 0};
         },
         103, "This item already in that box.", 106},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameGlobalsForCase();
        c.arm();
        // Counted after arm, because some cases add a spider or a mailbox row of their own.
        const auto spiders = spiderData_var.size();
        const auto mailbox = mailBoxData_var.size();
        home = openHome();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getPanel()->getCloseItem()->getTag(), c.panelTag);

        tapCompartment(c.code);
        // The very same screen has to be running, with the alert on it. A new one would mean that
        // the tap had been acted on.
        ASSERT_EQ(runningLayer<MatchesBoxScene>(), home);
        EXPECT_TRUE(home->getAlert().isOpen());
        EXPECT_EQ(home->getAlert().getAlertLabel()->getString(), c.message);
        // The mode outlives the refusal, so the player can go on to another compartment.
        EXPECT_TRUE(MatchesBoxScene::isAnyModeArmed());
        EXPECT_EQ(spiderData_var.size(), spiders);
        EXPECT_EQ(spiderData_var[0].matchboxPosition, 103);
        EXPECT_EQ(mailBoxData_var.size(), mailbox);
        EXPECT_EQ(matchesBoxData_var[0][2].matchBoxData.size(), 1u);
    }
}

// Two modes armed at once: the tap serves the first in the order spider move, mailbox spider,
// mailbox item, item move; the other stays armed.
TEST_F(MatchesBoxPlacingTest, ATapServesTheFirstArmedModeOnly)
{
    struct Case {
        const char* name;
        std::function<void()> arm;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"spider move before a mailbox spider",
         [] {
             isMoveCurrentSpider = isAddSpider = true;
             currentSelectedSpider = 1;
             mailBoxData_var = {mailboxSpider(4, 2, 1)};
             currentAddSpider = 0;
         },
         [] {
             EXPECT_EQ(spiderData_var[0].matchboxPosition, 102);
             // A move changes the position in an existing record, so the count stays at the
             // reset's four; a fifth would be the mailbox spider.
             EXPECT_EQ(spiderData_var.size(), 4u);
             EXPECT_TRUE(isAddSpider);
         }},
        {"mailbox spider before a mailbox item",
         [] {
             isAddSpider = isAddHabitatItem = true;
             // Each index names a row of its own kind. Serving the spider takes row 1 away, which
             // leaves the item at row 0 where its index still finds it.
             mailBoxData_var = {mailboxItem(kAnthurium, kFlower), mailboxSpider(4, 2, 1)};
             currentAddHabitatItem = 0;
             currentAddSpider = 1;
         },
         [] {
             ASSERT_EQ(spiderData_var.size(), 5u);
             EXPECT_EQ(spiderData_var[4].matchboxPosition, 102);
             EXPECT_TRUE(matchesBoxData_var[0][1].matchBoxData.empty());
             EXPECT_TRUE(isAddHabitatItem);
         }},
        {"mailbox item before an item move",
         [] {
             isAddHabitatItem = isMoveCurrentHabitatItem = true;
             mailBoxData_var = {mailboxItem(kJade, kStone)};
             currentAddHabitatItem = 0;
             currentSelectedHabitatItem = {0, 2, 0};
         },
         [] {
             ASSERT_EQ(matchesBoxData_var[0][1].matchBoxData.size(), 1u);
             EXPECT_EQ(matchesBoxData_var[0][1].matchBoxData[0].itemNo, kJade);
             // The flower is still at 103, since its move has not been served yet.
             EXPECT_EQ(matchesBoxData_var[0][2].matchBoxData.size(), 1u);
             EXPECT_TRUE(isMoveCurrentHabitatItem);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameGlobalsForCase();
        c.arm();
        home = openHome();
        // After the reset 102 holds neither spider nor item, so no refusal can get in the way of
        // the mode under test.
        tapCompartment(102);
        ASSERT_NE(rebuiltHome(), nullptr);
        c.check();
    }
}

// A tap on the nursery itself, beside its compartments, places nothing whatever is armed.
TEST_F(MatchesBoxPlacingTest, ATapOnTheNurseryBesideItsCompartmentsPlacesNothing)
{
    for (bool spider : {true, false}) {
        SCOPED_TRACE(spider ? "mailbox spider" : "mailbox item");
        resetGameGlobalsForCase();
        // In the two lines below, the conditional yields one of the globals itself, so the
        // assignment arms just the mode of this pass.
        mailBoxData_var = {spider ? mailboxSpider(4, 2, 1) : mailboxItem(kAnthurium, kFlower)};
        (spider ? isAddSpider : isAddHabitatItem) = true;
        (spider ? currentAddSpider : currentAddHabitatItem) = 0;
        home = openHome();
        const auto spiders = spiderData_var.size();
        // The point is given inside the first list item and then converted, so it holds wherever
        // the list stands on the screen. It lies in the nursery but beside the compartment
        // buttons.
        engine::test::tapAt(home->getMatchboxList()->getItem(0)->convertToWorldSpace({1060, 690}));
        step();
        EXPECT_EQ(runningLayer<MatchesBoxScene>(), home);
        EXPECT_EQ(mailBoxData_var.size(), 1u);
        EXPECT_EQ(spiderData_var.size(), spiders);
        EXPECT_TRUE(MatchesBoxScene::isAnyModeArmed());
        // The reset leaves one flower at 103 and nothing in the other compartments, so a second
        // item at 103 would break this bound.
        for (const MatchesBoxData& compartment : matchesBoxData_var[0]) EXPECT_LE(compartment.matchBoxData.size(), 1u);
    }
}

// A hand-over index that names nothing (a stale or damaged one) ends its mode and changes nothing.
TEST_F(MatchesBoxPlacingTest, StaleHandOverIndicesEndTheModeAndChangeNothing)
{
    // The cases cover the ways a hand-over can fail to resolve: an index outside its list, a
    // mailbox row of the wrong kind, a species not in the catalogue, and a selection without its
    // three numbers.
    struct Case {
        const char* name;
        std::function<void()> arm;
    };
    const Case cases[] = {
        {"spider 0",
         [] {
             isMoveCurrentSpider = true;
             currentSelectedSpider = 0;
         }},
        {"spider past the list",
         [] {
             isMoveCurrentSpider = true;
             currentSelectedSpider = 9;
         }},
        {"mailbox spider row past the mailbox",
         [] {
             mailBoxData_var = {mailboxSpider(4, 2, 1)};
             isAddSpider = true;
             currentAddSpider = 3;
         }},
        {"mailbox spider row holding an item",
         [] {
             mailBoxData_var = {mailboxItem(kAnthurium, kFlower)};
             isAddSpider = true;
             // This index is within the mailbox; it is the kind of the row that rules it out.
             // Checking the range alone would let an item be placed as a spider.
             currentAddSpider = 0;
         }},
        {"mailbox spider of no known species",
         [] {
             mailBoxData_var = {mailboxSpider(40, 2, 1)};
             isAddSpider = true;
             currentAddSpider = 0;
         }},
        {"mailbox item row -1",
         [] {
             mailBoxData_var = {mailboxItem(kAnthurium, kFlower)};
             isAddHabitatItem = true;
             currentAddHabitatItem = -1;
         }},
        {"mailbox item row holding a spider",
         [] {
             mailBoxData_var = {mailboxSpider(4, 2, 1)};
             isAddHabitatItem = true;
             currentAddHabitatItem = 0;
         }},
        {"moved item past its compartment",
         [] {
             isMoveCurrentHabitatItem = true;
             currentSelectedHabitatItem = {0, 2, 5};
         }},
        {"moved item in no compartment",
         [] {
             isMoveCurrentHabitatItem = true;
             currentSelectedHabitatItem = {0, 9, 0};
         }},
        {"moved item in no matchbox",
         [] {
             isMoveCurrentHabitatItem = true;
             currentSelectedHabitatItem = {15, 0, 0};
         }},
        {"moved item named by two numbers",
         [] {
             isMoveCurrentHabitatItem = true;
             // Two numbers leave the item open. The length has to be checked before the third is
             // read, or the read would run past the end of the vector.
             currentSelectedHabitatItem = {0, 2};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGameGlobalsForCase();
        c.arm();
        const std::vector<int32_t> placesBefore = places();
        // Comparing the saved text of all boxes catches a change in a compartment that the case
        // does not name.
        const std::string boxesBefore = SavedCollections::writeMatchboxes(matchesBoxData_var);
        const size_t mailbox = mailBoxData_var.size();
        home = openHome();
        // 102 is free, so nothing but the bad index can stop the placement. The mode has to end
        // even so, or later taps would keep meeting the same index.
        tapCompartment(102);
        ASSERT_NE(rebuiltHome(), nullptr);
        EXPECT_FALSE(MatchesBoxScene::isAnyModeArmed());
        EXPECT_EQ(places(), placesBefore);
        EXPECT_EQ(SavedCollections::writeMatchboxes(matchesBoxData_var), boxesBefore);
        EXPECT_EQ(mailBoxData_var.size(), mailbox);
    }
}

TEST_F(MatchesBoxPlacingTest, AMovedSpiderTakesTheNewCompartmentAndRestartsItsStrengthTimer)
{
    resetGameGlobalsForCase();
    spiderData_var[0].strength = 10;
    // Starts the timer from a value other than zero, so that its return to 0 through the move can
    // be seen.
    spiderData_var[0].strengthToIncTime_init = 12345;
    isMoveCurrentSpider = true;
    currentSelectedSpider = 1;
    home = openHome();
    tapCompartment(104);
    home = rebuiltHome();
    EXPECT_EQ(spiderData_var[0].matchboxPosition, 104);
    EXPECT_EQ(spiderData_var[0].strengthToIncTime_init, 0);
    EXPECT_FALSE(isMoveCurrentSpider);
    EXPECT_EQ(home->getPanel()->getMenuItem()->getScale() > 0, true);
    EXPECT_NE(home->spiderNodeAt(104), nullptr);

    // currentSelectedSpider still holds 1 from the first move, so setting the flag is enough to
    // move the same spider again.
    isMoveCurrentSpider = true;
    home = openHome();
    tapCompartment(301);
    home = rebuiltHome();
    EXPECT_EQ(spiderData_var[0].matchboxPosition, 301);
    EXPECT_EQ(spiderData_var[0].growth, 100);
    // Outside the nursery the rebuilt screen starts regenerating it anew.
    EXPECT_NE(spiderData_var[0].strengthToIncTime_init, 0);
}

TEST_F(MatchesBoxPlacingTest, AMailboxSpiderArrivesAdultTamedAndAtFullStrength)
{
    // Two deliveries with different species, colours and types, so that the values checked below
    // cannot come from one fixed spider.
    for (const MailBoxData& delivered : {mailboxSpider(4, 2, 1), mailboxSpider(5, 0, 3)}) {
        SCOPED_TRACE(delivered.spiderData.spiderType);
        resetGameGlobalsForCase();
        // The result is dereferenced unchecked, so a delivery added to this list has to exist in
        // the catalogue. The species supplies the expected strength, which the mailbox row does
        // not carry.
        const SpiderInitiallyData& species = *GameCatalogues::findSpiderTemplate(
            delivered.spiderData.spiderNo, delivered.spiderData.spiderColor, delivered.spiderData.spiderType);
        // Cached under the delivered spider's own atlas name before the screen opens, since the
        // end of the test looks for its node at 107.
        cacheSkeleton(MatchesBoxScene::spiderAtlasName(delivered.spiderData));
        // The spider lies between two items, so removing the wrong row would show. With row 1
        // gone, Jade moves from index 2 to 1 and two rows remain.
        mailBoxData_var = {mailboxItem(kAnthurium, kFlower), delivered, mailboxItem(kJade, kStone)};
        isAddSpider = true;
        currentAddSpider = 1;
        home = openHome();
        EXPECT_EQ(home->getPanel()->getCloseItem()->getTag(), 105);
        tapCompartment(107);
        home = rebuiltHome();

        ASSERT_EQ(spiderData_var.size(), 5u);
        const SpiderData& added = spiderData_var[4];
        // The reset made four spiders, so the new one is given number 5.
        EXPECT_EQ(added.no, 5);
        EXPECT_EQ(added.spiderData.spiderNo, delivered.spiderData.spiderNo);
        EXPECT_EQ(added.spiderData.spiderColor, delivered.spiderData.spiderColor);
        EXPECT_EQ(added.spiderData.name, "Delivered");
        EXPECT_EQ(added.spiderData.rarity, 2);
        EXPECT_EQ(added.spiderData.value, 3);
        EXPECT_EQ(added.spiderData.maxValue, 4);
        EXPECT_EQ(added.matchboxPosition, 107);
        EXPECT_EQ(added.growth, 100);
        EXPECT_EQ(added.strength, species.totalStrength);
        EXPECT_EQ(added.totalStrength, species.totalStrength);
        EXPECT_EQ(added.fightWon + added.fightLost, 0);
        EXPECT_EQ(added.eggToHatchTime + added.eggToHatchTime_init, 0);
        EXPECT_TRUE(added.isTamed);
        EXPECT_EQ(added.strengthToIncTime_init, 0);

        ASSERT_EQ(mailBoxData_var.size(), 2u);
        EXPECT_EQ(mailBoxData_var[1].habitatData.No, kJade);
        EXPECT_FALSE(isAddSpider);
        EXPECT_EQ(currentAddSpider, -1);
        EXPECT_NE(home->spiderNodeAt(107), nullptr);
        EXPECT_EQ(home->getPanel()->getMenuItem()->getScale() > 0, true);
    }
}

TEST_F(MatchesBoxPlacingTest, NurseryItemsLieOnTheCompartmentPointAndStonesBesideIt)
{
    resetGameGlobalsForCase();
    mailBoxData_var = {mailboxItem(kAnthurium, kFlower), mailboxItem(kAnthurium, kFlower), mailboxItem(kJade, kStone)};
    for (int placed = 0; placed < 3; ++placed) {
        isAddHabitatItem = true;
        // Index 0 serves all three passes: a placement takes its row out of the mailbox and the
        // next row moves up, until none is left.
        currentAddHabitatItem = 0;
        home = openHome();
        tapCompartment(104);
        step();
    }
    const auto& items = matchesBoxData_var[0][3].matchBoxData;
    ASSERT_EQ(items.size(), 3u);
    // The point of 104 is (895, 525). Both flowers lie exactly on it, as the nursery does not look
    // for a free spot. The stone is set 70 further in x and 80 less in y, at (965, 445).
    EXPECT_EQ(spotsOf(0, 3), (std::vector<engine::Vec2>{{895, 525}, {895, 525}, {965, 445}}));
    EXPECT_EQ(items[0].itemNo, kAnthurium);
    EXPECT_EQ(items[2].itemNo, kJade);
    EXPECT_EQ(items[2].type, kStone);
    EXPECT_TRUE(mailBoxData_var.empty());
    EXPECT_EQ(currentAddHabitatItem, -1);
    EXPECT_FALSE(isAddHabitatItem);
}

TEST_F(MatchesBoxPlacingTest, MatchboxItemsAvoidTakenPointsUntilAllAreTaken)
{
    resetGameGlobalsForCase();
    home = openHome();
    // Copied from a screen opened just for this, because the next openHome replaces it. Set 1
    // holds the points for matchboxes outside the nursery.
    const std::vector<engine::Vec2> points = home->getItemPoints()[1];
    matchesBoxData_var[2][0].matchBoxData = {{kAnthurium, points[0].x, points[0].y, kFlower},
                                             {kAnthurium, points[1].x, points[1].y, kFlower}};
    mailBoxData_var = {mailboxItem(kJade, kStone)};
    isAddHabitatItem = true;
    currentAddHabitatItem = 0;
    home = openHome();
    // Point 0 is taken, so is point 1 (the scan starts again), then 0 again, then 4 is free.
    engine::Random::get().forceNextInts({0, 1, 0, 4});
    tapCompartment(301);
    step();
    EXPECT_EQ(spotsOf(2, 0).back(), points[4]);  // no stone offset outside the nursery

    std::vector<MatchesBoxItemData> full;
    // Puts an item on each of the points, so no free one is left. The draw of 3 is then accepted
    // although that point is taken, and 15 items become 16. Without this way out, the search for a
    // free point could not end.
    for (const engine::Vec2& p : points) full.push_back({kAnthurium, p.x, p.y, kFlower});
    matchesBoxData_var[2][0].matchBoxData = full;
    mailBoxData_var = {mailboxItem(kAnthurium, kFlower)};
    isAddHabitatItem = true;
    currentAddHabitatItem = 0;
    home = openHome();
    // Queued after openHome and right before the tap, so the placement is the next to draw a
    // number.
    engine::Random::get().forceNextInts({3});
    tapCompartment(301);
    step();
    ASSERT_EQ(matchesBoxData_var[2][0].matchBoxData.size(), 16u);
    EXPECT_EQ(spotsOf(2, 0).back(), points[3]);
}

TEST_F(MatchesBoxPlacingTest, AMovedItemLeavesItsCompartmentForTheTarget)
{
    resetGameGlobalsForCase();
    // The stone lies between two flowers, so moving the wrong index would leave it behind and show
    // in both compartments.
    matchesBoxData_var[0][2].matchBoxData = {
        {kAnthurium, 635, 525, kFlower}, {kJade, 705, 445, kStone}, {kAnthurium, 635, 525, kFlower}};
    isMoveCurrentHabitatItem = true;
    currentSelectedHabitatItem = {0, 2, 1};
    home = openHome();
    EXPECT_EQ(home->getPanel()->getCloseItem()->getTag(), 106);
    tapCompartment(105);
    home = rebuiltHome();

    EXPECT_EQ(spotsOf(0, 2), (std::vector<engine::Vec2>{{635, 525}, {635, 525}}));
    ASSERT_EQ(matchesBoxData_var[0][4].matchBoxData.size(), 1u);
    EXPECT_EQ(matchesBoxData_var[0][4].matchBoxData[0].itemNo, kJade);
    // The stone does not keep its old spot (705, 445) but gets a new one from its target: the
    // point of 105, (115, 225), with the stone's 70 added and 80 taken off, gives (185, 145).
    EXPECT_EQ(spotsOf(0, 4), (std::vector<engine::Vec2>{{185, 145}}));
    EXPECT_TRUE(currentSelectedHabitatItem.empty());
    EXPECT_FALSE(isMoveCurrentHabitatItem);

    isMoveCurrentHabitatItem = true;
    // The finished move emptied the selection, so it is written afresh. It now names the stone
    // where it landed, as the first item of 105.
    currentSelectedHabitatItem = {0, 4, 0};
    home = openHome();
    const engine::Vec2 eighthPoint = home->getItemPoints()[1][7];
    // The matchbox is empty, so the first draw is accepted. Index 7 is the eighth point, and the
    // stone lies right on it, without the nursery's offset.
    engine::Random::get().forceNextInts({7});
    tapCompartment(201);
    step();
    EXPECT_TRUE(matchesBoxData_var[0][4].matchBoxData.empty());
    ASSERT_EQ(matchesBoxData_var[1][0].matchBoxData.size(), 1u);
    EXPECT_EQ(spotsOf(1, 0).back(), eighthPoint);
}

TEST_F(MatchesBoxPlacingTest, CancellingAnItemMoveReturnsToItsScreenAndEndsTheMove)
{
    resetGameGlobalsForCase();
    // createScene takes no argument, so the item to show has to be selected before the scene is
    // made.
    currentSelectedHabitatItem = {0, 2, 0};
    runScene(HabitatItemScene::createScene());
    tapAndStep(findByPicture("Eating_Move.png"));
    home = runningLayer<MatchesBoxScene>();
    ASSERT_NE(home, nullptr);
    advance(0.5);
    ASSERT_EQ(home->getPanel()->getCloseItem()->getTag(), 106);
    tapAndStep(home->getPanel()->getCloseItem());
    EXPECT_NE(runningLayer<HabitatItemScene>(), nullptr);
    EXPECT_FALSE(isMoveCurrentHabitatItem);
    // A finished move empties the selection, but a cancelled one must keep it: the item's screen
    // has come back and still needs to know its item.
    EXPECT_EQ(currentSelectedHabitatItem, (std::vector<int32_t>{0, 2, 0}));
}

}  // namespace
