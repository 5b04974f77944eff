// The leaderboard through the menu hub, against scripted replies: the upload, the fetch and the rows.
#include <algorithm>
#include <string>
#include <vector>

#include "LeaderboardScene.h"
#include "MenuScene.h"
#include "PlayerAvatar.h"
#include "SavedCollections.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "TopBottomPanel.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "support/HomeFlowsFixture.h"

namespace {

using namespace engine::test;

// A 1 x 1 PNG; its base64 text holds a "+".
const std::string kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// Builds one player as JSON text, with the figures quoted as strings: entry(1, "A") has points
// "999" and win_fights "1". The extra text goes in unescaped just before the closing brace, so it
// has to begin with a comma.
std::string entry(int n, const std::string& code, const std::string& extra = "")
{
    return "{\"unique_id\":\"" + code + "\",\"name\":\"Player" + std::to_string(n) + "\",\"points\":\"" +
           std::to_string(1000 - n) + "\",\"win_fights\":\"" + std::to_string(n) + "\"" + extra + "}";
}

// Wraps the entries in a successful reply, with a comma before each one but the first. They are
// pasted in as they are, so a test can pass something that is not an object, and an empty vector
// gives an empty array.
std::string board(const std::vector<std::string>& entries)
{
    std::string text = "{\"status\":1,\"leaderboard\":[";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// Opens the leaderboard view in the menu hub and plays the server through the scripted http
// object. A test calls openLeaderboard, then answerBoth, and then reads the rows, labels and
// alert. The order matters because the fetch is sent only once the upload has ended.
class LeaderboardSceneTest : public HomeFlowsFixture {
protected:
    void SetUp() override
    {
        HomeFlowsFixture::SetUp();
        useGameResources();
        // Stands in for the Java method, so the upload has a known device_id to compare with.
        javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                           [](const javaside::Args&) { return std::string("device-42"); });
        for (const char* key : ServerRequests::kAccountCollections) collectionsInMemory.insert(key);
        my_info.name = "Maya";
        // No test places the own row 57th, so a rank of 57 shows that the figure came from the
        // profile and not from the row's position.
        my_info.rank = 57;
        my_info.points = 120;
        my_info.win_fights = 3;
    }

    // Returns the view borrowed from node_menu, or null if the hub holds a different kind of view.
    // Loops call it again for each case to start from a fresh screen.
    LeaderboardScene* openLeaderboard()
    {
        runScene(MenuScene::createScene(MenuView::kLeaderboard));
        return dynamic_cast<LeaderboardScene*>(node_menu.get());
    }
    // Answers the upload, then the fetch.
    void answerBoth(long fetchStatus, const std::string& fetchBody)
    {
        // A failed ASSERT here leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_EQ(http->find("/users/list"), 0);
        http->answer(0, 200, R"({"status":1})");
        step();
        // The answered upload has left the queue by now, so the fetch must be the first pending
        // request.
        ASSERT_EQ(http->find("/users/getLeaderboard"), 0);
        // Status 0 stands for a transfer that never got a reply; the body is then ignored.
        if (fetchStatus == 0)
            http->fail(0);
        else
            http->answer(0, fetchStatus, fetchBody);
        step();
    }
    // Lists the pictures of all items, separators included, so row i is at i * 2 and its line at i
    // * 2 + 1. Every item is expected to be an ImageView, as the cast result is used without a
    // check.
    static std::vector<std::string> rowPictures(LeaderboardScene* view)
    {
        std::vector<std::string> pictures;
        for (engine::Widget* item : view->getListView()->getItems())
            pictures.push_back(dynamic_cast<engine::ImageView*>(item)->getPicture());
        return pictures;
    }
    // Skips the separator that follows each row: row 3 is list item 6.
    static engine::Widget* row(LeaderboardScene* view, size_t index)
    {
        return view->getListView()->getItem(static_cast<int>(index * 2));
    }
    static TopBottomPanel* panel() { return findFirstOf<TopBottomPanel>(); }
};

TEST_F(LeaderboardSceneTest, UploadsTheCurrentRecordThenAlwaysFetches)
{
    engine::KeyValueStore::get().setString("SpiderData", "{}");  // what an earlier save left
    addSpider(201);
    // The "&" and "+" are characters with a meaning in a form body: a raw "&" would end the field
    // early and a raw "+" would be read as a space. Both must come through the encoding for the
    // friend's code to read back as "A+1".
    friendsData_var = {{"Ann & Co", "A+1"}};
    my_info.photo = kPng;
    LeaderboardScene* view = openLeaderboard();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(panel()->getCloseItem()->isEnabled());
    EXPECT_TRUE(view->getLoadingSpinner().isShowing());

    ASSERT_EQ(http->pendingCount(), 1u);
    const engine::ScriptedHttp::Pending& upload = http->pending();
    EXPECT_EQ(upload.request.url, engine::Settings::get().gameServerUrl + "/users/list");
    std::vector<std::string> names;
    const std::string& body = upload.request.body;
    // Walks the raw body because the order of the fields matters here. For "a=1&b=2" it takes "a"
    // at 0, moves to 4 and takes "b". The break is needed after the last field: find then returns
    // npos, and npos + 1 wraps to 0, which would start the walk over without end.
    for (size_t at = 0; at < body.size(); at = body.find('&', at) + 1) {
        names.push_back(body.substr(at, body.find('=', at) - at));
        if (body.find('&', at) == std::string::npos) break;
    }
    // Comparing whole vectors makes a missing, added or moved field fail the test.
    EXPECT_EQ(names, (std::vector<std::string>{"device_id",
                                               "unique_id",
                                               "online_id",
                                               "name",
                                               "photo",
                                               "points",
                                               "rank",
                                               "coin",
                                               "gems",
                                               "potions",
                                               "total_fights",
                                               "win_fights",
                                               "total_spider_species",
                                               "owned_spider_species",
                                               "country",
                                               "SpiderData",
                                               "MailboxData",
                                               "MatchesboxData",
                                               "SpiderDexData",
                                               "FriendListData",
                                               "AchievementsData"}));
    EXPECT_EQ(upload.fields.at("device_id"), "device-42");
    EXPECT_EQ(upload.fields.at("rank"), "57");
    // Values are form-encoded: the photo's "+" stays a "+".
    EXPECT_NE(upload.request.body.find("&photo=" + engine::formEncode(kPng) + "&"), std::string::npos);
    EXPECT_EQ(upload.fields.at("photo"), kPng);
    // The collections were saved first: the record carries the spider in memory, as now stored.
    EXPECT_EQ(upload.fields.at("SpiderData"), engine::KeyValueStore::get().getString("SpiderData"));
    EXPECT_EQ(SavedCollections::readSpiders(upload.fields.at("SpiderData"))->size(), 1u);
    EXPECT_EQ(SavedCollections::readFriends(upload.fields.at("FriendListData"))->at(0).code, "A+1");

    // Whatever the upload's outcome, the fetch follows, with no body.
    http->fail(0);
    step();
    ASSERT_EQ(http->find("/users/getLeaderboard"), 0);
    EXPECT_EQ(http->pending().request.body, "");
    EXPECT_FALSE(panel()->getCloseItem()->isEnabled());
    // The item is still disabled between the two requests, so this tap must leave the same view
    // open.
    tapAndStep(panel()->getCloseItem());
    EXPECT_EQ(node_menu.get(), view);
    http->answer(0, 200, board({entry(1, "AAA")}));
    step();
    EXPECT_TRUE(panel()->getCloseItem()->isEnabled());
    EXPECT_FALSE(view->getLoadingSpinner().isShowing());
}

TEST_F(LeaderboardSceneTest, TheOwnRowIsMarkedWhereverItStands)
{
    // Boxes 02 and 01 alternate by place and the own row takes 03. In the first case the fourth
    // row would have been 01, and the fifth is 02 again, so the own row uses up its turn. When the
    // code is not listed, an extra row with the profile's rank is added at the end. The count
    // covers only the players in the reply: the second case has three rows but says "ALL 2
    // PLAYERS".
    const struct {
        const char* name;
        std::vector<std::string> entries;
        std::vector<std::string> pictures;  // rows only
        const char* count;
        std::vector<int32_t> ranks;
    } cases[] = {
        {"listed fourth",
         {entry(1, "A"), entry(2, "B"), entry(3, "C"), entry(4, "MYCODE"), entry(5, "E")},
         {"Leaderboard_Box_02.png", "Leaderboard_Box_01.png", "Leaderboard_Box_02.png", "Leaderboard_Box_03.png",
          "Leaderboard_Box_02.png"},
         "ALL 5 PLAYERS",
         {1, 2, 3, 4, 5}},
        {"not listed",
         {entry(1, "A"), entry(2, "B")},
         {"Leaderboard_Box_02.png", "Leaderboard_Box_01.png", "Leaderboard_Box_03.png"},
         "ALL 2 PLAYERS",
         {1, 2, 57}},
        {"empty", {}, {"Leaderboard_Box_03.png"}, "ALL 0 PLAYERS", {57}},
        {"an entry of the same code in another case is someone else",
         {entry(1, "mycode")},
         {"Leaderboard_Box_02.png", "Leaderboard_Box_03.png"},
         "ALL 1 PLAYERS",
         {1, 57}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardScene* view = openLeaderboard();
        answerBoth(200, board(c.entries));
        std::vector<std::string> pictures;
        std::vector<int32_t> ranks;
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            pictures.push_back(rowPictures(view).at(i * 2));
            EXPECT_EQ(rowPictures(view).at(i * 2 + 1), "Leaderboard_Line.png");
            ranks.push_back(view->getLeaderboardRows().at(i).rank);
        }
        // The loop looks only at the expected rows, so this is what catches surplus ones.
        EXPECT_EQ(rowPictures(view).size(), c.pictures.size() * 2);
        EXPECT_EQ(pictures, c.pictures);
        EXPECT_EQ(ranks, c.ranks);
        EXPECT_EQ(view->getCountLabel()->getString(), c.count);
        // Exactly one label may carry the own code, which rules out an added row next to a listed
        // one.
        EXPECT_EQ(findAll(
                      [](engine::Node* n) {
                          auto* label = dynamic_cast<engine::Label*>(n);
                          return label && label->getString() == "ME\nMYCODE";
                      },
                      view->getListView())
                      .size(),
                  1u);
        // An empty array is a valid reply and raises no alert, unlike a reply with no array at
        // all.
        EXPECT_FALSE(view->getAlert().isOpen());
    }
}

TEST_F(LeaderboardSceneTest, RowsShowTheirFiguresFittedAndReadBadMembersAsEmpty)
{
    LeaderboardScene* view = openLeaderboard();
    // The three entries are a well-formed one, one with members of the wrong type, and a bare
    // string. Figures are accepted as text or as numbers, so "1234567" and 12 both count, while
    // "many" reads as 0 and a name that is an array reads as empty.
    answerBoth(200, board({R"({"unique_id":"LONGNAME","name":"A player with a very long name","points":"1234567",)"
                           R"("win_fights":"77"})",
                           R"({"unique_id":7,"name":["x"],"points":12,"win_fights":"many"})", "\"not an entry\""}));
    const std::vector<LeaderboardData>& rows = view->getLeaderboardRows();
    // Three entries from the reply plus the own row, as none of them has the player's code.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].points, 1234567);
    EXPECT_EQ(rows[0].win_fights, 77);
    EXPECT_EQ(rows[1].unique_id, "");
    EXPECT_EQ(rows[1].name, "");
    EXPECT_EQ(rows[1].points, 12);
    EXPECT_EQ(rows[1].win_fights, 0);
    // An entry that is not an object still takes up its place and is counted, so it gets rank 3
    // and the total stays at 3.
    EXPECT_EQ(rows[2].rank, 3);
    EXPECT_EQ(rows[2].name, "");
    EXPECT_EQ(view->getCountLabel()->getString(), "ALL 3 PLAYERS");

    const auto* name =
        dynamic_cast<engine::Label*>(findLabel("A player with a very long name\n(LONGNAME)", row(view, 0)));
    ASSERT_NE(name, nullptr);
    // The long name is scaled down to exactly 200 wide, not cut, which is why the label is found
    // by its full text.
    EXPECT_FLOAT_EQ(name->getContentSize().width * name->getScale(), 200);
    const auto* points = dynamic_cast<engine::Label*>(findLabel("1234567", row(view, 0)));
    ASSERT_NE(points, nullptr);
    // The limit is 173; the extra 0.01 allows for float rounding in the product.
    EXPECT_LE(points->getContentSize().width * points->getScale(), 173.01f);
    // Row 3 is the added own row, filled from the profile: 120 points and rank 57.
    EXPECT_NE(findLabel("120", row(view, 3)), nullptr);
    EXPECT_NE(findLabel("57", row(view, 3)), nullptr);
}

TEST_F(LeaderboardSceneTest, PhotosThatAreMissingOrDoNotDecodeShowTheDefaultAvatar)
{
    std::string spaced = kPng;
    // Form decoding turns "+" into a space, so this is how a photo sent without encoding would
    // come back. The row has to hold the original text again, with each space restored to "+".
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    LeaderboardScene* view = openLeaderboard();
    // In order: a photo with spaces, null, no member at all, empty text, text that does not
    // decode, and a number. Only the first can show a picture of its own.
    answerBoth(200, board({entry(1, "A", ",\"photo\":\"" + spaced + "\""), entry(2, "B", ",\"photo\":null"),
                           entry(3, "C"), entry(4, "D", ",\"photo\":\"\""),
                           entry(5, "E", ",\"photo\":\"not a picture\""), entry(6, "F", ",\"photo\":42")}));
    const std::vector<LeaderboardData>& rows = view->getLeaderboardRows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].photo, kPng);
    // A default row holds no copy of the default picture's text.
    EXPECT_EQ(rows[1].photo, "");
    std::vector<std::string> shown;
    // Covers the six listed players; the seventh row is the player's own and is not looked at
    // here.
    for (size_t i = 0; i < 6; ++i) {
        engine::Sprite* picture = PlayerAvatar::pictureOf(findByPicture("EditProfile_photo_frame.png", row(view, i)));
        ASSERT_NE(picture, nullptr);
        // A decoded photo has a texture and no useful file name, so it is noted as "photo"; a
        // default avatar is noted by its file name.
        shown.push_back(picture->getTexture() ? "photo" : picture->getPicture());
        // The picture covers the frame exactly.
        const engine::Size frame = picture->getParent()->getContentSize();
        // Each axis is checked with its own scale, since even the 1 x 1 photo has to be stretched
        // over the full frame.
        EXPECT_FLOAT_EQ(picture->getContentSize().width * picture->getScaleX(), frame.width);
        EXPECT_FLOAT_EQ(picture->getContentSize().height * picture->getScaleY(), frame.height);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"photo", "Avtar_0.png", "Avtar_0.png", "Avtar_0.png", "Avtar_0.png",
                                               "Avtar_0.png"}));
}

TEST_F(LeaderboardSceneTest, ALongReplyListsOnlyTheFirstHundredPlayers)
{
    std::vector<std::string> entries;
    // Only place 150 has the player's code. The other entries are empty objects, which still count
    // as players.
    for (int n = 1; n <= 5000; ++n) entries.push_back(n == 150 ? entry(n, "MYCODE") : "{}");
    LeaderboardScene* view = openLeaderboard();
    answerBoth(200, board(entries));

    const std::vector<LeaderboardData>& rows = view->getLeaderboardRows();
    // One hundred listed rows plus the own row. With a separator after each, that gives the 202
    // list items checked below.
    ASSERT_EQ(rows.size(), 101u);
    EXPECT_EQ(rows[99].rank, 100);
    // Listed past the hundredth place is not listed: the own row comes last with the profile's rank.
    EXPECT_EQ(rows[100].rank, 57);
    EXPECT_EQ(rows[100].unique_id, "MYCODE");
    EXPECT_EQ(view->getListView()->getItemCount(), 202);
    // The count comes from the length of the reply, not from the rows kept.
    EXPECT_EQ(view->getCountLabel()->getString(), "ALL 5000 PLAYERS");
}

TEST_F(LeaderboardSceneTest, AFetchThatFailsOrHoldsNoLeaderboardSaysSoAndLetsThePlayerLeave)
{
    // A failed transfer or a 503 gives the connection message, even though the 503 body holds a
    // valid empty leaderboard, so the status is judged before the body. A 200 reply gives the
    // other message whenever "leaderboard" is missing or is not an array, including when the body
    // is not JSON.
    const struct {
        const char* name;
        long status;  // 0: the transfer failed
        const char* body;
        const char* message;
    } cases[] = {
        {"no network", 0, "", "Please Check Your\nInternet Connection."},
        {"server error", 503, R"({"leaderboard":[]})", "Please Check Your\nInternet Connection."},
        {"empty object", 200, "{}", "Leaderboard Data Not Available"},
        {"an error page", 200, "<html>oops</html>", "Leaderboard Data Not Available"},
        {"not an array", 200, R"({"leaderboard":{"rank":"1"}})", "Leaderboard Data Not Available"},
        {"a text", 200, R"({"leaderboard":"none"})", "Leaderboard Data Not Available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LeaderboardScene* view = openLeaderboard();
        answerBoth(c.status, c.body);
        EXPECT_TRUE(view->getAlert().isOpen());
        EXPECT_EQ(view->getAlert().getAlertLabel()->getString(), c.message);
        EXPECT_FALSE(view->getLoadingSpinner().isShowing());
        EXPECT_TRUE(panel()->getCloseItem()->isEnabled());
        // On failure not even the own row is added, whereas an empty but valid leaderboard shows
        // it.
        EXPECT_EQ(view->getListView()->getItemCount(), 0);
        EXPECT_EQ(view->getCountLabel()->getString(), "ALL 0 PLAYERS");
        // Nothing is sent again without the player asking for it.
        EXPECT_EQ(http->pendingCount(), 0u);
        advance(0.5);
        tapAndStep(view->getAlert().getContinueItem());
        advance(0.5);
        EXPECT_FALSE(view->getAlert().isOpen());
        // The alert has to be dismissed first. Closing then empties node_menu, so the next case
        // opens a new view and cannot pass on the old one.
        tapAndStep(panel()->getCloseItem());
        EXPECT_EQ(node_menu.get(), nullptr);
    }
}

}  // namespace
