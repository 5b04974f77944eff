// The friends view through the menu hub and the real touch dispatch, against scripted replies.
#include <string>
#include <vector>

#include "AddFriendScene.h"
#include "MenuScene.h"
#include "ScreenRoutes.h"
#include "TopBottomPanel.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/engine/Widget.h"
#include "platform/javaside/JavaSide.h"
#include "support/HomeFlowsFixture.h"
#include "support/ScreenLayout.h"

namespace {

using namespace engine::test;

// Opens the friends view inside the menu hub and works it by taps and typed text. Server requests
// wait in http until a test answers or fails them, which lets a test look at the view during the
// wait.
class AddFriendSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        // The pictures at the sizes the game ships, so that every button lies where a player taps.
        useGameResources();
        // The invitation text names the player, so the share test needs a known name.
        my_info.name = "Maya";
    }

    // Returns null when the hub holds some other view. Each call runs a new hub scene, so pointers
    // to nodes of an earlier view should be fetched again.
    AddFriendScene* openFriends()
    {
        runScene(MenuScene::createScene(MenuView::kFriends));
        return dynamic_cast<AddFriendScene*>(node_menu.get());
    }
    // Half a second lets a popup finish opening or closing. Use tapAndStep alone to look at the
    // view in between.
    void tapAndSettle(engine::Node* node)
    {
        tapAndStep(node);
        advance(0.5);
    }
    // The keyboard types into the box the player tapped.
    void typeInto(engine::EditBox* box, const std::string& text)
    {
        // Emptied first, so that the result does not depend on a name the popup has already filled
        // in.
        box->setText("");
        tapAndStep(box);
        // Typing reaches the intended box only if the tap really started its editing. A failure
        // here leaves just this helper, before any text is typed.
        ASSERT_EQ(engine::EditBox::getEditing(), box);
        box->typeText(text);
    }
    // Skips the fixed items at the top of the list. A friend takes two items, the row and the line
    // below it, so two friends give four pictures; all items past the fixed ones have to be image
    // views.
    static std::vector<std::string> rowPictures(AddFriendScene* view)
    {
        std::vector<std::string> pictures;
        const std::vector<engine::Widget*> items = view->getFriendListView()->getItems();
        for (size_t i = AddFriendScene::kFixedItems; i < items.size(); ++i)
            pictures.push_back(dynamic_cast<engine::ImageView*>(items[i])->getPicture());
        return pictures;
    }
    // The button carries its row number, counted from 1, as its tag. The picture is compared as
    // well, so another button with the same tag is not taken for it, and null means that there is
    // no such row.
    static engine::Node* editButton(AddFriendScene* view, int rowNumber)
    {
        return findFirst(
            [&](engine::Node* n) {
                auto* button = dynamic_cast<engine::Button*>(n);
                return button && button->getNormalPicture() == "Add_Friend_Edit.png" && n->getTag() == rowNumber;
            },
            view->getFriendListView());
    }
    static std::string message(TextEntryPopup& popup) { return popup.getLabel()->getString(); }
    // Looked up at each call because openFriends replaces the scene the panel belongs to.
    static TopBottomPanel* panel() { return findFirstOf<TopBottomPanel>(); }

    // Types the code in the open add popup and taps Ok.
    void submitCode(AddFriendScene* view, const std::string& code)
    {
        typeInto(view->getAddPopup().getEditBox(), code);
        // Steps once without settling, so the caller sees the popup as it stands before any reply.
        tapAndStep(view->getAddPopup().getButton(AddFriendScene::kAddOkTag));
    }
};

// The pictures repeat after two friends: the third friend's row uses the first picture again.
const char* const kAlternating[] = {"Add_Friend_Box_02.png", "Add_Friend_Line.png", "Add_Friend_Box_01.png",
                                    "Add_Friend_Line.png"};

TEST_F(AddFriendSceneTest, ListsTheOwnCodeThenFriendRowsOfAlternatingPictures)
{
    AddFriendScene* view = openFriends();
    ASSERT_NE(view, nullptr);
    // Without friends the list holds nothing but the fixed items, which is the offset rowPictures
    // relies on.
    EXPECT_EQ(view->getFriendListView()->getItemCount(), AddFriendScene::kFixedItems);
    EXPECT_NE(findLabel("MYCODE", view->getShareBox()), nullptr);
    EXPECT_EQ(panel()->getTitleLabel()->getString(), "Friends");
    tapAndSettle(panel()->getCloseItem());

    friendsData_var = {{"Ann", "ANN1"}, {"Bob", "BOB2"}, {"A name far too wide to fit", "CODE-FAR-TOO-WIDE"}};
    view = openFriends();
    EXPECT_EQ(rowPictures(view), (std::vector<std::string>{kAlternating[0], kAlternating[1], kAlternating[2],
                                                           kAlternating[3], kAlternating[0], kAlternating[1]}));
    auto* wide = dynamic_cast<engine::Label*>(findLabel("A name far too wide to fit", view));
    ASSERT_NE(wide, nullptr);
    // Content size times scale is the width as drawn. Long texts are shrunk to fit, names to 800
    // and codes to 150, while a short name such as Ann keeps scale 1 and is not stretched.
    EXPECT_FLOAT_EQ(wide->getContentSize().width * wide->getScale(), 800);
    auto* code = dynamic_cast<engine::Label*>(findLabel("CODE-FAR-TOO-WIDE", view));
    EXPECT_FLOAT_EQ(code->getContentSize().width * code->getScale(), 150);
    EXPECT_FLOAT_EQ(dynamic_cast<engine::Label*>(findLabel("Ann", view))->getScale(), 1);
    // Opened from the menu hub, rows are no gift buttons.
    tapAndSettle(findLabel("Ann", view)->getParent());
    EXPECT_EQ(http->pendingCount(), 0u);
    EXPECT_FALSE(view->getGiftPopup().isShowing());
}

TEST_F(AddFriendSceneTest, TheEditButtonOfAFriendRowLiesOnTheScreenInsideItsRow)
{
    friendsData_var = {{"Ann", "ANN1"}, {"Bob", "BOB2"}};
    AddFriendScene* view = openFriends();
    for (int rowNumber = 1; rowNumber <= 2; ++rowNumber) {
        SCOPED_TRACE(rowNumber);
        engine::Node* edit = editButton(view, rowNumber);
        ASSERT_NE(edit, nullptr);
        const engine::Rect box = screens::worldBox(edit);
        EXPECT_TRUE(screens::liesInside(box, {0, 0, 1080, 1920}));
        EXPECT_TRUE(screens::liesInside(box, screens::worldBox(edit->getParent())));
        // Taps a point on the screen instead of the node, so the touch dispatch has to find the
        // button there by itself.
        tapAt({box.getMidX(), box.getMidY()});
        step();
        advance(0.5);
        ASSERT_TRUE(view->getEditPopup().isShowing());
        tapAndSettle(view->getEditPopup().getButton(AddFriendScene::kEditNameTag));
        // The name in the box shows which friend the button opened: row 1 belongs to entry 0 of
        // friendsData_var.
        EXPECT_EQ(view->getEditPopup().getEditBox()->getText(), friendsData_var[rowNumber - 1].name);
        tapAndSettle(view->getEditPopup().getButton(AddFriendScene::kEditCancelTag));
    }
}

TEST_F(AddFriendSceneTest, ShareBoxHandsTheInvitationToTheShareSheet)
{
    std::vector<std::string> shared;
    // Stands in for the Java share method and keeps the text it receives. The handler holds a
    // reference to the local vector, so it must not be called after this test ends.
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "shareMessage", "(Ljava/lang/String;)V",
                                       [&](const javaside::Args& args) {
                                           shared.push_back(args.at(0));
                                           return std::string();
                                       });
    AddFriendScene* view = openFriends();
    tapAndStep(view->getShareBox());
    // Comparing the whole vector also proves that one tap shares once.
    EXPECT_EQ(shared, (std::vector<std::string>{"Your friend Maya has requested you to add him to your friend "
                                                "list.\nhere is his invitation code : MYCODE"}));
    EXPECT_EQ(effectCount("tap_button.mp3"), 1u);
}

TEST_F(AddFriendSceneTest, CodesRefusedOnTheDeviceSendNoRequest)
{
    friendsData_var = {{"Ann", "ANN1"}};
    // A blank code, the player's own code and a code already in the list are all turned down
    // before a request is made.
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"", "Invalid Or Blank Friend Code."},
        {"MYCODE", "Invalid Or Blank Friend Code."},
        {"ANN1", "This Friend Already Added."},
    };
    AddFriendScene* view = openFriends();
    TextEntryPopup& popup = view->getAddPopup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        tapAndSettle(view->getAddBox());
        ASSERT_TRUE(popup.acceptsTaps());
        // The panel's close button is disabled while the popup is open and must come back once it
        // has closed, or the player could not leave the view.
        EXPECT_FALSE(panel()->getCloseItem()->isEnabled());
        EXPECT_EQ(message(popup), "Enter your Friend Code:\n(Find on their Friends menu)");
        submitCode(view, c.code);
        EXPECT_EQ(message(popup), c.text);
        EXPECT_EQ(http->pendingCount(), 0u);
        // After a refusal just Continue is left: Ok and Cancel are hidden and the text box is
        // scaled down to 0.
        EXPECT_FALSE(popup.isButtonShown(AddFriendScene::kAddOkTag));
        EXPECT_FALSE(popup.isButtonShown(AddFriendScene::kAddCancelTag));
        EXPECT_EQ(popup.getTextBox()->getScale(), 0);
        tapAndSettle(popup.getButton(AddFriendScene::kAddContinueTag));
        EXPECT_FALSE(popup.isShowing());
        EXPECT_TRUE(panel()->getCloseItem()->isEnabled());
    }
    EXPECT_EQ(friendsData_var.size(), 1u);

    // The comparison is exact: a code differing in letter case goes to the server.
    tapAndSettle(view->getAddBox());
    submitCode(view, "ann1");
    ASSERT_EQ(http->pendingCount(), 1u);
    EXPECT_EQ(http->pending().request.body, "unique_id=ann1");
}

TEST_F(AddFriendSceneTest, EveryCodeCheckReplyEndsTheWait)
{
    // A reply counts as confirmed when it has status 200 and a user object; the "no name" case
    // passes without any status field in its body. A missing name, or one that is not text, falls
    // back to the typed code. The 500 reply carries a complete user and is still refused.
    const struct {
        const char* name;
        long status;  // 0: the transfer failed
        const char* body;
        const char* message;
        const char* boxText;
    } cases[] = {
        {"confirmed", 200, R"({"status":1,"user":{"name":"Zed"}})", "Give This Friend a name.", "Zed"},
        {"no name", 200, R"({"user":{"unique_id":"ZED9"}})", "Give This Friend a name.", "ZED9"},
        {"name not text", 200, R"({"user":{"name":7}})", "Give This Friend a name.", "ZED9"},
        {"no account", 200, R"({"status":0})", "Invalid Friend Code.", "ZED9"},
        {"not JSON", 200, "<html>busy</html>", "Invalid Friend Code.", "ZED9"},
        {"server error", 500, R"({"user":{"name":"Zed"}})", "Invalid Friend Code.", "ZED9"},
        {"no network", 0, "", "Invalid Friend Code.", "ZED9"},
    };
    AddFriendScene* view = openFriends();
    TextEntryPopup& popup = view->getAddPopup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tapAndSettle(view->getAddBox());
        submitCode(view, "ZED9");
        ASSERT_EQ(http->pendingCount(), 1u);
        EXPECT_TRUE(view->getLoadingSpinner().isShowing());
        // While the check runs the popup's buttons do nothing.
        tapAndSettle(popup.getButton(AddFriendScene::kAddCancelTag));
        EXPECT_TRUE(popup.acceptsTaps());
        if (c.status == 0)
            http->fail(0);
        else
            http->answer(0, c.status, c.body);
        step();
        EXPECT_FALSE(view->getLoadingSpinner().isShowing());
        EXPECT_EQ(message(popup), c.message);
        EXPECT_EQ(popup.getEditBox()->getText(), c.boxText);
        EXPECT_TRUE(popup.isButtonShown(AddFriendScene::kAddContinueTag));
        EXPECT_FALSE(popup.isButtonShown(AddFriendScene::kAddOkTag));
        // Cancel is tried first so that a confirmed code is not added, which the empty list at the
        // end depends on. If the popup is still open after that, as it may be after a refusal,
        // Continue closes it.
        tapAndSettle(popup.getButton(AddFriendScene::kAddCancelTag));
        if (popup.isShowing()) tapAndSettle(popup.getButton(AddFriendScene::kAddContinueTag));
        EXPECT_FALSE(popup.isShowing());
    }
    EXPECT_TRUE(friendsData_var.empty());
}

TEST_F(AddFriendSceneTest, AddingKeepsTheCodeThatWasConfirmed)
{
    AddFriendScene* view = openFriends();
    TextEntryPopup& popup = view->getAddPopup();
    tapAndSettle(view->getAddBox());
    // The box takes ten characters; "&" and "+" go to the server as data.
    submitCode(view, "A&B+C=D%EF-X");
    ASSERT_EQ(http->pendingCount(), 1u);
    EXPECT_EQ(http->pending().request.body, "unique_id=A%26B%2BC%3DD%25EF");
    // Text typed during the wait must not replace the code under check; the entry saved below
    // still has the code that was sent.
    popup.getEditBox()->typeText("typed meanwhile");
    http->answer(0, 200, R"({"user":{"name":"Zed"}})");
    step();
    // The same box now holds the name, filled from the reply, so the player's "Zeddy" replaces
    // "Zed" while the code stays as confirmed.
    typeInto(popup.getEditBox(), "Zeddy");
    tapAndSettle(popup.getButton(AddFriendScene::kAddContinueTag));
    // A second tap while it closes adds nothing more.
    tapAndSettle(popup.getButton(AddFriendScene::kAddContinueTag));
    ASSERT_EQ(friendsData_var.size(), 1u);
    EXPECT_EQ(friendsData_var[0].name, "Zeddy");
    EXPECT_EQ(friendsData_var[0].code, "A&B+C=D%EF");
    EXPECT_EQ(rowPictures(view).back(), "Add_Friend_Line.png");
    EXPECT_NE(findLabel("Zeddy", view->getFriendListView()), nullptr);
    EXPECT_FALSE(popup.isShowing());
    EXPECT_TRUE(panel()->getCloseItem()->isEnabled());

    // Reopening starts empty, in the entry layout; an emptied name is taken as it is.
    tapAndSettle(view->getAddBox());
    EXPECT_EQ(popup.getEditBox()->getText(), "");
    EXPECT_TRUE(popup.isButtonShown(AddFriendScene::kAddOkTag));
    submitCode(view, "NEXT");
    http->answer(0, 200, R"({"user":{"name":"Nia"}})");
    step();
    // The reply suggested "Nia", but an emptied box is stored as an empty name and falls back to
    // neither the suggestion nor the code.
    popup.getEditBox()->setText("");
    tapAndSettle(popup.getButton(AddFriendScene::kAddContinueTag));
    ASSERT_EQ(friendsData_var.size(), 2u);
    EXPECT_EQ(friendsData_var[1].name, "");
    EXPECT_EQ(friendsData_var[1].code, "NEXT");
}

TEST_F(AddFriendSceneTest, RenamingAndDeletingRebuildTheRows)
{
    friendsData_var = {{"Ann", "ANN1"}, {"Bob", "BOB2"}, {"Cy", "CY3"}};
    AddFriendScene* view = openFriends();
    TextEntryPopup& popup = view->getEditPopup();

    tapAndSettle(editButton(view, 2));
    EXPECT_EQ(message(popup), "Edit Friend");
    EXPECT_FALSE(panel()->getCloseItem()->isEnabled());
    tapAndStep(popup.getButton(AddFriendScene::kEditNameTag));
    EXPECT_EQ(message(popup), "Give This Friend a name.");
    EXPECT_EQ(popup.getEditBox()->getText(), "Bob");
    // The name is limited to ten characters as well, so "Robert The Great" is stored as "Robert
    // The".
    typeInto(popup.getEditBox(), "Robert The Great");
    tapAndSettle(popup.getButton(AddFriendScene::kEditContinueTag));
    EXPECT_EQ(friendsData_var[1].name, "Robert The");
    EXPECT_NE(findLabel("Robert The", view), nullptr);
    EXPECT_TRUE(panel()->getCloseItem()->isEnabled());

    tapAndSettle(editButton(view, 1));
    tapAndStep(popup.getButton(AddFriendScene::kDeleteFriendTag));
    EXPECT_EQ(message(popup), "Are you sure you want to remove Ann?");
    // Cancelling the question must leave the list as it was, so all three friends are still there.
    tapAndSettle(popup.getButton(AddFriendScene::kEditCancelTag));
    EXPECT_EQ(friendsData_var.size(), 3u);

    // The button is searched for again instead of being kept, because changes to the list rebuild
    // the rows.
    tapAndSettle(editButton(view, 1));
    tapAndStep(popup.getButton(AddFriendScene::kDeleteFriendTag));
    tapAndSettle(popup.getButton(AddFriendScene::kEditYesTag));
    ASSERT_EQ(friendsData_var.size(), 2u);
    EXPECT_EQ(friendsData_var[0].code, "BOB2");
    // The pattern restarts from the top: the first remaining row gets the first row's picture.
    EXPECT_EQ(rowPictures(view),
              (std::vector<std::string>{kAlternating[0], kAlternating[1], kAlternating[2], kAlternating[3]}));
    EXPECT_EQ(findLabel("Ann", view), nullptr);
    // Row numbers close up after a deletion: the friend from row 3 now has tag 2, and tag 3 is
    // gone.
    EXPECT_NE(editButton(view, 2), nullptr);
    EXPECT_EQ(editButton(view, 3), nullptr);
}

TEST_F(AddFriendSceneTest, TapsThatWouldOpenAPopupAreIgnoredWhileOneShowsOrCloses)
{
    friendsData_var = {{"Ann", "ANN1"}};
    AddFriendScene* view = openFriends();
    tapAndSettle(view->getAddBox());
    // A single step leaves the popup part-way through closing, the moment at which the next three
    // taps have to be ignored.
    tapAndStep(view->getAddPopup().getButton(AddFriendScene::kAddCancelTag));
    // The popup is still shrinking.
    ASSERT_TRUE(view->getAddPopup().isShowing());
    tapAndStep(editButton(view, 1));
    tapAndStep(view->getAddBox());
    tapAndStep(view->getShareBox());
    advance(0.5);
    EXPECT_FALSE(view->getAddPopup().isShowing());
    EXPECT_FALSE(view->getEditPopup().isShowing());
    // The two sounds come from the tap that opened the popup and the one on Cancel; the three
    // ignored taps make none.
    EXPECT_EQ(effectCount("tap_button.mp3"), 2u);
}

TEST_F(AddFriendSceneTest, AViewMissingAPictureIsNotOpened)
{
    engine::Pictures::get().setStrict(true);
    for (const char* picture : {"Add_Friend_Text_Name_Box.png", "Add_Friend_Yes.png", "Add_Friend_Continue.png"}) {
        SCOPED_TRACE(picture);
        engine::Pictures::get().markMissing(picture);
        // A null result means that the hub holds no friends view. The panel title confirms that
        // the player is left on the menu instead of a half-built view.
        EXPECT_EQ(openFriends(), nullptr);
        EXPECT_EQ(panel()->getTitleLabel()->getString(), "Menu");
    }
}

}  // namespace
