/*
 * Runs the game's start-up against a scripted server and checks the chain from loading local data
 * through the sync, gift and rank requests to the home screen. Each request goes out only after
 * the one before has been answered or has failed, so tests wait for a path, answer it and wait for
 * the next. A restart keeps the key-value store, which is how a test sees what an earlier run
 * saved. The later tests call the reply readers, the log masking and the form encoding directly,
 * without a launch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "SplashScreen.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "support/GameBoot.h"

namespace {

// Does not report a parse error. The result is handed over by move, as rapidjson documents cannot
// be copied.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

class SplashScreenTest : public GameBootTest {
protected:
    void SetUp() override
    {
        GameBootTest::SetUp();
        // Installed before any test launches the game, so that even the first request goes to the
        // scripted server.
        http = useScriptedServer();
    }

    // Steps until a request to the path waits; its index, or -1.
    int waitForRequest(const std::string& path, int maxFrames = 600)
    {
        // Runs frames until the path is pending or the limit is reached. Callers pass small limits
        // where the timing itself is under test.
        engine::test::runUntil([&] { return http->find(path) >= 0; }, maxFrames);
        return http->find(path);
    }

    // Answers the start-up chain's three requests with status 200 and the given sync reply.
    void answerStartUp(const std::string& syncReply = R"({"status":1})")
    {
        // The order is that of the chain: waiting for the gift request first would run out, as it
        // is not sent until the sync has its answer.
        for (const auto& [path, body] : {std::pair<const char*, std::string>{"/users/list", syncReply},
                                         {"/users/getGift", R"({"status":1,"gift":[]})"},
                                         {"/users/getLeaderboardRank", R"({"status":1})"}}) {
            const int request = waitForRequest(path);
            // A fatal failure ends this helper but not the test that called it.
            ASSERT_GE(request, 0) << path;
            http->answer(request, 200, body);
        }
        ASSERT_TRUE(runUntilHome(3));
    }

    // A new process on the store as it stands, with a fresh scripted server.
    void restartWithNewServer()
    {
        // Restart first, then install the backend, so that the new process uses it. The member
        // http is replaced too; otherwise the test would go on asking the server of the old
        // process.
        restartProcess();
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
    }

    // Launches and answers the sync request; false when no sync request came.
    bool launchAndAnswerSync(long status, const std::string& body)
    {
        launch();
        const int sync = waitForRequest("/users/list");
        if (sync < 0) return false;
        http->answer(sync, status, body);
        // Also false when no gift request follows. Seeing that request shows that the sync reply
        // has been handled, so callers can check its effects at once.
        return waitForRequest("/users/getGift") >= 0;
    }

    // Reads the texts from the store and not from the globals, so two snapshots compare what was
    // really saved.
    static std::map<std::string, std::string> storedCollections()
    {
        std::map<std::string, std::string> texts;
        for (const char* key : ServerRequests::kAccountCollections)
            texts[key] = engine::KeyValueStore::get().getString(key);
        return texts;
    }

    // The server of the current process; restartWithNewServer puts a new one here.
    std::shared_ptr<engine::ScriptedHttp> http;
};

// Going to the background saves the game. During start-up the collections in memory may still be
// empty, and saving them then would wipe what the player had.
TEST_F(SplashScreenTest, BackgroundDuringStartUpKeepsTheSavedCollections)
{
    launch();
    answerStartUp();
    // One friend and one delivery, so that those two collections are not empty and a loss would
    // show.
    friendsData_var = {{"Ann", "abcd1234"}};
    mailBoxData_var.resize(1);
    mailBoxData_var[0].itemType = 2;
    CommanBridge::getInstance()->updatePlistData();
    const auto saved = storedCollections();

    // Both moments lie before the sync request, which the timeline test still finds unsent after
    // half a second.
    for (double backgroundAt : {0.05, 0.4}) {
        SCOPED_TRACE(backgroundAt);
        restartWithNewServer();
        launch();
        engine::test::advance(backgroundAt);
        enterBackground();
        EXPECT_EQ(storedCollections(), saved);
    }
    // A full start afterwards proves that the kept texts also load.
    restartWithNewServer();
    launch();
    answerStartUp();
    EXPECT_EQ(spiderData_var.size(), 3u);
    EXPECT_EQ(friendsData_var.size(), 1u);
    EXPECT_EQ(mailBoxData_var.size(), 1u);
}

TEST_F(SplashScreenTest, FirstLaunchBackgroundedEarlyStillGetsItsStarters)
{
    launch();
    engine::test::advance(0.05);
    // If this stored an empty spider collection, the next launch would take the player for one who
    // has sold every spider and hand out no starters.
    enterBackground();
    restartWithNewServer();
    launch();
    engine::test::advance(0.25);
    EXPECT_EQ(spiderData_var.size(), 3u);
    EXPECT_EQ(matchesBoxData_var.size(), 2u);
}

// Follows the start-up clock: starters by 0.2 seconds, skeletons by 0.5, the sync request at about
// 0.7. Each stage is also checked for not having come too early.
TEST_F(SplashScreenTest, StartUpRunsItsStepsInTimelineOrder)
{
    launch();
    EXPECT_FALSE(my_info.unique_id.empty());  // profile made at once
    EXPECT_EQ(habitatShopData_var.size(), 36u);
    EXPECT_EQ(country_Names.size(), 196u);
    // Catalogues and countries are there right after launch, the collections are not.
    EXPECT_TRUE(spiderData_var.empty());

    engine::test::advance(0.2);
    EXPECT_EQ(spiderData_var.size(), 3u);
    EXPECT_TRUE(skeleRendererCache.empty());

    engine::test::advance(0.3);
    EXPECT_EQ(skeleRendererCache.size(), 252u);
    // No request may go out while local data is still being loaded.
    EXPECT_EQ(http->pendingCount(), 0u);

    engine::test::advance(0.2);
    // The limit of two frames makes this a check of the moment, not just of the request.
    int sync = waitForRequest("/users/list", 2);
    ASSERT_GE(sync, 0);
    EXPECT_EQ(http->pending(sync).request.url, "https://game.test/users/list");
    http->answer(sync, 200, R"({"status":1})");
    int gifts = waitForRequest("/users/getGift", 2);
    ASSERT_GE(gifts, 0);
    // The flag is set once the sync has succeeded; a reply that arrives too late leaves it false,
    // as a test below shows.
    EXPECT_TRUE(CommanBridge::getInstance()->getBoolDataFromStore("isUpdateOnlineData"));
    EXPECT_EQ(http->pending(gifts).fields.at("gift_to"), my_info.unique_id);
    http->answer(gifts, 200, R"({"status":1,"gift":[]})");

    // The rank request follows the gift reply by half a second: not there after 0.45 seconds,
    // there within six more frames. The forest sound has started by then as well.
    engine::test::advance(0.45);
    EXPECT_EQ(http->find("/users/getLeaderboardRank"), -1);
    EXPECT_FALSE(audio::AudioEngine::get().isBackgroundMusicPlaying());
    int rank = waitForRequest("/users/getLeaderboardRank", 6);
    ASSERT_GE(rank, 0);
    EXPECT_EQ(audio::AudioEngine::get().currentBackgroundMusic(), "Spider_Forest_ambience_sound.mp3");
    EXPECT_TRUE(audio::AudioEngine::get().isBackgroundMusicLooping());
    // The home screen waits for the rank reply.
    EXPECT_FALSE(onHomeScreen());
    http->answer(rank, 200, R"({"status":1,"leaderboard":{"rank":"17"}})");
    EXPECT_TRUE(runUntilHome(3));
    // The server sends the rank as text; it is kept as a number.
    EXPECT_EQ(my_info.rank, 17);
}

TEST_F(SplashScreenTest, LoadingScreenLayoutAndTextCycle)
{
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "tall screen" : "design-shaped screen");
        restartProcess();
        // The frame size has to be set between the restart and the launch, since the layout is
        // worked out when the screen is built.
        setFrameSize(1080, tall ? 2340 : 1920);
        launch();
        auto* layer = engine::test::findFirstOf<SplashScreen>();
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->getScaleY(), tall ? 0.81f : 1.0f);
        engine::Node* background = engine::test::findByPicture("Default_bg.png");
        engine::Node* panel = engine::test::findByPicture("Loading_Back_Panel.png");
        auto* spider = engine::test::findFirstOf<skeleton::SkeletonAnimation>(layer);
        auto* label = dynamic_cast<engine::Label*>(engine::test::findLabel("Loading...", layer));
        ASSERT_TRUE(background && panel && spider && label);
        EXPECT_EQ(background->getPosition(), engine::Vec2(540, 960));
        // On the tall screen the factors 0.81 for the layer and 1.232 for the background multiply
        // to about 0.998.
        EXPECT_FLOAT_EQ(background->getScaleY(), tall ? 1.232f : 1.0f);
        EXPECT_FLOAT_EQ(background->getScaleX(), 1.0f);
        EXPECT_EQ(panel->getPosition(), engine::Vec2(540, 960));
        // Positions are fractions of the 1080 x 1920 design: 0.54 * 1920 = 1036.8 here, and 0.3 *
        // 1080 = 324 and 0.38 * 1920 = 729.6 for the label.
        EXPECT_EQ(spider->getPosition(), engine::Vec2(540, 1036.8f));
        EXPECT_FLOAT_EQ(spider->getScale(), 1.2f);
        EXPECT_EQ(spider->getSkeletonData()->atlasFile(), "extra_character_10.atlas");
        EXPECT_EQ(spider->getCurrentAnimation(1), "Idle");
        EXPECT_TRUE(spider->isLooping(1));
        EXPECT_EQ(label->getPosition(), engine::Vec2(324, 729.6f));
        // Anchored at its left edge, so the word stays in place while dots are added on the right.
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(label->getFontFile(), "ARLRDBD.TTF");
        EXPECT_FLOAT_EQ(label->getFontSize(), 92);

        std::vector<std::string> shown;
        for (int tick = 0; tick < 5; ++tick) {
            engine::test::advance(0.2);
            shown.push_back(label->getString());
        }
        // The cycle has four texts, so the fifth tick repeats the first. The label starts out as
        // "Loading..." but the first tick shows one dot: the initial text is not a step of the
        // cycle.
        EXPECT_EQ(shown, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading", "Loading."}));
    }
}

TEST_F(SplashScreenTest, SkeletonCacheHoldsEveryAtlasOnce)
{
    SplashScreen::Load_Skeleton_Data();
    // 12 extra characters and 12 * 10 atlases for each of the two patterns: 12 + 240 = 252.
    ASSERT_EQ(skeleRendererCache.size(), 252u);
    char key[40];
    for (int n = 1; n <= 12; ++n) {
        std::snprintf(key, sizeof key, "extra_character_%d.atlas", n);
        EXPECT_TRUE(skeleRendererCache.count(key)) << key;
        for (int c = 1; c <= 10; ++c) {
            // The format pads to two digits, so species 3 colour 4 becomes Female_03_04.atlas; the
            // extra characters above are not padded.
            for (const char* pattern : {"Pattern_%.2d_%.2d.atlas", "Female_%.2d_%.2d.atlas"}) {
                std::snprintf(key, sizeof key, pattern, n, c);
                EXPECT_TRUE(skeleRendererCache.count(key)) << key;
            }
        }
    }
    // The colours differ in their atlas only. The skeleton file is shared by all Female atlases,
    // and likewise by all Pattern ones.
    EXPECT_EQ(skeleRendererCache.at("Female_03_04.atlas")->getSkeletonData()->skeletonFile(), "Female_01.json");
    EXPECT_EQ(skeleRendererCache.at("Pattern_12_10.atlas")->getSkeletonData()->skeletonFile(), "Pattern_01_01.json");
    auto* first = skeleRendererCache.at("Pattern_01_01.atlas").get();
    SplashScreen::Load_Skeleton_Data();
    EXPECT_EQ(skeleRendererCache.size(), 252u);
    // Loading again must keep the renderer already cached and not put a new one in its place; the
    // same address proves it.
    EXPECT_EQ(skeleRendererCache.at("Pattern_01_01.atlas").get(), first);
}

TEST_F(SplashScreenTest, CountryListHasOneEntryMoreThanTheFile)
{
    SplashScreen::LoadImages();
    ASSERT_EQ(country_Names.size(), 196u);
    EXPECT_EQ(country_Names.front(), "Afghanistan");
    // The last country has index 194; the entry after it is an empty text that code using the
    // list's size has to allow for.
    EXPECT_EQ(country_Names[194], "Zimbabwe");
    EXPECT_EQ(country_Names.back(), "");
    EXPECT_TRUE(audio::AudioEngine::get().isPreloaded("coin_pay.mp3"));
    EXPECT_TRUE(audio::AudioEngine::get().isPreloaded("Spider_Fight_sound.mp3"));
}

TEST_F(SplashScreenTest, StartUpWithoutIdentitySkipsTheSyncAndStillReachesHome)
{
    // Without a device identity there is nothing to sync under, so the chain goes straight on to
    // the gifts.
    setDeviceId("");
    launch();
    int gifts = waitForRequest("/users/getGift", 60 * 10);
    ASSERT_GE(gifts, 0);
    EXPECT_EQ(http->find("/users/list"), -1);
    EXPECT_TRUE(engine::Log::contains("Start-up sync skipped"));
    http->answer(gifts, 200, R"({"status":1,"gift":[]})");
    int rank = waitForRequest("/users/getLeaderboardRank");
    ASSERT_GE(rank, 0);
    // Even with the sync skipped and the rank request failed, the player gets home.
    http->fail(rank);
    EXPECT_TRUE(runUntilHome(3));
}

// A player who has sold every spider, and a store whose matchboxes and spiderdex read as empty.
TEST_F(SplashScreenTest, EmptyCollectionsAreSyncedAndTheOnesTheGameNeedsSeeded)
{
    launch();
    answerStartUp();
    // Cleared and then saved, so the store holds a spider collection that exists but is empty,
    // unlike that of a first launch.
    spiderData_var.clear();
    CommanBridge::getInstance()->updatePlistData();
    // Written after updatePlistData, which would otherwise save the full collections over these
    // texts.
    for (const char* key : {"MatchesboxData", "SpiderDexData"}) CommanBridge::getInstance()->setStringForKey(key, "{}");
    restartWithNewServer();

    launch();
    engine::test::advance(0.7);
    const int sync = waitForRequest("/users/list", 2);
    ASSERT_GE(sync, 0);
    EXPECT_EQ(http->pending(sync).fields.at("SpiderData"), "{}");
    // Sold spiders stay sold: an empty collection is not filled with starters again.
    EXPECT_TRUE(spiderData_var.empty());
    // Matchboxes and spiderdex are different, as the game cannot run without them: an empty text
    // leads to two matchboxes and twelve species being made anew.
    ASSERT_EQ(matchesBoxData_var.size(), 2u);
    EXPECT_EQ(matchesBoxData_var[0].size(), 8u);
    EXPECT_EQ(spiderdexData_var.size(), 12u);
    // The sync has to carry the seeded matchboxes, so seeding must come before the request body is
    // built.
    EXPECT_EQ(http->pending(sync).fields.at("MatchesboxData"), SavedCollections::writeMatchboxes(matchesBoxData_var));
}

TEST_F(SplashScreenTest, DeviceIdentityIsLoggedMasked)
{
    setDeviceId("secret-device-7f3a");
    launch();
    engine::test::advance(0.25);
    // The identity has 18 characters: the first 14 become stars and the last four stay readable.
    EXPECT_TRUE(engine::Log::contains("Device Id : **************7f3a"));
    EXPECT_FALSE(engine::Log::contains("secret-device"));
    // With four characters or fewer nothing would be hidden by that rule, so here all of them
    // become stars.
    EXPECT_EQ(ServerRequests::maskedIdentity("abcd"), "****");
    EXPECT_EQ(ServerRequests::maskedIdentity(""), "");
}

// Each case wraps one gift detail in a reply of its own. A case without an expected gift has to be
// skipped with a log line, not fail the whole reply.
TEST_F(SplashScreenTest, GiftRepliesKeepGoodGiftsInOrderAndSkipTheRest)
{
    struct Case {
        const char* name;
        std::string detail;
        std::optional<Gift> expected;
    };
    // Builds the expected gift of a spider case; habitatData_NO stays at its default.
    auto spider = [](int colour, int no, int type) {
        Gift g;
        g.id = 7;
        g.gift_from = "from";
        g.gift_to = "to";
        g.itemType = 1;
        g.spiderColor = colour;
        g.spiderNo = no;
        g.spiderType = type;
        return g;
    };
    auto habitat = [](int itemType, int index) {
        Gift g;
        g.id = 7;
        g.gift_from = "from";
        g.gift_to = "to";
        g.itemType = itemType;
        g.habitatData_NO = index;
        return g;
    };
    // The numbers are quoted because the server sends them as text. The whole detail is itself
    // JSON carried inside a string.
    auto spiderDetail = [](const char* colour, const char* no, const char* type) {
        return std::string(R"({"itemType":"1","spiderData":{"spiderColor":")") + colour + R"(","spiderNo":")" + no +
               R"(","spiderType":")" + type + R"("}})";
    };
    auto habitatDetail = [](const char* itemType, const char* index) {
        return std::string(R"({"itemType":")") + itemType + R"(","habitatData_NO":")" + index + R"("})";
    };
    launch();  // the catalogues the intake checks against
    // The good cases sit on the limits: legendary 12 with colour 0, and habitat indexes 0 and 35
    // of 36 items. The bad ones lie just past them, or are malformed. The 200'000 nested brackets
    // would take a recursive parser as many levels deep, so such a detail must be turned down
    // rather than followed.
    const Case cases[] = {
        {"common spider", spiderDetail("4", "2", "1"), spider(4, 2, 1)},
        {"legendary spider", spiderDetail("0", "12", "3"), spider(0, 12, 3)},
        {"first habitat item", habitatDetail("2", "0"), habitat(2, 0)},
        {"last habitat item", habitatDetail("5", "35"), habitat(5, 35)},
        {"species past the table", spiderDetail("1", "13", "1"), std::nullopt},
        {"species zero", spiderDetail("1", "0", "1"), std::nullopt},
        {"colour eleven", spiderDetail("11", "1", "1"), std::nullopt},
        {"colour zero", spiderDetail("0", "1", "1"), std::nullopt},
        {"unknown type", spiderDetail("1", "1", "7"), std::nullopt},
        {"legendary thirteen", spiderDetail("0", "13", "3"), std::nullopt},
        {"habitat index 36", habitatDetail("2", "36"), std::nullopt},
        {"negative habitat index", habitatDetail("3", "-1"), std::nullopt},
        {"largest habitat index", habitatDetail("3", "2147483647"), std::nullopt},
        {"detail not JSON", "{oops", std::nullopt},
        {"deeply nested detail", R"({"itemType":"2","x":)" + std::string(200000, '[') + std::string(200000, ']') + "}",
         std::nullopt},
        {"no spider data", R"({"itemType":"1"})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document reply;
        reply.SetObject();
        rapidjson::Value list(rapidjson::kArrayType);
        rapidjson::Value element(rapidjson::kObjectType);
        // Everything added to the reply needs the reply's own allocator. The detail text is copied
        // with it, while the literal keys are only referenced.
        auto& a = reply.GetAllocator();
        element.AddMember("id", "7", a).AddMember("gift_from", "from", a).AddMember("gift_to", "to", a);
        element.AddMember("giftdetail", rapidjson::Value(c.detail.c_str(), a), a);
        // PushBack and AddMember move their argument, leaving element and list empty afterwards.
        list.PushBack(element, a);
        reply.AddMember("gift", list, a);
        // Cleared for each case, because a "Gift 0 skipped" left from the case before would
        // satisfy the check.
        engine::Log::clear();
        std::vector<Gift> gifts = SplashScreen::readGifts(reply);
        if (!c.expected) {
            EXPECT_TRUE(gifts.empty());
            EXPECT_TRUE(engine::Log::contains("Gift 0 skipped"));
            continue;
        }
        // Fatal, as the next line takes the first element.
        ASSERT_EQ(gifts.size(), 1u);
        const Gift& g = gifts[0];
        const Gift& e = *c.expected;
        EXPECT_EQ(g.id, e.id);
        EXPECT_EQ(g.gift_from, e.gift_from);
        EXPECT_EQ(g.gift_to, e.gift_to);
        EXPECT_EQ(g.itemType, e.itemType);
        EXPECT_EQ(g.spiderColor, e.spiderColor);
        EXPECT_EQ(g.spiderNo, e.spiderNo);
        EXPECT_EQ(g.spiderType, e.spiderType);
        EXPECT_EQ(g.habitatData_NO, e.habitatData_NO);
    }

    // The second gift has no detail. It drops out, and the first and third keep their order.
    const auto three = parse(
        R"({"gift":[)"
        R"({"id":"1","gift_from":"a","gift_to":"me","giftdetail":"{\"itemType\":\"3\",\"habitatData_NO\":\"4\"}"},)"
        R"({"id":"2","gift_from":"b","gift_to":"me"},)"
        R"({"id":"3","gift_from":"c","gift_to":"me","giftdetail":"{\"itemType\":\"1\",\"spiderData\":{\"spiderColor\":\"2\",\"spiderNo\":\"5\",\"spiderType\":\"1\"}}"}]})");
    std::vector<Gift> gifts = SplashScreen::readGifts(three);
    ASSERT_EQ(gifts.size(), 2u);
    EXPECT_EQ(gifts[0].id, 1);
    EXPECT_EQ(gifts[1].id, 3);
    // Fields that do not belong to a gift's kind stay 0: no habitat index for the spider, no
    // species for the habitat item.
    EXPECT_EQ(gifts[1].habitatData_NO, 0);
    EXPECT_EQ(gifts[0].spiderNo, 0);
    // An empty list, no list and a list of the wrong type all give no gifts.
    for (const char* text : {R"({"gift":[]})", R"({})", R"({"gift":"none"})"})
        EXPECT_TRUE(SplashScreen::readGifts(parse(text)).empty()) << text;
}

// The app closed on the start-up screen after a successful sync: the next start sends the identity alone.
TEST_F(SplashScreenTest, SyncAfterAStartThatNeverReachedHomeSendsTheIdentityAlone)
{
    setDeviceId("device-42");
    ASSERT_TRUE(launchAndAnswerSync(200, R"({"status":1})"));
    // The gift request is left unanswered, so this run ends before the home screen.
    restartWithNewServer();
    launch();
    const int sync = waitForRequest("/users/list");
    ASSERT_GE(sync, 0);
    // The whole body is compared, so any further field would fail the test.
    EXPECT_EQ(http->pending(sync).request.body, "device_id=device-42");
}

// The server's copy of the account, member by member, over a player who has local state.
TEST_F(SplashScreenTest, SyncReplyAdoptionRules)
{
    // The check receives the profile as it was before the restart, to compare with what the sync
    // left.
    struct Case {
        const char* name;
        std::string user;
        std::function<void(const PlayerData& local)> check;
    };
    // Looks at the store, so a value adopted in memory but never saved would be noticed.
    const auto savedText = [](const char* key) { return engine::KeyValueStore::get().getString(key); };
    // Each user object holds just the members under test; the others must leave local values
    // alone. Country 12 lies inside the list of 196, while 500 and -3 do not. In the case of wrong
    // collections the texts fail in different ways: no JSON at all, an array, null, and an object
    // with the wrong kind of entry.
    const Case cases[] = {
        {"empty name keeps the local name", R"({"name":"","coin":"9"})",
         [&](const PlayerData& local) {
             EXPECT_EQ(my_info.name, local.name);
             EXPECT_EQ(savedText("name"), local.name);
             EXPECT_EQ(my_info.coin, 9);
         }},
        {"empty photo empties the photo", R"({"photo":""})",
         [&](const PlayerData&) {
             EXPECT_EQ(my_info.photo, "");
             EXPECT_EQ(savedText("photo"), "");
         }},
        {"photo spaces become plus signs", R"({"photo":"ab c d"})",
         [&](const PlayerData&) { EXPECT_EQ(savedText("photo"), "ab+c+d"); }},
        {"country in the list", R"({"country":"12"})",
         [&](const PlayerData&) { EXPECT_EQ(engine::KeyValueStore::get().getInt("country"), 12); }},
        {"country past the list", R"({"country":"500"})",
         [&](const PlayerData& local) { EXPECT_EQ(engine::KeyValueStore::get().getInt("country"), local.country); }},
        {"negative country", R"({"country":"-3"})",
         [&](const PlayerData& local) { EXPECT_EQ(engine::KeyValueStore::get().getInt("country"), local.country); }},
        {"collection texts that are not their collection keep the local ones",
         R"({"SpiderData":"garbage{{","MatchesboxData":"[]","SpiderDexData":"null",)"
         R"("MailboxData":"{\"Friend_1\":{}}","FriendListData":"{}"})",
         [&](const PlayerData&) {
             EXPECT_EQ(SavedCollections::readSpiders(savedText("SpiderData"))->size(), 3u);
             EXPECT_EQ(SavedCollections::readMatchboxes(savedText("MatchesboxData"))->size(), 2u);
             // 12 species of 10 colours: the full spiderdex was kept.
             EXPECT_EQ(SavedCollections::readSpiderdex(savedText("SpiderDexData"))->entriesRead, 120);
             EXPECT_EQ(SavedCollections::readMailbox(savedText("MailboxData"))->size(), 1u);
             // Unlike the texts rejected above, "{}" is a valid collection, so it replaces the one
             // local friend.
             EXPECT_TRUE(friendsData_var.empty());  // an empty list is a list
             EXPECT_EQ(savedText("FriendListData"), "{}");
             EXPECT_TRUE(engine::Log::contains("Server account: SpiderData is not a saved collection"));
         }},
        {"a new account's empty texts keep the local ones without a warning", R"({"SpiderData":"","MailboxData":""})",
         [&](const PlayerData&) {
             EXPECT_EQ(SavedCollections::readSpiders(savedText("SpiderData"))->size(), 3u);
             EXPECT_FALSE(engine::Log::contains("MailboxData is not a saved collection"));
         }},
        {"no spider text keeps the stored one and reloads the rest", R"({"gems":"4"})",
         [&](const PlayerData&) {
             // A reply without collections must still end with all of them in memory, loaded from
             // the store.
             EXPECT_EQ(spiderData_var.size(), 3u);
             EXPECT_EQ(mailBoxData_var.size(), 1u);
             ASSERT_EQ(friendsData_var.size(), 1u);
             EXPECT_EQ(friendsData_var[0].code, "friend01");
             EXPECT_EQ(my_info.gems, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A player with a profile, spiders, a delivery and a friend, on a later launch.
        launch();
        answerStartUp();
        mailBoxData_var.resize(1);
        mailBoxData_var[0].itemType = 2;
        mailBoxData_var[0].habitatData.No = 3;
        friendsData_var = {{"Bea", "friend01"}};
        // Saves the collections; the profile with its photo is saved separately by updateUserData
        // below.
        CommanBridge::getInstance()->updatePlistData();
        my_info.photo = "bG9jYWw=";
        GameApplication::updateUserData();
        // A copy, made before the restart and the sync can change my_info.
        const PlayerData local = my_info;
        restartWithNewServer();
        engine::Log::clear();

        ASSERT_TRUE(launchAndAnswerSync(200, R"({"status":1,"user":)" + c.user + "}"));
        c.check(local);

        restartWithNewServer();
        // Empties the store, so the next case begins as a first launch.
        engine::KeyValueStore::reset();
    }
}

// The profile is written by a sync reply of status 200 only: a stored level 0 (shown as 1) stays 0.
TEST_F(SplashScreenTest, FailedSyncLeavesTheProfileUnsaved)
{
    struct Case {
        const char* name;
        long status;  // 0: the transfer failed
        int savedLevel;
    };
    for (const Case& c : {Case{"status 500", 500, 0}, Case{"failed transfer", 0, 0}, Case{"status 200", 200, 1}}) {
        SCOPED_TRACE(c.name);
        launch();
        // Three spiders mean that the starters have been handed out, so the level can be changed
        // in the store afterwards.
        ASSERT_TRUE(engine::test::runUntil([] { return spiderData_var.size() == 3; }));
        engine::KeyValueStore::get().setInt("level_no", 0);
        // Has to come before the restart, so that the new process finds the changed level.
        engine::KeyValueStore::get().flush();
        restartWithNewServer();

        launch();
        const int sync = waitForRequest("/users/list");
        ASSERT_GE(sync, 0);
        if (c.status)
            http->answer(sync, c.status, R"({"status":1,"user":{"coin":"9"}})");
        else
            http->fail(sync);
        // The chain goes on to the gifts whatever became of the sync.
        ASSERT_GE(waitForRequest("/users/getGift"), 0);
        EXPECT_EQ(my_info.level_no, 1);
        // In memory the level is 1 in all three cases; the store tells whether the profile was
        // written. The default of -1 keeps a missing key apart from a stored 0.
        EXPECT_EQ(engine::KeyValueStore::get().getInt("level_no", -1), c.savedLevel);

        restartWithNewServer();
        engine::KeyValueStore::reset();
    }
}

// A failed gift fetch: no gifts this run, the rank request half a second later, then home.
TEST_F(SplashScreenTest, GiftFetchFailureStillLeadsHome)
{
    // 500 is answered with a body holding a perfectly good gift, 0 stands for a failed transfer.
    // The status alone has to decide.
    for (long status : {500L, 0L}) {
        SCOPED_TRACE(status);
        launch();
        const int sync = waitForRequest("/users/list");
        ASSERT_GE(sync, 0);
        http->answer(sync, 200, R"({"status":1})");
        const int gifts = waitForRequest("/users/getGift");
        ASSERT_GE(gifts, 0);
        if (status)
            http->answer(gifts, status,
                         R"({"status":1,"gift":[{"id":"1","gift_from":"a","gift_to":"b",)"
                         R"("giftdetail":"{\"itemType\":\"2\",\"habitatData_NO\":\"1\"}"}]})");
        else
            http->fail(gifts);
        // The same half second as after a successful fetch: still nothing at 0.45 seconds, then
        // the request within ten frames.
        engine::test::advance(0.45);
        EXPECT_EQ(http->find("/users/getLeaderboardRank"), -1);
        const int rank = waitForRequest("/users/getLeaderboardRank", 10);
        ASSERT_GE(rank, 0);
        EXPECT_TRUE(gift_values_var.empty());
        // The starters are unaffected by the failure.
        EXPECT_EQ(spiderData_var.size(), 3u);
        http->answer(rank, 200, R"({"leaderboard":{"rank":"3"}})");
        EXPECT_TRUE(runUntilHome(3));

        restartWithNewServer();
        engine::KeyValueStore::reset();
    }
}

// The start-up screen is gone (the scene was replaced) before the sync reply comes: the reply
// changes nothing and starts nothing.
TEST_F(SplashScreenTest, AReplyAfterItsScreenIsGoneIsIgnored)
{
    launch();
    const int sync = waitForRequest("/users/list");
    ASSERT_GE(sync, 0);
    // Kept for comparison, since the late reply offers 9 coins.
    const int32_t coins = my_info.coin;
    engine::Director::get().replaceScene(engine::Scene::create());
    // Frames for the old screen to go before its reply arrives.
    engine::test::step(2);

    http->answer(sync, 200, R"({"status":1,"user":{"coin":"9"}})");
    engine::test::advance(1);

    EXPECT_EQ(my_info.coin, coins);
    // No gift request means that the chain stopped along with its screen.
    EXPECT_EQ(http->find("/users/getGift"), -1);
    EXPECT_FALSE(CommanBridge::getInstance()->getBoolDataFromStore("isUpdateOnlineData"));
}

TEST_F(SplashScreenTest, RankRepliesReadOnlyLeaderboardRank)
{
    struct Case {
        const char* body;
        std::optional<int32_t> rank;
    };
    // Text is read up to the first character that is not a digit, so "12abc" gives 12 and "abc"
    // gives 0. A missing rank gives no value, which is not the same as rank 0: the caller can then
    // keep the old one.
    const Case cases[] = {
        {R"({"status":1,"leaderboard":{"rank":"42"}})", 42},
        {R"({"leaderboard":{"rank":"12abc"}})", 12},
        {R"({"leaderboard":{"rank":"abc"}})", 0},
        {R"({"leaderboard":{"rank":9}})", 9},
        {R"({"status":0})", std::nullopt},
        {R"({"leaderboard":{}})", std::nullopt},
        {R"({"leaderboard":"7"})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const Case& c : cases) {
        rapidjson::Document reply = parse(c.body);
        // readRank expects an object, so the array case is turned into an empty object first.
        if (!reply.IsObject()) reply.SetObject();
        EXPECT_EQ(SplashScreen::readRank(reply), c.rank) << c.body;
    }
}

TEST_F(SplashScreenTest, RankFailureKeepsTheRankAndStillGoesHome)
{
    for (long status : {500L, 0L}) {
        SCOPED_TRACE(status);
        restartProcess();
        http = std::make_shared<engine::ScriptedHttp>();
        engine::HttpClient::get().setBackend(http);
        launch();
        // Set after the launch, which loads the profile and would replace an earlier value.
        my_info.rank = 5;
        for (const char* path : {"/users/list", "/users/getGift"}) {
            int i = waitForRequest(path);
            ASSERT_GE(i, 0) << path;
            // One body serves both requests; the sync has no use for the gift member.
            http->answer(i, 200, R"({"status":1,"gift":[]})");
        }
        int rank = waitForRequest("/users/getLeaderboardRank");
        ASSERT_GE(rank, 0);
        if (status)
            http->answer(rank, status, R"({"leaderboard":{"rank":"1"}})");
        else
            http->fail(rank);
        // The 500 reply carries rank 1. The screen moves on, but the rank stays 5.
        EXPECT_TRUE(runUntilHome(3));
        EXPECT_EQ(my_info.rank, 5);
    }
}

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// The length shown is the masked text's.
TEST(ServerRequestsLogTest, PersonalValuesAreMaskedAndLongTextsCut)
{
    struct Case {
        std::string text, logged;
    };
    // Values are masked by their key, so null and the word photo used as a value stay. An escaped
    // quote does not end a value, and one that never ends is left as it is. Exactly 1024 bytes
    // pass uncut. In the last case each of the 100 pieces shrinks from 21 to 14 bytes, so the
    // length shown is 1400 and not 2100: masking comes before cutting.
    const Case cases[] = {
        {R"({"user":{"online_id":"ann@example.org","name":"Ann","photo":"iVBO\"R=","device_id" : "dev-1"}})",
         R"({"user":{"online_id":"***","name":"Ann","photo":"***","device_id" : "***"}})"},
        {R"({"online_id":null,"photo":""})", R"({"online_id":null,"photo":"***"})"},
        {R"({"note":"photo","photo":"x")", R"({"note":"photo","photo":"***")"},
        {std::string(1024, 'a'), std::string(1024, 'a')},
        {std::string(1500, 'b'), std::string(1024, 'b') + "... (1500 bytes)"},
        {R"({"photo":"a\"b","photo":"unterminated)", R"({"photo":"***","photo":"unterminated)"},
        {repeated(R"("photo":"0123456789",)", 100),
         repeated(R"("photo":"***",)", 100).substr(0, 1024) + "... (1400 bytes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ServerRequests::loggable(c.text), c.logged) << c.text;
}

// Covers both kinds of value and the way back through decodeFormBody.
TEST(FormBodyTest, TextValuesAreFormEncodedNumbersAreDecimal)
{
    FormBody body;
    // The per cent sign inside the value must be encoded as %25 and not be taken for a format
    // directive.
    body.add("device_id=%s", "a&b=c+d/e%f g").add("&points=%d", -12).add("&name=%s", "Ok-_.*9");
    EXPECT_EQ(body.text(), "device_id=a%26b%3Dc%2Bd%2Fe%25f+g&points=-12&name=Ok-_.*9");
    const auto fields = engine::decodeFormBody(body.text());
    EXPECT_EQ(fields.at("device_id"), "a&b=c+d/e%f g");
    EXPECT_EQ(fields.at("points"), "-12");
}

// Adds nothing to GameTest; it gives the test below a suite name of its own.
class AccountRecordTest : public GameTest {};

// Every byte of every text, and the six stored texts, go out exactly so.
TEST_F(AccountRecordTest, TheSyncBodyKeepsItsBytes)
{
    std::string everyByte;
    // Starts at 1, leaving out the zero byte. The counter is an int because a char could not reach
    // 256 and the loop would not end.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    // Resets the profile, so that fields not set here, such as potions, go out as 0.
    my_info = {};
    my_info.unique_id = "AB cd+9";
    my_info.online_id = "ann@example.org";
    my_info.name = everyByte;
    my_info.photo = "iVBO+R/w==";
    // The limits of the type, to show that no digit or sign is lost.
    my_info.points = INT32_MIN;
    my_info.rank = -1;
    my_info.coin = INT32_MAX;
    my_info.gems = 7;
    my_info.country = 99;
    CommanBridge* bridge = CommanBridge::getInstance();
    // Stored texts are sent as they stand, form-encoded. Keys not set here, such as MailboxData,
    // still appear in the body, with an empty value.
    bridge->setStringForKey("SpiderData", R"({"Spider_1":{"name":"a&b=c%d e"}})");
    bridge->setStringForKey("MatchesboxData", "{}");
    bridge->setStringForKey("AchievementsData", "\xC3\xA9\x7f");
    FormBody body;
    body.add("device_id=%s", "dev ice");
    ServerRequests::addAccountRecord(body);
    // The literals are joined into one text, and some breaks fall inside an escape: the first ends
    // in %0 and the next begins with A. The order of the fields is part of the check. Letters,
    // digits and the characters * - . _ stay as they are, a space becomes a plus sign, and every
    // other byte becomes a per cent sign with two capital hex digits.
    EXPECT_EQ(body.text(),
              R"(device_id=dev+ice&unique_id=AB+cd%2B9&online_id=ann%40example.org&name=%01%02%03%04%05%06%07%08%09%0)"
              R"(A%0B%0C%0D%0E%0F%10%11%12%13%14%15%16%17%18%19%1A%1B%1C%1D%1E%1F+%21%22%23%24%25%26%27%28%29*%2B%2C-)"
              R"(.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCDEFGHIJKLMNOPQRSTUVWXYZ%5B%5C%5D%5E_%60abcdefghijklmnopqrstuvw)"
              R"(xyz%7B%7C%7D%7E%7F%80%81%82%83%84%85%86%87%88%89%8A%8B%8C%8D%8E%8F%90%91%92%93%94%95%96%97%98%99%9A%)"
              R"(9B%9C%9D%9E%9F%A0%A1%A2%A3%A4%A5%A6%A7%A8%A9%AA%AB%AC%AD%AE%AF%B0%B1%B2%B3%B4%B5%B6%B7%B8%B9%BA%BB%B)"
              R"(C%BD%BE%BF%C0%C1%C2%C3%C4%C5%C6%C7%C8%C9%CA%CB%CC%CD%CE%CF%D0%D1%D2%D3%D4%D5%D6%D7%D8%D9%DA%DB%DC%DD)"
              R"(%DE%DF%E0%E1%E2%E3%E4%E5%E6%E7%E8%E9%EA%EB%EC%ED%EE%EF%F0%F1%F2%F3%F4%F5%F6%F7%F8%F9%FA%FB%FC%FD%FE%)"
              R"(FF&photo=iVBO%2BR%2Fw%3D%3D&points=-2147483648&rank=-1&coin=2147483647&gems=7&potions=0&total_fights)"
              R"(=0&win_fights=0&total_spider_species=0&owned_spider_species=0&country=99&SpiderData=%7B%22Spider_1%2)"
              R"(2%3A%7B%22name%22%3A%22a%26b%3Dc%25d+e%22%7D%7D&MailboxData=&MatchesboxData=%7B%7D&SpiderDexData=&Fr)"
              R"(iendListData=&AchievementsData=%C3%A9%7F)");
}

TEST(ServerRequestsReplyTest, OnlyAnExistingSuccessfulStatus200Counts)
{
    struct Case {
        bool exists, succeeded;
        long status;
        bool counts;
    };
    // Starts from a reply that counts and then spoils one condition at a time. 201 shows that
    // other success codes do not count.
    for (const Case& c : {Case{true, true, 200, true}, Case{true, true, 500, false}, Case{true, false, 200, false},
                          Case{false, true, 200, false}, Case{true, true, 201, false}}) {
        engine::HttpResponse response;
        response.exists = c.exists;
        response.succeeded = c.succeeded;
        response.status = c.status;
        EXPECT_EQ(ServerRequests::counts(response), c.counts) << c.exists << c.succeeded << c.status;
    }
    engine::HttpResponse deep;
    deep.body = R"({"user":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
    // Reading the deeply nested body must come back without a user member. The reply is a
    // temporary, so the pointer is compared within the same expression and not kept.
    EXPECT_EQ(ServerRequests::objectMember(ServerRequests::readReply(deep), "user"), nullptr);
    // A plus sign turns into a space when form data is decoded; photo texts need their plus signs
    // back.
    EXPECT_EQ(ServerRequests::photoFromReply("ab c d"), "ab+c+d");
    // Leading spaces and a sign are accepted, and reading stops at the first other character.
    EXPECT_EQ(ServerRequests::decimal(" -17x"), -17);
    // A number too large for 32 bits is held at the maximum and does not wrap around.
    EXPECT_EQ(ServerRequests::decimal("99999999999"), INT32_MAX);
}

}  // namespace
