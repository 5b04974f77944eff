// The settings view's account switch, one reply a part: the login's upload and its fetch, then,
// when the login went through, the logout's upload and its fetch. A switch that does not complete
// leaves the profile and the login as they were; every collection then saved reads back.
// fuzz-options: -max_len=65536 -dict=json.dict
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "GameData.h"
#include "MenuScene.h"
#include "SavedCollections.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "SettingScene.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "platform/social/Social.h"
#include "support/FuzzSupport.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace {

constexpr const char* kDeviceId = "device-maya";
constexpr const char* kSocialProfile = R"({"id":"social-maya","name":"Maya Social","email":"maya@social.example"})";

// A loaded player whose device identity the Java side reports.
void loadedPlayer()
{
    fuzz::freshGame();
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [](const javaside::Args&) { return std::string(kDeviceId); });
    country_Names.assign(196, "Country");
    my_info.name = "Maya";
    my_info.unique_id = "MAYA0001";
    my_info.photo = "bWF5YQ==";
    my_info.points = 120;
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->getPlistData();
    bridge->seedEmptyCollections();
}

SettingScene* openSettings()
{
    engine::Director::get().runWithScene(MenuScene::createScene(MenuView::kSettings));
    engine::test::step();
    return dynamic_cast<SettingScene*>(node_menu.get());
}

// The social box switched by the player, the probe answered online, then the upload and the fetch
// with the two replies; the social network grants the login whenever it is asked.
void runSwitch(engine::ScriptedHttp& http, social::ScriptedSocial& social, bool selected, const std::string& upload,
               const std::string& fetch)
{
    SettingScene* settings = openSettings();
    if (!settings) fuzz::fail("the settings view did not open");
    engine::CheckBox* box = settings->getSocialCheckBox();
    box->setSelected(selected);
    settings->selectedEvent(box,
                            selected ? engine::CheckBox::EventType::Selected : engine::CheckBox::EventType::Unselected);
    if (!fuzz::answer(http, "/connectivity", "ok")) fuzz::fail("the switch sent no connectivity check");
    engine::test::step();
    if (!fuzz::answer(http, "/users/list", upload)) fuzz::fail("the switch sent no upload");
    engine::test::step();
    if (selected && !social.logins().empty()) {
        social.answerLogin(true, "ok");
        social.answerApi(0, kSocialProfile);
    }
    engine::test::advance(1.1);
    if (fuzz::waitForRequest(http, "/users/list", 5) >= 0) fuzz::answer(http, "/users/list", fetch);
    engine::test::step(3);
}

void expectUnchanged(const PlayerData& before, bool loggedIn, const char* what)
{
    if (!(my_info == before)) fuzz::fail("a %s that did not complete changed the profile", what);
    if (FacebookBridge::getInstance()->isLogin() != loggedIn)
        fuzz::fail("a %s that did not complete changed the login", what);
}

void expectSavedCollectionsReadBack()
{
    for (const char* key : ServerRequests::kAccountCollections) {
        const std::string saved = engine::KeyValueStore::get().getString(key);
        if (!saved.empty() && !SavedCollections::isCollectionText(key, saved))
            fuzz::fail("the switch saved %s that the game cannot read: %s", key, saved.c_str());
    }
}

}  // namespace

// The real server's replies to the switch's own requests: the device's upload, the fetch of a
// social record kept by another install, the social upload and the device's record.
std::vector<std::string> fuzzSeeds()
{
    loadedPlayer();
    gameserver::AccountStore store(":memory:");
    gameserver::GameEndpoints server(store, 100, gameserver::kLeaderboardPhotoBytes);
    const auto list = [&](const FormBody& body) { return server.list(gameserver::FormFields::parse(body.text())); };
    const std::string upload = list(ServerRequests::accountRecordUpload(kDeviceId));
    store.updateAccount("social-maya", {{"unique_id", "CLOUD001"},
                                        {"name", "Maya Cloud"},
                                        {"coin", "900"},
                                        {"photo", "Y2xv dWQ="},
                                        {"AchievementsData", ""}});
    const std::string fetch = list(ServerRequests::recordWithoutFriendCode("social-maya"));
    // The device holds the social record's friend code once the login has taken it.
    my_info.unique_id = "CLOUD001";
    const std::string socialUpload = list(ServerRequests::accountRecordUpload("social-maya"));
    const std::string deviceRecord = list(FormBody().add("device_id=%s", kDeviceId));
    return {fuzz::joinParts({upload, fetch, socialUpload, deviceRecord}), fuzz::joinParts({upload, R"({"status":1})"})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> replies = fuzz::splitParts(data, size);
    replies.resize(4);
    loadedPlayer();
    engine::Director::get().setOpenGLView(engine::GLView::createWithFrameSize("fuzz", {1080, 1920}));
    screenSize = {1080, 1920};
    CurscreenSize = {1080, 1920};
    const auto http = fuzz::useScriptedServer();
    engine::Settings::get().connectivityUrl = "https://page.test/connectivity";
    const auto social = std::make_shared<social::ScriptedSocial>();
    social::Plugin::get().setBackend(social);
    FacebookBridge::getInstance()->initPlugins();
    FacebookBridge::getInstance()->loadPlugins();

    const PlayerData beforeLogin = my_info;
    runSwitch(*http, *social, true, replies[0], replies[1]);
    expectSavedCollectionsReadBack();
    if (!FacebookBridge::getInstance()->isLogin()) {
        expectUnchanged(beforeLogin, false, "login");
        return 0;
    }
    const PlayerData beforeLogout = my_info;
    runSwitch(*http, *social, false, replies[2], replies[3]);
    expectSavedCollectionsReadBack();
    if (FacebookBridge::getInstance()->isLogin()) expectUnchanged(beforeLogout, true, "logout");
    return 0;
}
