// Gifts between two accounts on one local game server, each device with its own store.
#include <gtest/gtest.h>

#include "AddFriendScene.h"
#include "EatingScene.h"
#include "GameData.h"
#include "LeaderboardScene.h"
#include "MatchesBoxScene.h"
#include "ReceivedGiftPopup.h"
#include "ScreenRoutes.h"
#include "platform/engine/TestDriver.h"
#include "support/LocalGameServer.h"

namespace {

using namespace engine::test;

// Runs real requests against the local server instead of scripted replies. One process plays both
// devices in turn: startDevice swaps the store file and launches the game again, so the global
// data then belongs to that device.
class FriendsOnlineTest : public LocalGameServerTest {
protected:
    // The device starts with its own store and reaches the home screen.
    void startDevice(const std::string& deviceId)
    {
        // The file name comes from the device id, so starting the same id again finds its earlier
        // store and account.
        switchDevice(deviceId, folder.file(deviceId + ".db"));
        launch();
        ASSERT_TRUE(runUntilHomeOverNetwork());
    }
    static void tapAndSettle(engine::Node* node)
    {
        tap(node);
        advance(0.5);
    }
};

// Bea starts first because her code exists only once she has an account. Ash then adds her by that
// code and sends a spider, and Bea's second start must bring the same account and the gift.
TEST_F(FriendsOnlineTest, ASpiderSentByOneAccountIsOfferedAtTheOthersNextStart)
{
    startDevice("device-bea");
    // Copied, because my_info holds Ash's data after the next start.
    const std::string beaCode = my_info.unique_id;
    ASSERT_FALSE(beaCode.empty());

    startDevice("device-ash");
    ASSERT_FALSE(spiderData_var.empty());
    // This reference is good only while the list is unchanged, so it is not used once the gift has
    // been sent.
    SpiderData& spider = spiderData_var[0];
    // Number 7, colour 4 and the common type are set by hand because these are the values checked
    // on Bea's device later.
    spider.spiderData = {7, 4, kCommonSpiderType, "Present", 1, 5, 13};
    spider.growth = 100;
    spider.isTamed = true;
    const size_t spidersBefore = spiderData_var.size();

    // Ash adds Bea by her code, then gives the spider from its care screen.
    ScreenRoutes::goToMenu(MenuView::kFriends);
    step();
    auto* friends = dynamic_cast<AddFriendScene*>(node_menu.get());
    ASSERT_NE(friends, nullptr);
    tapAndSettle(friends->getAddBox());
    friends->getAddPopup().getEditBox()->setText(beaCode);
    tap(friends->getAddPopup().getButton(AddFriendScene::kAddOkTag));
    // The lookup takes real network time. The popup's text is read only when the cancel button is
    // back and the spinner has gone.
    ASSERT_TRUE(runOverNetworkUntil([&] {
        return friends->getAddPopup().isButtonShown(AddFriendScene::kAddCancelTag) &&
               !friends->getLoadingSpinner().isShowing();
    }));
    ASSERT_EQ(friends->getAddPopup().getLabel()->getString(), "Give This Friend a name.");
    friends->getAddPopup().getEditBox()->setText("Bea");
    tapAndSettle(friends->getAddPopup().getButton(AddFriendScene::kAddContinueTag));
    ASSERT_EQ(friendsData_var.size(), 1u);
    EXPECT_EQ(friendsData_var[0].code, beaCode);

    // Care screens count from 1, so this is spiderData_var[0], the spider prepared above.
    ScreenRoutes::goToCareScreen(1);
    step();
    tapAndSettle(findFirstOf<EatingScene>()->getCareButton(EatingScene::kGiftTag));
    tap(findByPicture("Sell_Send.png"));
    step();
    auto* picker = dynamic_cast<AddFriendScene*>(node_menu.get());
    ASSERT_NE(picker, nullptr);
    tap(findLabel("Bea", picker->getFriendListView())->getParent());
    // The label has a different text while the gift is on its way, so it is read only after the
    // spinner stops.
    ASSERT_TRUE(runOverNetworkUntil([&] { return !picker->getLoadingSpinner().isShowing(); }));
    EXPECT_EQ(picker->getGiftLabel()->getString(), "Your gift has been sent!");
    EXPECT_EQ(spiderData_var.size(), spidersBefore - 1);

    // Bea's next start fetches the gift and offers it on the home screen.
    startDevice("device-bea");
    EXPECT_EQ(my_info.unique_id, beaCode);
    ASSERT_EQ(gift_values_var.size(), 1u);
    EXPECT_EQ(gift_values_var[0].spiderNo, 7);
    EXPECT_EQ(gift_values_var[0].spiderColor, 4);
    EXPECT_EQ(gift_values_var[0].spiderType, kCommonSpiderType);
    auto* popup = findFirstOf<ReceivedGiftPopup>();
    ASSERT_NE(popup, nullptr);
    // The popup is in the scene before it is shown, so finding it is not enough and the test waits
    // for it to open.
    ASSERT_TRUE(runOverNetworkUntil([&] { return popup->isShowing(); }));
    EXPECT_NE(popup->getGiftLabel()->getString().find("has been sent to you by"), std::string::npos);

    // Both accounts are ranked; Bea's own row is the server's, not appended.
    ScreenRoutes::goToMenu(MenuView::kLeaderboard);
    step();
    auto* leaderboard = dynamic_cast<LeaderboardScene*>(node_menu.get());
    ASSERT_NE(leaderboard, nullptr);
    ASSERT_TRUE(runOverNetworkUntil([&] { return !leaderboard->getLoadingSpinner().isShowing(); }));
    EXPECT_FALSE(leaderboard->getAlert().isOpen());
    // Ash and Bea are the only two accounts. Had Bea's row been added to the server's list, there
    // would be three rows instead of two.
    EXPECT_EQ(leaderboard->getCountLabel()->getString(), "ALL 2 PLAYERS");
    ASSERT_EQ(leaderboard->getLeaderboardRows().size(), 2u);
    EXPECT_NE(findLabel("ME\n" + beaCode, leaderboard->getListView()), nullptr);
}

}  // namespace
