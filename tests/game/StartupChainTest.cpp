// The start-up chain through the real HTTP client against the local game server, in-process.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "support/LocalGameServer.h"

namespace {

// Order counts here: the first test joins these lists into the expected sequence and compares it
// with the uploaded field names as a vector, so moving an entry makes that check fail.
const std::vector<std::string> kProfileFields = {"unique_id",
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
                                                 "country"};
// Each entry is both a form field name and a key in the local store; expectAccountRecord() uses
// the one string for both lookups.
const std::vector<std::string> kCollectionFields = {"SpiderData",    "MailboxData",    "MatchesboxData",
                                                    "SpiderDexData", "FriendListData", "AchievementsData"};

// Keeps the names in the order fields.all() yields them, neither sorted nor stripped of repeats,
// so comparing the result also catches a missing, extra or misplaced field.
std::vector<std::string> names(const gameserver::FormFields& fields)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : fields.all()) out.push_back(name);
    return out;
}

class StartupChainTest : public LocalGameServerTest {
protected:
    // Comparing this whole list pins the order and the number of requests, so a retry or an
    // additional call shows up as a failure.
    std::vector<std::string> requestPaths() const
    {
        std::vector<std::string> out;
        for (auto& request : server->requests()) out.push_back(request.path);
        return out;
    }

    // Another install's upload under the same device identity.
    void postFromAnotherInstall(const std::string& deviceId, const std::string& body)
    {
        httplib::Client client(server->baseUrl());
        // The id and body are joined in as they are. A caller must form-encode any value
        // containing characters such as & or = before passing it.
        auto result = client.Post("/users/list", "device_id=" + deviceId + "&isUpdateFirstTimeData=1&" + body,
                                  "application/x-www-form-urlencoded");
        // The result has to be tested before it is dereferenced, since it holds no response when
        // the transfer fails. An ASSERT in a helper leaves only the helper; the calling test
        // carries on.
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    void sendGift(const std::string& to, const std::string& detail)
    {
        httplib::Client client(server->baseUrl());
        // httplib encodes Params itself, so the JSON detail is passed plain here, unlike the body
        // of postFromAnotherInstall().
        httplib::Params params{{"gift_to", to}, {"gift_from", "friend01"}, {"giftdetail", detail}};
        auto result = client.Post("/users/sendGift", params);
        ASSERT_TRUE(result);
    }

    static bool flag(const char* key) { return CommanBridge::getInstance()->getBoolDataFromStore(key); }
    static std::string stored(const char* key) { return engine::KeyValueStore::get().getString(key); }

    // The body as the account record: the profile fields, then the stored collection texts.
    void expectAccountRecord(const gameserver::FormFields& fields, const PlayerData& profile)
    {
        const std::pair<const char*, std::string> expected[] = {
            {"unique_id", profile.unique_id},
            {"online_id", profile.online_id},
            {"name", profile.name},
            {"photo", profile.photo},
            {"points", std::to_string(profile.points)},
            {"rank", std::to_string(profile.rank)},
            {"coin", std::to_string(profile.coin)},
            {"gems", std::to_string(profile.gems)},
            {"potions", std::to_string(profile.potions)},
            {"total_fights", std::to_string(profile.total_fights)},
            {"win_fights", std::to_string(profile.win_fights)},
            {"total_spider_species", std::to_string(profile.total_spider_species)},
            {"owned_spider_species", std::to_string(profile.owned_spider_species)},
            {"country", std::to_string(profile.country)},
        };
        // Numbers are compared as decimal text, the form in which they travel. Only the listed
        // fields are looked at; a surplus one is caught by the names() comparison in the test.
        for (const auto& [name, value] : expected) EXPECT_EQ(fields.get(name), value) << name;
        // The store is read at the time of the call, so this holds only while it still contains
        // the texts that were uploaded.
        for (const std::string& key : kCollectionFields) EXPECT_EQ(fields.get(key), stored(key.c_str())) << key;
    }
};

TEST_F(StartupChainTest, FirstAndSecondLaunchSyncTheWholeAccount)
{
    // The id contains characters with a meaning in form bodies, such as + & = % and a space. The
    // check on device_id below requires it to come back unchanged after decoding.
    setDeviceId("dev+/=&% 1");
    launch();
    ASSERT_TRUE(runUntilHomeOverNetwork());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/users/list", "/users/getGift", "/users/getLeaderboardRank"}));

    auto sync = requestsTo("/users/list").at(0).fields;
    std::vector<std::string> expected = {"device_id", "isUpdateFirstTimeData"};
    expected.insert(expected.end(), kProfileFields.begin(), kProfileFields.end());
    expected.insert(expected.end(), kCollectionFields.begin(), kCollectionFields.end());
    EXPECT_EQ(names(sync), expected);
    EXPECT_EQ(sync.get("device_id"), "dev+/=&% 1");
    EXPECT_EQ(sync.get("isUpdateFirstTimeData"), "1");
    // The first-run profile as it stood before the reply: the spiderdex counts come with the reload.
    PlayerData firstRun = my_info;
    // my_info was copied after the whole chain had run, when its rank was already 1. The upload
    // went out before the rank request, so it is expected to carry 0.
    firstRun.rank = 0;
    firstRun.total_spider_species = 0;
    firstRun.owned_spider_species = 0;
    EXPECT_EQ(firstRun.coin, 500);
    EXPECT_EQ(firstRun.country, 72);
    expectAccountRecord(sync, firstRun);
    // The first 11 characters are the opening brace plus the quoted key: 1 + 10. The rest of the
    // text is left open.
    EXPECT_EQ(stored("SpiderData").substr(0, 11), "{\"Spider_1\"");
    EXPECT_EQ(requestsTo("/users/getGift").at(0).fields.get("gift_to"), my_info.unique_id);
    EXPECT_EQ(requestsTo("/users/getLeaderboardRank").at(0).fields.get("unique_id"), my_info.unique_id);
    EXPECT_EQ(my_info.rank, 1);
    EXPECT_TRUE(flag("isUpdateFirstTimeData"));
    EXPECT_FALSE(flag("isUpdateOnlineData"));  // the home screen asks for the next full upload
    EXPECT_EQ(engine::KeyValueStore::get().flushed().count("coin"), 1u);

    // A name and photo with form characters reach the server as data.
    my_info.name = "A&B=C+D";
    my_info.photo = "iVBO+/w==";
    GameApplication::updateUserData();
    // The copy is taken before the restart, so the second upload is measured against values from
    // the earlier process and not against whatever the new one loaded.
    const PlayerData saved = my_info;
    restartProcess();
    // Without this, at(0) below would return the first launch's upload.
    server->clearRequests();
    launch();
    ASSERT_TRUE(runUntilHomeOverNetwork());
    auto second = requestsTo("/users/list").at(0).fields;
    // Index 1 is isUpdateFirstTimeData. The flag is set by now, so the second upload must omit
    // that field and keep the others in the same order.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(names(second), expected);
    expectAccountRecord(second, saved);
    EXPECT_EQ(my_info.name, "A&B=C+D");
    EXPECT_EQ(my_info.photo, "iVBO+/w==");
    EXPECT_EQ(spiderData_var.size(), 3u);
}

TEST_F(StartupChainTest, ReplyWithUserReplacesProfileAndCollections)
{
    // The pieces join into one text without line breaks. It is later compared with the stored text
    // character for character, so even added spacing would matter.
    const std::string serverSpiders =
        R"({"Spider_1":{"eggToHatchTime":"0","eggToHatchTime_init":"0","fightLost":"2","fightWon":"5","growth":"100",)"
        R"("isTamed":"1","matchboxPosition":"103","no":"1","spiderData":{"maxValue":"14","name":"Server spider",)"
        R"("rarity":"1","spiderColor":"4","spiderNo":"2","spiderType":"1","value":"9"},"strength":"3","totalStrength":"20"}})";
    // The plus in the photo is sent unescaped, and the profile is expected to hold a plus, not a
    // space.
    std::string body = "unique_id=srvCode1&name=" + engine::formEncode("Server Name") +
                       "&photo=ab+cd&coin=777&gems=3&country=12&SpiderData=" + engine::formEncode(serverSpiders);
    // The account and its gifts must be on the server before launch(). The device id ties the
    // upload to this install, and srvCode1 ties the gifts to the account.
    postFromAnotherInstall("device-9", body);
    sendGift("srvCode1", R"({"itemType":"2","habitatData_NO":"5"})");
    sendGift("srvCode1", R"({"itemType":"1","spiderData":{"spiderColor":"3","spiderNo":"99","spiderType":"1"}})");

    setDeviceId("device-9");
    launch();
    ASSERT_TRUE(runUntilHomeOverNetwork());
    EXPECT_EQ(my_info.unique_id, "srvCode1");
    EXPECT_EQ(my_info.name, "Server Name");
    EXPECT_EQ(my_info.photo, "ab+cd");
    EXPECT_EQ(my_info.coin, 777);
    EXPECT_EQ(my_info.country, 12);
    EXPECT_EQ(stored("SpiderData"), serverSpiders);
    ASSERT_EQ(spiderData_var.size(), 1u);
    EXPECT_EQ(spiderData_var[0].spiderData.name, "Server spider");
    EXPECT_EQ(engine::KeyValueStore::get().getInt("coin"), 777);  // saved
    EXPECT_TRUE(flag("isUpdateFirstTimeData"));
    EXPECT_EQ(requestsTo("/users/getGift").at(0).fields.get("gift_to"), "srvCode1");
    ASSERT_EQ(gift_values_var.size(), 1u);  // the spider of species 99 is left out
    // The detail carries its numbers as quoted text, and they are expected here as integers. The
    // sender comes from the separate gift_from field.
    EXPECT_EQ(gift_values_var[0].itemType, 2);
    EXPECT_EQ(gift_values_var[0].habitatData_NO, 5);
    EXPECT_EQ(gift_values_var[0].gift_from, "friend01");
}

TEST_F(StartupChainTest, ReplyWithoutUserSavesTheLocalProfile)
{
    // The reply reports status 1 but has no user object, so the first-time flag must stay false
    // while the local profile is still flushed.
    server->setFault("/users/list", gameserver::Fault::withRawBody(R"({"status":1})"));
    launch();
    ASSERT_TRUE(runUntilHomeOverNetwork());
    EXPECT_FALSE(flag("isUpdateFirstTimeData"));
    EXPECT_EQ(engine::KeyValueStore::get().flushed().count("unique_id"), 1u);
    EXPECT_EQ(spiderData_var.size(), 3u);
    EXPECT_EQ(requestsTo("/users/getGift").size(), 1u);
}

TEST_F(StartupChainTest, FailedSyncKeepsTheFlagsAndStillGoesHome)
{
    // The status 500 body looks like a usable reply with 9 coins. The later check for 500 coins
    // shows that it was ignored.
    for (const auto& fault :
         {gameserver::Fault::withStatus(500, R"({"status":1,"user":{"coin":"9"}})"), gameserver::Fault::drop()}) {
        SCOPED_TRACE(fault.kind == gameserver::Fault::Kind::Drop ? "failed transfer" : "status 500");
        // Each pass starts from a fresh process, an empty store and a cleared request list, so
        // nothing from the first fault can affect the second.
        restartProcess();
        engine::KeyValueStore::reset();
        server->clearRequests();
        server->setFault("/users/list", fault);
        engine::HttpClient::get().setBackend(engine::HttpClient::makeCurlBackend());
        launch();
        // A failure here ends the whole test, so the remaining fault would not be tried.
        ASSERT_TRUE(runUntilHomeOverNetwork());
        EXPECT_EQ(my_info.coin, 500);
        // Asks whether the key exists at all, because flag() could not tell a stored false from a
        // key that was never written.
        EXPECT_FALSE(engine::KeyValueStore::get().has("isUpdateFirstTimeData"));
        EXPECT_EQ(spiderData_var.size(), 3u);
        // A failed sync must neither be retried nor stop the two later requests. The dropped
        // request is expected in the list as well.
        EXPECT_EQ(requestPaths(),
                  (std::vector<std::string>{"/users/list", "/users/getGift", "/users/getLeaderboardRank"}));
    }
}

}  // namespace
