// The server's copy of the account as the social login and logout take it in: which members
// replace the profile and the stored collections, and what the reload then shows.
#include <gtest/gtest.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <functional>
#include <string>

#include "CommanBridge.h"
#include "GameData.h"
#include "JsonReader.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "platform/engine/KeyValueStore.h"
#include "support/Builders.h"
#include "support/GameTest.h"

namespace {

using Intake = ServerRequests::RecordIntake;

// A text as a JSON string literal, quotes included.
std::string quoted(const std::string& text)
{
    // Lets a collection's JSON text stand as a string value inside another JSON text: its inner
    // quotes come out escaped, so {"a":1} becomes "{\"a\":1}".
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    return buffer.GetString();
}

// Reads what was saved, where the global collections show what the reload made of it; the two are
// checked separately.
std::string storedText(const char* key) { return engine::KeyValueStore::get().getString(key); }

// The profile and collections are globals, so a case runs in a fixed order: prepare() fills and
// saves them, takeIn() applies the server's record and reloads, and the check reads the globals or
// the store.
class AccountRecordIntakeTest : public GameTest {
protected:
    // A player with two spiders, a friend and an achievement, all saved.
    static void prepare()
    {
        // Makes 0 to 195 the valid country numbers, which is why the cases below accept 40 and
        // refuse 196 and -1.
        country_Names.assign(196, "Country");
        CommanBridge* bridge = CommanBridge::getInstance();
        bridge->getPlistData();
        spiderData_var = {build::spiderAt(101), build::spiderAt(102)};
        friendsData_var = {{"Ash", "ASH00001"}};
        achievementsData_var = {{"", "Spider_1_1", "You found a spider.", "01 Jan 10:00 AM", 2}};
        // Without this save the reload in takeIn() would not find the collections set above, and a
        // case could not tell a kept collection from a lost one.
        bridge->updatePlistData();
        my_info = localProfile();
    }

    static PlayerData localProfile()
    {
        // The values differ from a fresh profile's, so a field that was wrongly cleared or set to
        // 0 does not pass for one that was kept.
        PlayerData local;
        local.level_no = 3;
        local.unique_id = "LOCAL001";
        local.online_id = "local@example.org";
        local.name = "Local";
        local.photo = "bG9jYWw=";
        local.points = 100;
        local.coin = 500;
        local.gems = 7;
        local.potions = 2;
        local.country = 12;
        return local;
    }

    // The intake, then the reload the switch does right after it.
    static void takeIn(const std::string& userJson, Intake intake)
    {
        rapidjson::Document user;
        ASSERT_TRUE(JsonReader::parseObject(userJson, user)) << userJson;
        ServerRequests::adoptAccountRecord(user, intake);
        // The collections are compared after this reload, so a case also fails when the record
        // reached the globals but not the store.
        CommanBridge::getInstance()->getPlistData();
    }
};

TEST_F(AccountRecordIntakeTest, EachMemberIsTakenOnlyWhenItHoldsWhatItNames)
{
    const PlayerData local = localProfile();
    const std::string bea = SavedCollections::writeFriends({{"Bea", "BEA00001"}});
    struct Case {
        const char* name;
        Intake intake;
        std::string user;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"texts that are not empty replace the profile's", Intake::AfterLogout,
         R"({"unique_id":"SERVER01","online_id":"srv@example.org","name":"Server","photo":"c2 Vy dg=="})",
         [] {
             EXPECT_EQ(my_info.unique_id, "SERVER01");
             EXPECT_EQ(my_info.online_id, "srv@example.org");
             EXPECT_EQ(my_info.name, "Server");
             // The spaces come back as plus signs, the character that form decoding turns into a
             // space and that base64 text needs.
             EXPECT_EQ(my_info.photo, "c2+Vy+dg==");
         }},
        {"empty texts keep the profile's, the photo too", Intake::AfterLogout,
         R"({"unique_id":"","online_id":"","name":"","photo":""})",
         [&] {
             EXPECT_EQ(my_info.unique_id, local.unique_id);
             EXPECT_EQ(my_info.online_id, local.online_id);
             EXPECT_EQ(my_info.name, local.name);
             EXPECT_EQ(my_info.photo, local.photo);
         }},
        {"after a login the online id stays the social one", Intake::AfterLogin,
         R"({"online_id":"srv@example.org","name":"Server"})",
         [&] {
             EXPECT_EQ(my_info.online_id, local.online_id);
             EXPECT_EQ(my_info.name, "Server");
         }},
        {"members of the wrong kind count as absent", Intake::AfterLogout,
         R"({"unique_id":7,"name":null,"photo":{},"coin":[1],"gems":true,"country":1.5,"SpiderData":{"Spider_1":{}}})",
         [&] {
             // A value of the wrong JSON type leaves the field alone, unlike a text without
             // digits, which sets it to 0 in a later case.
             EXPECT_EQ(my_info.unique_id, local.unique_id);
             EXPECT_EQ(my_info.name, local.name);
             EXPECT_EQ(my_info.photo, local.photo);
             EXPECT_EQ(my_info.coin, local.coin);
             EXPECT_EQ(my_info.gems, local.gems);
             EXPECT_EQ(my_info.country, local.country);
             EXPECT_EQ(spiderData_var.size(), 2u);
         }},
        {"numbers by their leading digits, 0 without any; never the level", Intake::AfterLogin,
         R"({"points":"","coin":"12abc","gems":"-4","potions":"x","win_fights":"2147483648","level_no":"9"})",
         [&] {
             EXPECT_EQ(my_info.points, 0);
             EXPECT_EQ(my_info.coin, 12);
             EXPECT_EQ(my_info.gems, -4);
             EXPECT_EQ(my_info.potions, 0);
             // The text is one above the largest 32-bit value and is held at 2147483647 instead of
             // wrapping to a negative number.
             EXPECT_EQ(my_info.win_fights, INT32_MAX);
             EXPECT_EQ(my_info.level_no, local.level_no);
         }},
        {"a country inside the list", Intake::AfterLogout, R"({"country":"40"})",
         [] { EXPECT_EQ(my_info.country, 40); }},
        {"a country past the list", Intake::AfterLogout, R"({"country":"196"})",
         [&] { EXPECT_EQ(my_info.country, local.country); }},
        {"a country below the list", Intake::AfterLogin, R"({"country":"-1"})",
         [&] { EXPECT_EQ(my_info.country, local.country); }},
        {"a collection text is stored only when it reads as its collection", Intake::AfterLogout,
         R"({"SpiderData":"","MailboxData":"garbage{{","MatchesboxData":"[]","FriendListData":)" + quoted(bea) + "}",
         [&] {
             EXPECT_EQ(spiderData_var.size(), 2u);
             // The unreadable text was not written; the store still has the empty mailbox saved by
             // prepare(). The empty SpiderData text is passed over in the same way, so both
             // spiders remain.
             EXPECT_EQ(storedText("MailboxData"), "{}");
             EXPECT_EQ(storedText("FriendListData"), bea);
             ASSERT_EQ(friendsData_var.size(), 1u);
             EXPECT_EQ(friendsData_var[0].code, "BEA00001");
         }},
        {"an empty achievements text empties them", Intake::AfterLogin, R"({"AchievementsData":""})",
         [] {
             // Here an empty text is a valid collection, unlike for SpiderData: it is stored as it
             // is, and the reload yields no achievements.
             EXPECT_EQ(storedText("AchievementsData"), "");
             EXPECT_TRUE(achievementsData_var.empty());
         }},
        {"a null achievements text keeps them", Intake::AfterLogout, R"({"AchievementsData":null})",
         [] { EXPECT_EQ(achievementsData_var.size(), 1u); }},
        {"the start-up sync keeps its own rules for the photo and the achievements", Intake::Sync,
         R"({"photo":"","AchievementsData":""})",
         [] {
             // The reverse of login and logout: the empty photo replaces the local one, while the
             // empty achievements text is passed over.
             EXPECT_EQ(my_info.photo, "");
             EXPECT_EQ(achievementsData_var.size(), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs for each case, because the intake changes both the globals and the store, and the
        // next case counts on the local values.
        prepare();
        takeIn(c.user, c.intake);
        c.check();
    }
}

}  // namespace
