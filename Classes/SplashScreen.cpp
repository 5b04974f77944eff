/*
 * Brings the game up behind a loading animation and leaves for the home screen by a chain of
 * timers and server replies. init() builds the picture, the profile and the catalogues at once,
 * then schedules the collections and the skeleton cache. setSpiderDataTest() schedules
 * startDataGet(), whose reply handlers lead on to the gifts, then to the rank, then home. A step
 * whose server call fails goes on with local data, so the chain still reaches the home screen. The
 * steps share state through globals such as my_info and gift_values_var and through stored flags,
 * so their order matters.
 */
#include "SplashScreen.h"

#include <array>

#include "AcceptedGifts.h"
#include "AccountSwitch.h"
#include "CommanBridge.h"
#include "FacebookBridge.h"
#include "FightInProgress.h"
#include "GameApplication.h"
#include "ScreenRoutes.h"
#include "ServerRequests.h"
#include "SpiderLooks.h"
#include "TextFormat.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Action.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace {

constexpr float kSpiderDataDelay = 0.2f;
constexpr float kSkeletonDelay = 0.5f;
constexpr float kSyncDelay = 0.5f;
constexpr float kHomeDelay = 0.5f;
// Without a device identity the sync is retried this often, then given up.
constexpr float kSyncRetryInterval = 0.5f;
// Counts calls of startDataGet() without an identity, not retries: calls 1 to 9 each schedule
// another, and the 10th gives up, about 9 * 0.5 = 4.5 s after the first.
constexpr int kMaxSyncWaits = 10;
constexpr float kLoadingTextStep = 0.2f;

const char* const kFont = "ARLRDBD.TTF";
const char* const kForestMusic = "Spider_Forest_ambience_sound.mp3";
const std::array<const char*, 2> kMusic = {kForestMusic, "Spider_Fight_sound.mp3"};
const std::array<const char*, 10> kEffects = {
    "tap_button.mp3",     "Spider_Walk.mp3",    "Spider_punch.mp3",     "Spider_Jump.mp3",       "Spider_hit_dial.mp3",
    "Spider_fight_1.mp3", "Spider_fight_2.mp3", "Spider_fight_win.mp3", "Spider_fight_lose.mp3", "coin_pay.mp3"};

// Keeps one renderer per atlas name. A failed creation stores nothing, so the atlas stays absent
// from the cache and a later call tries it again.
void cacheRenderer(const std::string& atlas, const std::string& skeletonFile)
{
    if (skeleRendererCache.count(atlas)) return;
    if (skeleton::SkeletonRenderer* renderer = skeleton::SkeletonRenderer::create(skeletonFile, atlas, 1.0f))
        skeleRendererCache[atlas] = renderer;
}

// Fills country_Names so that an entry's index is the number in its key. The loop runs one past
// the size because numbering may start at 1: with Name_1 and Name_2 it visits 0, 1 and 2 and
// pushes an empty string, then both names. A missing number also pushes an empty string, which
// keeps the later indices in step. It appends, so a second call would double the list.
void loadCountryNames()
{
    const auto names = engine::Files::readPlistDictionary("CountryName.plist");
    for (size_t i = 0; i <= names.size(); ++i) {
        auto found = names.find(format("Name_%d", static_cast<int>(i)));
        country_Names.push_back(found == names.end() ? std::string() : found->second);
    }
}

// Puts a picture into the texture cache under its own file name. An unreadable file or undecodable
// image is skipped silently, and the cache gets no entry.
void loadTexture(const std::string& picture)
{
    if (auto bytes = engine::Files::readBytes(picture)) {
        if (auto texture = engine::textureFromImageBytes(*bytes, picture))
            engine::TextureCache::get().add(picture, texture);
    }
}

using BridgeStep = void (CommanBridge::*)();

// Runs exactly one of two bridge methods for a collection: seed when nothing, or an empty string,
// is stored under the key, otherwise load.
void loadOrSeed(const char* key, BridgeStep load, BridgeStep seed)
{
    CommanBridge* bridge = CommanBridge::getInstance();
    (bridge->*(bridge->getStringForKey(key, "").empty() ? seed : load))();
}

bool storedFlag(const char* key) { return CommanBridge::getInstance()->getBoolDataFromStore(key); }

}  // namespace

// The scene is returned even when no layer could be made; it is then empty.
engine::Scene* SplashScreen::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    if (SplashScreen* layer = engine::Ref::initAndAutorelease(new SplashScreen())) scene->addChild(layer);
    return scene;
}

bool SplashScreen::init()
{
    if (!engine::Layer::init()) return false;
    buildLoadingScreen();
    startLoadingTextCycle();
    CommanBridge::initPlugins();
    CommanBridge::loadPlugins();
    // A switch the last run did not commit: the game goes back onto the device's record.
    if (AccountSwitch::isPending()) AccountSwitch::leaveSocialLogin();
    // Asked only after a pending account switch has been dealt with, so it sees the login state
    // which that step leaves behind.
    if (FacebookBridge::getInstance()->isLogin()) FacebookBridge::getInstance()->updateUserInformation();
    setUpProfileAndCatalogues();
    LoadImages();
    // Both loads are put off so that init() can return first. Nominally the collections come at
    // 0.2 s, the skeletons at 0.5 s, and the sync at 0.2 + 0.5 = 0.7 s.
    scheduleOnce([this](float) { setSpiderDataTest(); }, kSpiderDataDelay, "setSpiderDataTest");
    scheduleOnce([](float) { Load_Skeleton_Data(); }, kSkeletonDelay, "Load_Skeleton_Data");
    return true;
}

void SplashScreen::buildLoadingScreen()
{
    background = engine::Sprite::create("Default_bg.png");
    if (background) {
        background->setPosition(540, 960);
        if (isiPhoneX) background->setScaleY(iPhoneX_BG_Scale * 1.12f);
        addChild(background);
    }
    if (engine::Sprite* panel = engine::Sprite::create("Loading_Back_Panel.png")) {
        panel->setPosition(540, 960);
        addChild(panel);
    }
    // Read from its own files: the cache is filled only later.
    skeleton::SkeletonAnimation* spider =
        skeleton::SkeletonAnimation::createWithFile("Pattern_01_01.json", "extra_character_10.atlas", 1.0f);
    spider->setPosition(540, 1036.8f);
    spider->setScale(1.2f);
    spider->setAnimation(1, "Idle", true);
    addChild(spider);
    loadingLabel = engine::Label::createWithTTF("Loading...", kFont, 92);
    loadingLabel->setTextColor({255, 255, 255, 255});
    // Anchored at its left edge, so the word stays in place while the dots after it come and go.
    loadingLabel->setAnchorPoint({0, 0.5f});
    loadingLabel->setPosition(324, 729.6f);
    addChild(loadingLabel);
    if (isiPhoneX) setScaleY(iPhoneX_Scale * 0.9f);
}

// Each text is preceded by a 0.2 s pause, so one round of four takes 0.8 s and the initial text
// also stays for one step. The callbacks keep only the pointer to the text, which is valid because
// string literals live as long as the program.
void SplashScreen::startLoadingTextCycle()
{
    std::vector<engine::Action*> steps;
    for (const char* text : {"Loading.", "Loading..", "Loading...", "Loading"}) {
        steps.push_back(engine::DelayTime::create(kLoadingTextStep));
        steps.push_back(engine::CallFunc::create([this, text] { loadingLabel->setString(text); }));
    }
    runAction(engine::RepeatForever::create(engine::Sequence::create(steps)));
}

// The profile is read first because the test below depends on it, and again afterwards to pick up
// what the first-time set-up may have changed.
void SplashScreen::setUpProfileAndCatalogues()
{
    GameApplication::getUserData();
    // A profile has a friend code; a store with the first-launch flag but none gets a new one.
    if (isFirstTimeSetData || my_info.unique_id.empty()) GameApplication::setFirstTimeData();
    GameApplication::getUserData();
    GameApplication::register_all_packages_call();
    SplashScreen::setSpiderInitiallyData();
    SplashScreen::Load_Habitat_shop_Data();
    SplashScreen::Load_SpiderMart_Data();
}

void SplashScreen::LoadImages()
{
    audio::AudioEngine& audio = audio::AudioEngine::get();
    for (const char* music : kMusic) audio.preloadBackgroundMusic(music);
    for (const char* effect : kEffects) audio.preloadEffect(effect);
    loadCountryNames();
    loadTexture("Forest_BG.png");
}

void SplashScreen::setSpiderDataTest()
{
    CommanBridge* bridge = CommanBridge::getInstance();
    // A first launch seeds all three collections without looking at the store. Later launches
    // decide for each collection separately, so one missing collection does not reset the other
    // two.
    if (isFirstTimeSetData) {
        bridge->setSpiderDexData();
        bridge->setSpiderData();
        bridge->setMatchesboxData();
    } else {
        loadOrSeed("SpiderDexData", &CommanBridge::getSpiderDexData, &CommanBridge::setSpiderDexData);
        loadOrSeed("SpiderData", &CommanBridge::getSpiderData, &CommanBridge::setSpiderData);
        loadOrSeed("MatchesboxData", &CommanBridge::getMatchesboxData, &CommanBridge::setMatchesboxData);
        bridge->seedEmptyCollections();
    }
    scheduleOnce([this](float) { startDataGet(); }, kSyncDelay, "startDataGet");
    engine::log("Device Id : %s", ServerRequests::maskedIdentity(CommanBridge::getUniqueID()).c_str());
}

// Fills the renderer cache for each species: one legendary atlas, which uses colour 0, and for
// each colour a common and a wild mate atlas. Spiders share one skeleton file and wild mates
// another; only the atlas differs between entries.
void SplashScreen::Load_Skeleton_Data()
{
    const std::string spiderSkeleton = "Pattern_01_01.json";
    // "%.2d" pads to two digits, so this gives "Female_01.json".
    const std::string wildMateSkeleton = format("Female_%.2d.json", 1);
    for (int n = 1; n <= TotalTypeOfSpider; ++n) {
        cacheRenderer(SpiderLooks::atlasName(n, 0, kLegendarySpiderType), spiderSkeleton);
        for (int c = 1; c <= kColoursPerSpecies; ++c) {
            cacheRenderer(SpiderLooks::atlasName(n, c, kCommonSpiderType), spiderSkeleton);
            cacheRenderer(SpiderLooks::wildMateAtlasName(n, c), wildMateSkeleton);
        }
    }
}

// Chooses how to sync: wait for a device identity, finish a pending account switch, or ask for the
// account by device id. Each branch ends in startToGetGift() sooner or later, or schedules this
// method again.
void SplashScreen::startDataGet()
{
    // The collections are loaded or seeded by now; an empty spider list is a player's own state.
    if (CommanBridge::getUniqueID().empty()) {
        if (++syncWaits < kMaxSyncWaits) {
            scheduleOnce([this](float) { startDataGet(); }, kSyncRetryInterval, "startDataGet");
            return;
        }
        engine::log("Start-up sync skipped: no device identity after %d tries", syncWaits);
        continueWithLocalData();
        return;
    }
    if (AccountSwitch::isPending()) {
        AccountSwitch::enterDeviceRecord(this, [this](bool entered) { onDeviceRecordEntered(entered); });
        return;
    }
    FormBody body;
    body.add("device_id=%s", CommanBridge::getUniqueID());
    // Until isUpdateOnlineData is stored, the request also carries the account record, plus
    // isUpdateFirstTimeData=1 if that flag is not stored either. With isUpdateOnlineData set, it
    // holds the device id alone.
    if (!storedFlag("isUpdateOnlineData")) {
        if (!storedFlag("isUpdateFirstTimeData")) body.add("&isUpdateFirstTimeData=%d", 1);
        ServerRequests::addAccountRecord(body);
    }
    ServerRequests::postFor(this, "/users/list", body, &SplashScreen::onstartDataFetchCompleted);
}

// Reading comes before seeding, so that only collections still empty after the read are seeded.
void SplashScreen::loadSavedCollections()
{
    CommanBridge::getInstance()->getPlistData();
    CommanBridge::getInstance()->seedEmptyCollections();
}

void SplashScreen::continueWithLocalData()
{
    loadSavedCollections();
    startToGetGift();
}

void SplashScreen::onstartDataFetchCompleted(const engine::HttpResponse& response)
{
    if (!ServerRequests::counts(response)) {
        engine::log("Start-up sync failed: status %ld %s", response.status, response.error.c_str());
        continueWithLocalData();
        return;
    }
    const rapidjson::Document reply = ServerRequests::readReply(response);
    CommanBridge* bridge = CommanBridge::getInstance();
    // Points into `reply`, so it may be used only while that document is alive. Null when the
    // reply has no such object.
    const rapidjson::Value* user = ServerRequests::objectMember(reply, "user");
    if (user) ServerRequests::adoptAccountRecord(*user);
    // Runs after the adoption, so the collections are read with the account's record already in
    // place.
    loadSavedCollections();
    // Needs an adopted record, whereas isUpdateOnlineData below is set after any reply that
    // counts.
    if (user && !storedFlag("isUpdateFirstTimeData")) bridge->setDataToStore("isUpdateFirstTimeData", true);
    GameApplication::updateUserData();
    bridge->setDataToStore("isUpdateOnlineData", true);
    startToGetGift();
}

void SplashScreen::onDeviceRecordEntered(bool entered)
{
    if (!entered) {
        engine::log("Start-up sync failed: the unfinished account switch waits for the next start");
        continueWithLocalData();
        return;
    }
    CommanBridge* bridge = CommanBridge::getInstance();
    // The device's record is now the game's, so both flags are set just as after an ordinary sync,
    // and the next start need not send the record.
    bridge->setDataToStore("isUpdateFirstTimeData", true);
    bridge->setDataToStore("isUpdateOnlineData", true);
    startToGetGift();
}

void SplashScreen::startToGetGift()
{
    ServerRequests::postFor(this, "/users/getGift", FormBody().add("gift_to=%s", my_info.unique_id),
                            &SplashScreen::onStartToGetGiftFetchCompleted);
}

void SplashScreen::onStartToGetGiftFetchCompleted(const engine::HttpResponse& response)
{
    if (ServerRequests::counts(response)) {
        const rapidjson::Document reply = ServerRequests::readReply(response);
        for (Gift& gift : readGifts(reply)) gift_values_var.push_back(std::move(gift));
    } else {
        // Without a usable reply the gift list gains nothing and the local collections are read
        // again.
        loadSavedCollections();
    }
    // Gifts accepted in an earlier run may still wait for the server, or be listed again.
    AcceptedGifts::resendDeletes(gift_values_var);
    scheduleOnce([this](float) { gotoHome(); }, kHomeDelay, "gotoHome");
}

std::vector<Gift> SplashScreen::readGifts(const rapidjson::Value& reply) { return ServerRequests::readGifts(reply); }

// Does not open the home screen itself: it asks for the rank, and the reply handler goes on. The
// music starts while that request is under way.
void SplashScreen::gotoHome()
{
    ServerRequests::postFor(this, "/users/getLeaderboardRank", FormBody().add("unique_id=%s", my_info.unique_id),
                            &SplashScreen::onLeaderboardRankFetched);
    audio::AudioEngine::get().playBackgroundMusic(kForestMusic, true);
}

std::optional<int32_t> SplashScreen::readRank(const rapidjson::Value& reply) { return ServerRequests::readRank(reply); }

// Opens the home screen whatever the reply was; without a readable rank, my_info.rank keeps its
// value.
void SplashScreen::onLeaderboardRankFetched(const engine::HttpResponse& response)
{
    if (ServerRequests::counts(response)) {
        if (auto rank = readRank(ServerRequests::readReply(response))) my_info.rank = *rank;
    }
    // After the sync: the record it adopts must not overwrite the counted loss.
    FightInProgress::countLeftFight();
    engine::log("Start-up done: opening the home screen");
    ScreenRoutes::goHome();
}
