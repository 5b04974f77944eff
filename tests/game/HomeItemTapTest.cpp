// A tap on a habitat item of the home screen opens the item screen on that very item; selling it
// there brings the player back home without it.
#include "HabitatItemScene.h"
#include "platform/engine/TestDriver.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenLayout.h"

namespace {

using namespace engine::test;

constexpr int32_t kFlower = 2;
constexpr int32_t kStone = 4;
constexpr int32_t kAnthurium = 1;
constexpr int32_t kJade = 21;

class HomeItemTapTest : public HomeFlowsFixture {
protected:
    static std::vector<int32_t> itemsOf(int matchbox, int compartment)
    {
        std::vector<int32_t> numbers;
        for (const MatchesBoxItemData& item : matchesBoxData_var[matchbox][compartment].matchBoxData)
            numbers.push_back(item.itemNo);
        return numbers;
    }
    // The item picture of that matchbox on the home screen; null when it shows none.
    static engine::Node* itemPicture(MatchesBoxScene* home, int matchbox, const std::string& picture)
    {
        return findFirst(
            [&](engine::Node* node) {
                auto* image = dynamic_cast<engine::ImageView*>(node);
                return image && image->getPicture() == picture;
            },
            home->getMatchboxList()->getItem(matchbox));
    }
    static int32_t catalogueHalfPrice(int32_t itemNo)
    {
        for (const HabitatShopData& row : habitatShopData_var)
            if (row.itemNo == itemNo) return row.price / 2;
        ADD_FAILURE() << "no catalogue row for item " << itemNo;
        return 0;
    }
};

TEST_F(HomeItemTapTest, ATappedItemOpensItsScreenAndASaleThereRemovesItFromHome)
{
    // A flower and a stone beside it in nursery compartment 3; two flowers and a stone in the second matchbox.
    matchesBoxData_var[0][2].matchBoxData = {{kAnthurium, 635, 525, kFlower}, {kJade, 705, 445, kStone}};
    const std::vector<engine::Vec2> points = openHome()->getItemPoints()[1];
    matchesBoxData_var[1][0].matchBoxData = {{kAnthurium, points[0].x, points[0].y, kFlower},
                                             {kJade, points[5].x, points[5].y, kStone},
                                             {kAnthurium, points[10].x, points[10].y, kFlower}};
    struct Case {
        int matchbox;
        std::vector<int32_t> place;
    };
    for (const Case& c : {Case{0, {0, 2, 1}}, Case{1, {1, 0, 1}}}) {
        SCOPED_TRACE(c.matchbox);
        my_info.coin = 500;
        MatchesBoxScene* home = openHome();
        ASSERT_TRUE(tap(itemPicture(home, c.matchbox, "habitat_use_21.png")));
        step();
        ASSERT_NE(runningLayer<HabitatItemScene>(), nullptr);
        EXPECT_EQ(currentSelectedHabitatItem, c.place);
        EXPECT_NE(findLabel("Jade"), nullptr);

        const std::vector<int32_t> before = itemsOf(c.place[0], c.place[1]);
        tapAndStep(findByPicture("Eating_Sell.png"));
        engine::test::advance(0.5);
        tapAndStep(findByPicture("Sell_Sell.png"));
        home = runningLayer<MatchesBoxScene>();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(my_info.coin, 500 + catalogueHalfPrice(kJade));
        std::vector<int32_t> expected = before;
        expected.erase(expected.begin() + c.place[2]);
        EXPECT_EQ(itemsOf(c.place[0], c.place[1]), expected);
        EXPECT_EQ(itemPicture(home, c.matchbox, "habitat_use_21.png"), nullptr);
    }
}

// An item lies centred on the point it was laid at, and a tap there reaches it while spiders sit
// in the compartments beside it.
TEST_F(HomeItemTapTest, AnItemLiesCentredOnItsPointAndTakesATapThereBesideSpiders)
{
    matchesBoxData_var[0][2].matchBoxData = {{kAnthurium, 635, 525, kFlower}, {kJade, 705, 445, kStone}};
    matchesBoxData_var[1][0].matchBoxData = {{kJade, 920, 575, kStone}};
    addSpider(102);
    addSpider(104);
    struct Case {
        int matchbox;
        const char* picture;
        engine::Vec2 point;
        std::vector<int32_t> place;
    };
    for (const Case& c :
         {Case{0, "habitat_use_1.png", {635, 525}, {0, 2, 0}}, Case{0, "habitat_use_21.png", {705, 445}, {0, 2, 1}},
          Case{1, "habitat_use_21.png", {920, 575}, {1, 0, 0}}}) {
        SCOPED_TRACE(c.place[1] + c.place[2] * 10 + c.matchbox * 100);
        MatchesBoxScene* home = openHome();
        engine::Node* item = itemPicture(home, c.matchbox, c.picture);
        ASSERT_NE(item, nullptr);
        const engine::Vec2 point = home->getMatchboxList()->getItem(c.matchbox)->convertToWorldSpace(c.point);
        EXPECT_TRUE(screens::samePoint(screens::centreOf(screens::worldBox(item)), point));
        tapAt(point);
        step();
        ASSERT_NE(runningLayer<HabitatItemScene>(), nullptr);
        EXPECT_EQ(currentSelectedHabitatItem, c.place);
    }
}

}  // namespace
