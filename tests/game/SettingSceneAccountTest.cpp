// The social login and logout of the settings view, against the local game server with a scripted
// social network: which account the game ends on, what each request carries, and that a failure at
// any step leaves both accounts and the device as they were.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "SettingScene.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "platform/social/Social.h"
#include "support/Builders.h"
#include "support/LocalGameServer.h"

namespace {

using namespace engine::test;
using gameserver::Fault;
using gameserver::Record;

constexpr const char* kDeviceId = "device-ash";
constexpr const char* kSocialId = "social-ash";
constexpr const char* kSocialProfile = R"({"id":"social-ash","name":"Ash Socialite","email":"ash@social.example"})";
constexpr const char* kOfflineText = "Please Check Your\nInternet Connection.";

const std::vector<std::string> kNumberFields = {"points",
                                                "rank",
                                                "coin",
                                                "gems",
                                                "potions",
                                                "total_fights",
                                                "win_fights",
                                                "total_spider_species",
                                                "owned_spider_species",
                                                "country"};
const std::vector<std::string> kCollectionKeys = {"SpiderData",    "MailboxData",    "MatchesboxData",
                                                  "SpiderDexData", "FriendListData", "AchievementsData"};

std::vector<std::string> joined(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<std::string> fieldNames(const gameserver::FormFields& fields)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : fields.all()) out.push_back(name);
    return out;
}

std::string field(const Record& record, const char* name) { return gameserver::findField(record, name).value_or(""); }

std::string storedText(const std::string& key) { return engine::KeyValueStore::get().getString(key); }

// The profile as the store holds it.
PlayerData storedProfile()
{
    const PlayerData inMemory = my_info;
    GameApplication::getUserData();
    const PlayerData stored = my_info;
    my_info = inMemory;
    return stored;
}

// What a failed switch must leave exactly as it was on the device.
struct DeviceState {
    PlayerData profile;
    PlayerData savedProfile;
    std::map<std::string, std::string> savedCollections;
    size_t spiders = 0;
    bool loggedIn = false;
    std::string socialId;

    static DeviceState now()
    {
        DeviceState state{my_info,
                          storedProfile(),
                          {},
                          spiderData_var.size(),
                          FacebookBridge::getInstance()->isLogin(),
                          storedText("FBUserId")};
        for (const std::string& key : kCollectionKeys) state.savedCollections[key] = storedText(key);
        return state;
    }
    bool operator==(const DeviceState&) const = default;
};

void PrintTo(const PlayerData& p, std::ostream* out)
{
    *out << "{" << p.unique_id << " " << p.online_id << " " << p.name << " photo " << p.photo.size() << " coin "
         << p.coin << " level " << p.level_no << " points " << p.points << " species " << p.total_spider_species << "/"
         << p.owned_spider_species << "}";
}

void PrintTo(const DeviceState& state, std::ostream* out)
{
    PrintTo(state.profile, out);
    *out << " saved ";
    PrintTo(state.savedProfile, out);
    for (const auto& [key, text] : state.savedCollections) *out << " " << key << ":" << text.size();
    *out << " spiders " << state.spiders << " loggedIn " << state.loggedIn << " socialId '" << state.socialId << "'";
}

// Where a switch is made to fail, and how.
enum class Step { Probe, Upload, SocialRefused, SocialProfileUnusable, Fetch };
struct FailureCase {
    const char* name;
    Step step;
    Fault fault;
};

class SettingSceneAccountTest : public LocalGameServerTest {
protected:
    void SetUp() override
    {
        LocalGameServerTest::SetUp();
        setDeviceId(kDeviceId);
        social::Plugin::get().setBackend(social);
        launch();
        ASSERT_TRUE(runUntilHomeOverNetwork());
    }

    static SettingScene* openSettings()
    {
        ScreenRoutes::goToMenu(MenuView::kSettings);
        step();
        return dynamic_cast<SettingScene*>(node_menu.get());
    }

    // A record written straight to the server, as another install of the game would.
    void putRecord(const std::string& identity, httplib::Params fields)
    {
        fields.emplace("device_id", identity);
        httplib::Client client(server->baseUrl());
        auto result = client.Post("/users/list", fields);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200);
    }

    // The game's current state uploaded under the identity, so the server holds what the device does.
    static void uploadDeviceStateAs(const std::string& identity)
    {
        bool answered = false;
        ServerRequests::post("/users/list", ServerRequests::accountRecordUpload(identity),
                             [&](const engine::HttpResponse&) { answered = true; });
        ASSERT_TRUE(runOverNetworkUntil([&] { return answered; }));
    }

    static bool settled(SettingScene* settings) { return !settings->getLoadingSprite().isShowing(); }

    // The social network grants the login and hands over the profile.
    void grantSocialLogin()
    {
        social->answerLogin(true, "ok");
        ASSERT_EQ(social->requests().size(), 1u);
        social->answerApi(0, kSocialProfile);
    }

    // Taps the social box and runs the login up to the social network's turn.
    void startLogin(SettingScene* settings, size_t loginsBefore)
    {
        tap(settings->getSocialCheckBox());
        ASSERT_TRUE(runOverNetworkUntil([&] { return social->logins().size() > loginsBefore || settled(settings); }));
    }

    // A whole login, from the settings view to the home screen.
    void logInToTheSocialAccount()
    {
        SettingScene* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        startLogin(settings, social->logins().size());
        grantSocialLogin();
        ASSERT_TRUE(runOverNetworkUntil([] { return onHomeScreen() && !node_menu; }));
        ASSERT_TRUE(FacebookBridge::getInstance()->isLogin());
    }

    std::vector<gameserver::ReceivedRequest> accountRequests() const { return requestsTo("/users/list"); }

    // Both accounts on the server and the device, before a switch that must fail.
    struct Snapshot {
        Record device;
        Record social;
        DeviceState state;
    };
    Snapshot snapshot() const
    {
        return {server->accountOf(kDeviceId), server->accountOf(kSocialId), DeviceState::now()};
    }

    // The faults of the probe and the upload go in before the tap.
    void armFault(const FailureCase& c)
    {
        if (c.step == Step::Probe) server->setFault("/connectivity", c.fault);
        if (c.step == Step::Upload) server->setFault("/users/list", c.fault);
    }

    void settleAndExpectNothingChanged(SettingScene* settings, const Snapshot& before)
    {
        // A switch that went through anyway takes the view with the old scene.
        ASSERT_TRUE(runOverNetworkUntil([&] { return node_menu.get() != settings || settled(settings); }));
        server->clearFault("/connectivity");
        server->clearFault("/users/list");
        EXPECT_EQ(DeviceState::now(), before.state);
        EXPECT_EQ(server->accountOf(kDeviceId), before.device);
        EXPECT_EQ(server->accountOf(kSocialId), before.social);
        ASSERT_EQ(node_menu.get(), settings);
    }

    static void closeOfflineAlert(SettingScene* settings)
    {
        EXPECT_TRUE(settings->getAlertPopup().isOpen());
        EXPECT_EQ(settings->getAlertPopup().getAlertLabel()->getString(), kOfflineText);
        advance(0.5);
        tap(settings->getAlertPopup().getContinueItem());
        advance(0.5);
    }

    std::shared_ptr<social::ScriptedSocial> social = std::make_shared<social::ScriptedSocial>();
};

TEST_F(SettingSceneAccountTest, LoginMovesTheGameOntoTheSocialAccount)
{
    // The social account, kept by another install; the device has progress of its own.
    SpiderData cloudSpider;
    cloudSpider.no = 1;
    cloudSpider.spiderData = {7, 4, kCommonSpiderType, "Cloud Spider", 1, 5, 13};
    cloudSpider.matchboxPosition = 101;
    cloudSpider.growth = 100;
    putRecord(kSocialId, {{"unique_id", "CLOUD001"},
                          {"online_id", "cloud@example.org"},
                          {"name", "Ash Cloud"},
                          {"photo", "Y2xv+dWQ="},
                          {"coin", "900"},
                          {"points", "1000"},
                          {"country", "40"},
                          {"SpiderData", SavedCollections::writeSpiders({cloudSpider})},
                          {"AchievementsData", ""}});
    const Record socialBefore = server->accountOf(kSocialId);
    my_info.coin = 555;
    GameApplication::updateUserData();
    const PlayerData device = my_info;
    const std::string deviceSpiders = SavedCollections::writeSpiders(spiderData_var);
    ASSERT_NE(spiderData_var.size(), 1u);
    server->clearRequests();

    logInToTheSocialAccount();

    EXPECT_EQ(storedText("FBUserId"), kSocialId);
    EXPECT_EQ(my_info.unique_id, "CLOUD001");
    EXPECT_EQ(my_info.name, "Ash Cloud");
    EXPECT_EQ(my_info.online_id, "ash@social.example");  // the social profile's, not the record's
    EXPECT_EQ(my_info.photo, "Y2xv+dWQ=");
    EXPECT_EQ(my_info.coin, 900);
    EXPECT_EQ(my_info.country, 40);
    EXPECT_EQ(storedProfile(), my_info);
    ASSERT_EQ(spiderData_var.size(), 1u);
    EXPECT_EQ(spiderData_var[0].spiderData.name, "Cloud Spider");
    EXPECT_TRUE(achievementsData_var.empty());
    EXPECT_EQ(storedText("AchievementsData"), "");

    // Probe, the device's upload, then the fetch under the social identity.
    ASSERT_EQ(requestsTo("/connectivity").size(), 1u);
    EXPECT_EQ(requestsTo("/connectivity")[0].method, "GET");
    const auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& upload = requests[0].fields;
    EXPECT_EQ(fieldNames(upload),
              joined(joined({"device_id", "unique_id", "online_id", "name", "photo"}, kNumberFields), kCollectionKeys));
    EXPECT_EQ(upload.get("device_id"), kDeviceId);
    EXPECT_EQ(upload.get("unique_id"), device.unique_id);
    EXPECT_EQ(upload.get("coin"), "555");
    const auto& fetch = requests[1].fields;
    EXPECT_EQ(fieldNames(fetch),
              joined(joined({"device_id", "isUpdateFirstTimeData", "name", "online_id", "photo"}, kNumberFields),
                     kCollectionKeys));
    EXPECT_EQ(fetch.get("device_id"), kSocialId);
    EXPECT_EQ(fetch.get("isUpdateFirstTimeData"), "1");
    EXPECT_EQ(fetch.get("name"), "Ash Social");  // what the social profile wrote: its name's first 10 bytes
    EXPECT_EQ(fetch.get("online_id"), "ash@social.example");
    EXPECT_EQ(fetch.get("coin"), "555");

    // The device's progress stays under the device identity; the social account was only read.
    const Record deviceRecord = server->accountOf(kDeviceId);
    EXPECT_EQ(field(deviceRecord, "coin"), "555");
    EXPECT_EQ(field(deviceRecord, "unique_id"), device.unique_id);
    EXPECT_EQ(field(deviceRecord, "SpiderData"), deviceSpiders);
    EXPECT_EQ(server->accountOf(kSocialId), socialBefore);
}

TEST_F(SettingSceneAccountTest, LogoutMovesTheGameBackOntoTheDeviceAccount)
{
    my_info.online_id = "device@example.org";
    GameApplication::updateUserData();
    const std::string deviceSpiders = SavedCollections::writeSpiders(spiderData_var);
    const std::string friendCode = my_info.unique_id;
    // The first login: the server makes the social account from the device's state, with a
    // friend code of its own that the device takes.
    logInToTheSocialAccount();
    const Record socialAtLogin = server->accountOf(kSocialId);
    EXPECT_EQ(field(socialAtLogin, "name"), "Ash Social");
    EXPECT_EQ(field(socialAtLogin, "SpiderData"), deviceSpiders);
    EXPECT_NE(field(socialAtLogin, "unique_id"), friendCode);
    EXPECT_EQ(my_info.unique_id, field(socialAtLogin, "unique_id"));
    EXPECT_EQ(SavedCollections::writeSpiders(spiderData_var), deviceSpiders);
    const Record deviceBefore = server->accountOf(kDeviceId);
    ASSERT_FALSE(deviceBefore.empty());
    // Progress made under the social account.
    my_info.coin += 250;
    const int32_t socialCoins = my_info.coin;
    spiderData_var.pop_back();
    GameApplication::updateUserData();
    server->clearRequests();

    SettingScene* settings = openSettings();
    ASSERT_TRUE(settings->getSocialCheckBox()->isSelected());
    tap(settings->getSocialCheckBox());
    ASSERT_TRUE(runOverNetworkUntil([] { return onHomeScreen() && !node_menu; }));

    EXPECT_FALSE(FacebookBridge::getInstance()->isLogin());
    EXPECT_EQ(social->logouts(), 1);
    EXPECT_EQ(storedText("FBUserId"), "");
    EXPECT_EQ(CommanBridge::getUniqueID(), kDeviceId);
    EXPECT_EQ(my_info.coin, std::stoi(field(deviceBefore, "coin")));
    EXPECT_EQ(my_info.online_id, "device@example.org");
    EXPECT_EQ(my_info.unique_id, friendCode);
    EXPECT_EQ(SavedCollections::writeSpiders(spiderData_var), deviceSpiders);
    EXPECT_EQ(storedProfile(), my_info);

    // The social account's upload while still logged in, then the device's record by its id alone.
    const auto requests = accountRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(fieldNames(requests[0].fields),
              joined(joined({"device_id", "unique_id", "online_id", "name", "photo"}, kNumberFields), kCollectionKeys));
    EXPECT_EQ(requests[0].fields.get("device_id"), kSocialId);
    EXPECT_EQ(requests[0].fields.get("coin"), std::to_string(socialCoins));
    EXPECT_EQ(fieldNames(requests[1].fields), std::vector<std::string>{"device_id"});
    EXPECT_EQ(requests[1].fields.get("device_id"), kDeviceId);

    EXPECT_EQ(field(server->accountOf(kSocialId), "coin"), std::to_string(socialCoins));
    EXPECT_EQ(server->accountOf(kDeviceId), deviceBefore);
}

TEST_F(SettingSceneAccountTest, ALogoutThatFindsNoDeviceRecordMakesOneFromTheDevicesState)
{
    logInToTheSocialAccount();
    const std::string socialCode = my_info.unique_id;
    my_info.coin = 777;
    GameApplication::updateUserData();
    const std::string spiders = SavedCollections::writeSpiders(spiderData_var);
    // The phone the player logs out on has never had an account of its own on the server.
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [](const javaside::Args&) { return std::string("device-new"); });
    ASSERT_TRUE(server->accountOf("device-new").empty());

    SettingScene* settings = openSettings();
    tap(settings->getSocialCheckBox());
    ASSERT_TRUE(runOverNetworkUntil([] { return onHomeScreen() && !node_menu; }));

    EXPECT_FALSE(FacebookBridge::getInstance()->isLogin());
    EXPECT_EQ(CommanBridge::getUniqueID(), "device-new");
    const Record made = server->accountOf("device-new");
    EXPECT_EQ(field(made, "coin"), "777");
    EXPECT_EQ(field(made, "SpiderData"), spiders);
    EXPECT_NE(field(made, "unique_id"), socialCode);
    EXPECT_EQ(my_info.unique_id, field(made, "unique_id"));
    EXPECT_EQ(storedProfile(), my_info);
    EXPECT_EQ(field(server->accountOf(kSocialId), "unique_id"), socialCode);
    EXPECT_EQ(field(server->accountOf(kSocialId), "coin"), "777");
}

TEST_F(SettingSceneAccountTest, AFailedLoginLeavesBothAccountsAndTheDeviceAsTheyWere)
{
    putRecord(kSocialId, {{"unique_id", "CLOUD001"}, {"name", "Ash Cloud"}, {"coin", "900"}});
    uploadDeviceStateAs(kDeviceId);
    const Snapshot before = snapshot();
    const FailureCase cases[] = {
        {"offline", Step::Probe, Fault::withStatus(503)},
        {"upload refused", Step::Upload, Fault::withStatus(500)},
        {"upload answered without user", Step::Upload, Fault::withRawBody(R"({"status":1})")},
        {"upload lost", Step::Upload, Fault::drop()},
        {"social login refused", Step::SocialRefused, {}},
        {"social profile unusable", Step::SocialProfileUnusable, {}},
        {"fetch refused", Step::Fetch, Fault::withStatus(500, R"({"status":1,"user":{"coin":"900"}})")},
        {"fetch answered without user", Step::Fetch, Fault::withRawBody(R"({"status":1,"user":"CLOUD001"})")},
        {"fetch answered with no JSON", Step::Fetch, Fault::withRawBody("<html>")},
        {"fetch lost", Step::Fetch, Fault::drop()},
    };
    SettingScene* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        const size_t logins = social->logins().size();
        armFault(c);
        startLogin(settings, logins);
        ASSERT_EQ(requestsTo("/connectivity").size(), 1u);
        ASSERT_EQ(social->logins().size(), logins + (c.step > Step::Upload ? 1 : 0));
        switch (c.step) {
        case Step::SocialRefused:
            social->answerLogin(false, "cancelled");
            break;
        case Step::SocialProfileUnusable:
            social->answerLogin(true, "ok");
            social->answerApi(0, "{}");
            break;
        case Step::Fetch:
            server->setFault("/users/list", c.fault);
            grantSocialLogin();
            break;
        default:
            break;
        }
        ASSERT_NO_FATAL_FAILURE(settleAndExpectNothingChanged(settings, before));
        EXPECT_FALSE(settings->getSocialCheckBox()->isSelected());
        EXPECT_FALSE(settings->isLoginPollRunning());
        if (c.step == Step::Fetch) {
            EXPECT_EQ(accountRequests().size(), 2u);
        }
        if (c.step == Step::Probe) closeOfflineAlert(settings);
        EXPECT_TRUE(settings->getSocialCheckBox()->isEnabled());
    }
}

TEST_F(SettingSceneAccountTest, AFailedLogoutLeavesBothAccountsAndTheDeviceAsTheyWere)
{
    logInToTheSocialAccount();
    my_info.coin += 100;
    GameApplication::updateUserData();
    uploadDeviceStateAs(kSocialId);
    const Snapshot before = snapshot();
    ASSERT_TRUE(before.state.loggedIn);
    ASSERT_EQ(before.state.socialId, kSocialId);
    const FailureCase cases[] = {
        {"offline", Step::Probe, Fault::withStatus(503)},
        {"upload refused", Step::Upload, Fault::withStatus(500)},
        {"upload answered without user", Step::Upload, Fault::withRawBody(R"({"status":1})")},
        {"upload lost", Step::Upload, Fault::drop()},
        {"fetch refused", Step::Fetch, Fault::withStatus(500)},
        {"fetch answered without user", Step::Fetch, Fault::withRawBody(R"({"status":1})")},
        {"fetch lost", Step::Fetch, Fault::drop()},
    };
    SettingScene* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        armFault(c);
        // The upload waits at the server until the fault for the fetch is in place.
        if (c.step == Step::Fetch) server->setFault("/users/list", Fault::hold());
        tap(settings->getSocialCheckBox());
        ASSERT_TRUE(settings->getLoadingSprite().isShowing());
        if (c.step == Step::Fetch) {
            ASSERT_TRUE(runOverNetworkUntil([&] { return accountRequests().size() == 1; }));
            server->setFault("/users/list", c.fault);
        }
        ASSERT_NO_FATAL_FAILURE(settleAndExpectNothingChanged(settings, before));
        EXPECT_TRUE(settings->getSocialCheckBox()->isSelected());
        if (c.step == Step::Fetch) {
            // A reply without the record is taken as none kept: the device's own goes up anew.
            const auto requests = accountRequests();
            ASSERT_EQ(requests.size(), c.fault.kind == Fault::Kind::RawBody ? 3u : 2u);
            for (size_t i = 1; i < requests.size(); ++i) EXPECT_EQ(requests[i].fields.get("device_id"), kDeviceId);
        }
        if (c.step == Step::Probe) closeOfflineAlert(settings);
        EXPECT_TRUE(settings->getSocialCheckBox()->isEnabled());
    }
    EXPECT_EQ(social->logouts(), 0);
}

TEST_F(SettingSceneAccountTest, TheLoginPollRunsOnceASecondAndGivesUpAfterAMinute)
{
    server->clearRequests();
    SettingScene* settings = openSettings();
    startLogin(settings, 0);
    ASSERT_EQ(social->logins().size(), 1u);
    EXPECT_EQ(social->logins()[0], (social::Permissions{"email", "public_profile"}));
    EXPECT_TRUE(settings->isLoginPollRunning());

    // The social network never answers: a minute of polls, then the login is given up.
    advance(59.5, 0.25f);
    EXPECT_TRUE(settings->getLoadingSprite().isShowing());
    EXPECT_TRUE(settings->isLoginPollRunning());
    advance(1.0, 0.25f);
    EXPECT_FALSE(settings->isLoginPollRunning());
    EXPECT_FALSE(settings->getLoadingSprite().isShowing());
    EXPECT_FALSE(settings->getSocialCheckBox()->isSelected());
    EXPECT_EQ(social->logouts(), 1);
    EXPECT_EQ(accountRequests().size(), 1u);

    // Answered before the first poll: the fetch leaves 1.0 s after the upload's reply.
    startLogin(settings, 1);
    grantSocialLogin();
    advance(0.95);
    EXPECT_TRUE(settings->isLoginPollRunning());
    EXPECT_EQ(accountRequests().size(), 2u);
    advance(0.1);
    EXPECT_FALSE(settings->isLoginPollRunning());
    ASSERT_TRUE(runOverNetworkUntil([] { return onHomeScreen() && !node_menu; }));
    EXPECT_EQ(accountRequests().size(), 3u);
    EXPECT_EQ(accountRequests()[2].fields.get("device_id"), kSocialId);
}

}  // namespace

namespace {

// What the player finds of an account on the device.
struct Seen {
    bool loggedIn = false;
    std::string identity;
    std::string friendCode;
    int32_t coin = 0;
    std::string spiders;

    static Seen now()
    {
        return {FacebookBridge::getInstance()->isLogin(), CommanBridge::getUniqueID(), my_info.unique_id, my_info.coin,
                SavedCollections::writeSpiders(spiderData_var)};
    }
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << "{loggedIn " << seen.loggedIn << " as '" << seen.identity << "' code " << seen.friendCode << " coin "
         << seen.coin << " spiders " << seen.spiders << "}";
}

enum class Switch { LoginToAKeptAccount, LoginToANewAccount, Logout };
// The kill comes right after the n-th flush that writes since the social box was tapped, or at one
// of the two points where the switch waits on the outside.
constexpr int kOnceTheSocialLoginIsGranted = -1;
constexpr int kOnceTheServerHasTheFetch = -2;
constexpr int kLastKill = 5;

struct Kill {
    Switch direction;
    int afterFlush;
};

std::string PrintToString(const Kill& kill)
{
    const char* names[] = {"LoginToAKeptAccount", "LoginToANewAccount", "Logout"};
    std::string at = kill.afterFlush == kOnceTheSocialLoginIsGranted ? "AtSocialLogin"
                     : kill.afterFlush == kOnceTheServerHasTheFetch  ? "AtFetch"
                                                                     : "AfterFlush" + std::to_string(kill.afterFlush);
    return std::string(names[static_cast<int>(kill.direction)]) + at;
}

class AccountSwitchKillTest : public SettingSceneAccountTest, public ::testing::WithParamInterface<Kill> {
protected:
    void SetUp() override
    {
        SettingSceneAccountTest::SetUp();
        my_info.coin = 555;
        GameApplication::updateUserData();
        uploadDeviceStateAs(kDeviceId);
        deviceSeen = Seen::now();
        if (GetParam().direction != Switch::LoginToANewAccount) {
            putRecord(
                kSocialId,
                {{"unique_id", "CLOUD001"}, {"name", "Ash Cloud"}, {"coin", "900"}, {"SpiderData", cloudSpiders}});
        }
    }

    void dieAfter(int flushes)
    {
        engine::KeyValueStore::get().dieAfterFlushes(flushes, [this] {
            // A dead process reaches neither the server nor the social network.
            for (const char* path : kPaths) server->setFault(path, Fault::drop());
            social::Plugin::get().setBackend(std::make_shared<social::ScriptedSocial>());
        });
    }
    static bool dead() { return engine::KeyValueStore::get().isDead(); }

    // The switch from the tap to its end, or to the kill.
    void runSwitch(bool login)
    {
        const int kill = GetParam().afterFlush;
        if (kill > 0) dieAfter(kill);
        server->clearRequests();
        SettingScene* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        const size_t logins = social->logins().size();
        tap(settings->getSocialCheckBox());
        if (login) {
            ASSERT_TRUE(runOverNetworkUntil([&] { return dead() || social->logins().size() > logins; }));
            if (dead()) return;
            grantSocialLogin();
            if (kill == kOnceTheSocialLoginIsGranted) return;
            if (kill == kOnceTheServerHasTheFetch) {
                server->setFault("/users/list", Fault::hold());
                ASSERT_TRUE(runOverNetworkUntil([&] { return accountRequests().size() == 2; }));
                return;
            }
        }
        ASSERT_TRUE(runOverNetworkUntil([] { return dead() || (onHomeScreen() && !node_menu); }));
    }

    // The process ends where it stands; the game is started again on the same store and server.
    void relaunch()
    {
        restartProcess();
        for (const char* path : kPaths) {
            server->releaseHeld(path);
            server->clearFault(path);
        }
        social::Plugin::get().setBackend(social);
        launch();
        // The social network answers the start-up's profile request as on a phone.
        ASSERT_TRUE(runOverNetworkUntil([&] {
            while (!social->requests().empty()) social->answerApi(0, kSocialProfile);
            return onHomeScreen();
        }));
    }

    // No friend code is held by both records, and the device's account is the one its identity
    // keeps on the server.
    void expectTheServerAgrees(const Seen& seen) const
    {
        const std::string deviceCode = field(server->accountOf(kDeviceId), "unique_id");
        const std::string socialCode = field(server->accountOf(kSocialId), "unique_id");
        EXPECT_FALSE(!deviceCode.empty() && deviceCode == socialCode) << deviceCode;
        const Record kept = server->accountOf(seen.identity);
        EXPECT_EQ(field(kept, "unique_id"), seen.friendCode);
        EXPECT_EQ(field(kept, "coin"), std::to_string(seen.coin));
        EXPECT_EQ(field(kept, "SpiderData"), seen.spiders);
    }

    static constexpr const char* kPaths[] = {"/users/list", "/connectivity", "/users/getGift",
                                             "/users/getLeaderboardRank"};
    Seen deviceSeen;
    const std::string cloudSpiders = SavedCollections::writeSpiders({build::spiderAt(101)});
};

TEST_P(AccountSwitchKillTest, FindsTheWholeOldAccountOrTheWholeNewOneAfterARelaunch)
{
    Seen before = deviceSeen;
    Seen after;
    if (GetParam().direction == Switch::Logout) {
        logInToTheSocialAccount();
        // Progress made under the social account must survive whatever the logout meets.
        my_info.coin += 100;
        GameApplication::updateUserData();
        before = Seen::now();
        after = deviceSeen;
        ASSERT_NO_FATAL_FAILURE(runSwitch(false));
    } else {
        ASSERT_NO_FATAL_FAILURE(runSwitch(true));
        const bool kept = GetParam().direction == Switch::LoginToAKeptAccount;
        after = {true, kSocialId, kept ? "CLOUD001" : field(server->accountOf(kSocialId), "unique_id"),
                 kept ? 900 : deviceSeen.coin, kept ? cloudSpiders : deviceSeen.spiders};
    }
    // The last kill lies past the switch's end, so every flush of the switch is a kill point.
    if (GetParam().afterFlush == kLastKill) {
        EXPECT_TRUE(onHomeScreen() && !node_menu);
    }

    ASSERT_NO_FATAL_FAILURE(relaunch());

    const Seen seen = Seen::now();
    EXPECT_TRUE(seen == before || seen == after)
        << ::testing::PrintToString(seen) << "\nold " << ::testing::PrintToString(before) << "\nnew "
        << ::testing::PrintToString(after);
    EXPECT_EQ(storedProfile().unique_id, my_info.unique_id);
    EXPECT_EQ(storedProfile().coin, my_info.coin);
    expectTheServerAgrees(seen);
    if (GetParam().direction == Switch::Logout) {
        EXPECT_EQ(field(server->accountOf(kSocialId), "coin"), std::to_string(before.coin));
    }
    // The kept social account is only ever read: the device's progress never lands on it.
    if (GetParam().direction == Switch::LoginToAKeptAccount) {
        EXPECT_EQ(field(server->accountOf(kSocialId), "unique_id"), "CLOUD001");
        EXPECT_EQ(field(server->accountOf(kSocialId), "coin"), "900");
    }
}

std::vector<Kill> killPoints()
{
    std::vector<Kill> kills;
    for (Switch direction : {Switch::LoginToAKeptAccount, Switch::LoginToANewAccount, Switch::Logout}) {
        for (int flush = 1; flush <= kLastKill; ++flush) kills.push_back({direction, flush});
        // The logout's fetch writes nothing on the server: a kill there is one after the mark's flush.
        if (direction == Switch::Logout) continue;
        kills.push_back({direction, kOnceTheSocialLoginIsGranted});
        kills.push_back({direction, kOnceTheServerHasTheFetch});
    }
    return kills;
}

INSTANTIATE_TEST_SUITE_P(EveryStep, AccountSwitchKillTest, ::testing::ValuesIn(killPoints()),
                         [](const auto& info) { return PrintToString(info.param); });

}  // namespace
