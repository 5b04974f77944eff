/*
 * Prepares the game for benchmarks and drives its running scene. A set-up resets the globals and
 * platform singletons first, then builds the catalogues, then fills the collections, because
 * spiders, items and mail are made from catalogue rows. Requests wait in a bench server, shared
 * with the HTTP client, until answerRequests is called, and the replies reach their callbacks
 * through the main queue. The step and visit loops need a scene that is already running and reset
 * the director when they end.
 */
#include "bench/BenchGame.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "GameReset.h"
#include "MailboxDeliveries.h"
#include "SavedCollections.h"
#include "SplashScreen.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Node.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/TestDriver.h"
#include "platform/javaside/JavaSide.h"
#include "platform/testing/Reset.h"

namespace bench {
namespace {

constexpr int32_t kAchievementLevels = 100;
constexpr int32_t kAchievementBattles = 60;
// Fifteen items make five columns, at x from 440 to 920 in steps of 120, by the three rows below.
constexpr int32_t kItemsPerMatchbox = 15;
constexpr float kItemColumnX = 440;
constexpr float kItemStepX = 120;
constexpr float kItemRowY[] = {175, 375, 575};

// Keeps requests until they are answered. Unlike the tests' scripted server it does not decode
// form bodies: start-up is measured without the network, and decoding is the server's work.
class BenchServer : public engine::HttpBackend {
public:
    void send(engine::HttpRequest request) override { pending_.push_back(std::move(request)); }

    // Each reply is delivered on the next frame, as a real transfer's is.
    void answerAll(const std::function<std::string(const std::string& url)>& replyTo)
    {
        std::vector<engine::HttpRequest> answered;
        // Takes the whole list at once, so each request is answered a single time and any sent
        // later waits for the next call.
        answered.swap(pending_);
        for (engine::HttpRequest& request : answered) {
            // Without a callback nobody waits for the reply, so the request is just dropped.
            if (!request.onComplete) continue;
            engine::HttpResponse response;
            response.exists = true;
            response.succeeded = true;
            response.status = 200;
            response.body = replyTo(request.url);
            // The callback and the reply are moved into the task, because `answered` is destroyed
            // when this method returns and the task runs after that.
            engine::MainQueue::post(
                [onComplete = std::move(request.onComplete), response = std::move(response)] { onComplete(response); });
        }
    }

private:
    std::vector<engine::HttpRequest> pending_;
};

// The 100 rows the server lists, each with the default avatar.
const std::string& fullLeaderboard()
{
    // Built on the first call and kept, so later replies do not pay for making the text again.
    static const std::string reply = [] {
        std::string text = R"({"status":1,"leaderboard":[)";
        for (int rank = 1; rank <= 100; ++rank) {
            if (rank > 1) text += ',';
            // Points fall as the rank number rises, from 199999 for rank 1 to 199900 for rank 100,
            // so the rows are listed in order of points.
            text += R"({"unique_id":"CODE)" + std::to_string(rank) + R"(","name":"Player )" + std::to_string(rank) +
                    R"(","photo":null,"points":")" + std::to_string(200000 - rank) + R"(","win_fights":"7"})";
        }
        return text + "]}";
    }();
    return reply;
}

// The slot is empty until resetGame fills it, so answerRequests may only be called after a reset.
std::shared_ptr<BenchServer>& benchServer()
{
    static std::shared_ptr<BenchServer> http;
    return http;
}

MatchesBoxItemData habitatItem(int32_t catalogueIndex, float x, float y)
{
    // The index wraps round, so callers may pass any number from 0 up. The catalogue must have
    // been built, since the remainder by a size of zero is undefined.
    const HabitatShopData& row =
        habitatShopData_var.at(static_cast<size_t>(catalogueIndex) % habitatShopData_var.size());
    return {row.itemNo, x, y, row.habitatType};
}

void fillMatchboxes()
{
    matchesBoxData_var.clear();
    for (size_t m = 0; m < static_cast<size_t>(kMaxMatchboxes); ++m) {
        std::vector<MatchesBoxData> matchbox = SavedCollections::emptyMatchbox(m);
        for (size_t k = 0; k < matchbox.size(); ++k) {
            MatchesBoxData& compartment = matchbox[k];
            // Matchbox 0, the nursery, gets 0 and the others cycle through 1 to 3: matchbox 1 gets
            // 2, matchbox 2 gets 3, matchbox 3 gets 1.
            compartment.no = m == 0 ? 0 : static_cast<int32_t>(m % 3 + 1);
            if (m == 0) {
                // One item for each nursery compartment, laid out four to a row. For k = 5 that is
                // x = 115 + 260 = 375 and y = 225.
                compartment.matchBoxData.push_back(
                    habitatItem(static_cast<int32_t>(k), 115 + 260.0f * (k % 4), k < 4 ? 525 : 225));
                continue;
            }
            // Item 7 falls in column 2 and row 1, at (680, 375). Adding `m` to the index starts
            // each matchbox one catalogue row further on, so neighbouring matchboxes differ.
            for (int32_t i = 0; i < kItemsPerMatchbox; ++i)
                compartment.matchBoxData.push_back(
                    habitatItem(i + static_cast<int32_t>(m), kItemColumnX + kItemStepX * (i % 5), kItemRowY[i / 5]));
        }
        matchesBoxData_var.push_back(std::move(matchbox));
    }
}

SpiderData spiderOf(const SpiderInitiallyData& row, int32_t code, bool egg)
{
    SpiderData spider;
    // Numbers run from 1 and come from the current size of the list, so each spider must be pushed
    // before the next one is made.
    spider.no = static_cast<int32_t>(spiderData_var.size()) + 1;
    spider.spiderData = MailboxDeliveries::commonSpider(row).spiderData;
    // Replaces the template's value with a drawn one. resetGame seeds the generator with 1, so
    // equal set-ups draw equal values.
    spider.spiderData.value = engine::Random::get().randomInt(1, row.maxValue);
    spider.matchboxPosition = code;
    spider.growth = egg ? 0 : kFullGrowth;
    spider.strength = spider.totalStrength = row.totalStrength;
    spider.isTamed = !egg;
    if (egg) {
        // The hatching moment is counted from the current time, while the growth time in minutes
        // is kept beside it unchanged.
        spider.eggToHatchTime = CommanBridge::getCurrentTime() + CommanBridge::getMinutsToMilisecond(row.growthMinutes);
        spider.eggToHatchTime_init = row.growthMinutes;
    }
    return spider;
}

void addSpiders(size_t count)
{
    spiderData_var.clear();
    for (size_t n = 0; n < count; ++n) {
        const int32_t species = static_cast<int32_t>(n % kSpeciesCount) + 1;
        const int32_t colour = static_cast<int32_t>(n % kColoursPerSpecies) + 1;
        // The template is dereferenced below, so buildCatalogues must have run before this.
        const SpiderInitiallyData* row = GameCatalogues::findSpiderTemplate(species, colour, kCommonSpiderType);
        const bool egg = n < static_cast<size_t>(kNurseryCompartments);
        // The first spiders are eggs, one to a nursery compartment; each later one has a matchbox
        // to itself, in compartment 0. With eight nursery compartments, n = 7 is the last egg, n =
        // 8 goes to matchbox 1 and n = 18 to matchbox 11, the last of twelve.
        const int32_t code = egg ? encodeMatchboxPosition(0, static_cast<int32_t>(n))
                                 : encodeMatchboxPosition(static_cast<int32_t>(n) - kNurseryCompartments + 1, 0);
        spiderData_var.push_back(spiderOf(*row, code, egg));
    }
}

void openWholeSpiderdex()
{
    spiderdexData_var.clear();
    // The game's own builder lists the entries again after the clear; the loops below then only
    // open them.
    CommanBridge::getInstance()->setSpiderDexData();
    for (int32_t species = 1; species <= kSpeciesCount; ++species) {
        for (int32_t colour = 1; colour <= kColoursPerSpecies; ++colour)
            GameCatalogues::findSpiderdexEntry(species, colour)->isOpen = true;
        // Species are numbered from 1 but the list is indexed from 0.
        spiderdexData_var[species - 1].current = kColoursPerSpecies;
    }
}

void fillMailbox()
{
    mailBoxData_var.clear();
    for (int32_t n = 0; n < mailBoxMaxItemSize; ++n) {
        // The three kinds take turns, so a full mailbox mixes them evenly: n = 3 is a common
        // spider, n = 4 a legendary one and n = 5 a habitat item. The shop lists wrap round when
        // the mailbox is longer than they are.
        if (n % 3 == 0)
            mailBoxData_var.push_back(
                MailboxDeliveries::commonSpider(spiderInitiallyData_var[n % kSpeciesCount + 1][n % 9 + 1]));
        else if (n % 3 == 1)
            mailBoxData_var.push_back(
                MailboxDeliveries::legendarySpider(spiderMartData_var[n % spiderMartData_var.size()]));
        else
            mailBoxData_var.push_back(
                MailboxDeliveries::habitatItem(habitatShopData_var[n % habitatShopData_var.size()]));
    }
}

void addFriends(size_t count)
{
    friendsData_var.clear();
    // Counting from 1 gives every friend a different code, from FRC100001 upwards.
    for (size_t n = 1; n <= count; ++n)
        friendsData_var.push_back({"Friend number " + std::to_string(n), "FRC" + std::to_string(100000 + n)});
}

// Goes through the game's own unlocking, one call for each value, instead of writing records
// directly. The first argument picks the kind, 1 to 6; kind 2 takes a species and a colour, the
// others a single number.
void unlockAchievements()
{
    achievementsData_var.clear();
    for (int32_t level = 1; level <= kAchievementLevels; ++level) GameApplication::unlockAchievements(1, {level});
    for (int32_t species = 1; species <= kSpeciesCount; ++species)
        for (int32_t colour = 1; colour <= kColoursPerSpecies; ++colour)
            GameApplication::unlockAchievements(2, {species, colour});
    for (int32_t legendary = 1; legendary <= kLegendarySpiderCount; ++legendary)
        GameApplication::unlockAchievements(3, {legendary});
    for (int32_t item = 1; item <= kHabitatCatalogueSize; ++item) {
        GameApplication::unlockAchievements(4, {item});
        GameApplication::unlockAchievements(5, {item});
    }
    for (int32_t won = 1; won <= kAchievementBattles; ++won) GameApplication::unlockAchievements(6, {won});
}

}  // namespace

void resetGame(bool keepStore)
{
    // The game's globals are cleared in both cases; `keepStore` only decides how the platform side
    // is reset.
    resetGameForTests();
    // With the store kept it is a new process on the same device, which has looked up no
    // picture yet: start-up pays for its picture lookups as a real launch does.
    if (keepStore) {
        platform::restartForTests();
        engine::Pictures::get().reset();
    } else {
        platform::resetForTests();
    }
    engine::Log::reset();
    engine::Log::startCapture(false);
    auto clock = std::make_shared<engine::ManualClock>();
    // Game time comes from this clock and not from the machine's, so a slow run and a fast one see
    // the same times.
    clock->setFollowFrames(true);
    engine::Clock::install(clock);
    engine::Random::get().seed(1);
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [](const javaside::Args&) { return std::string("bench-device-0001"); });
    engine::Settings::get().resourceDir = SPIDER_SOURCE_DIR "/resources";
    engine::Settings::get().gameServerUrl = "https://game.bench";
    // A new server starts with no waiting requests, so nothing sent in an earlier benchmark is
    // answered in this one. The client gets the same object that answerRequests uses.
    benchServer() = std::make_shared<BenchServer>();
    engine::HttpClient::get().setBackend(benchServer());
}

void buildCatalogues()
{
    SplashScreen::setSpiderInitiallyData();
    SplashScreen::Load_Habitat_shop_Data();
    SplashScreen::Load_SpiderMart_Data();
}

void buildLargestState(size_t spiders, size_t friends)
{
    // Marks the six collections as held in memory, since they are filled here directly and not
    // read from the store.
    for (const char* key :
         {"SpiderData", "MailboxData", "MatchesboxData", "SpiderDexData", "FriendListData", "AchievementsData"})
        collectionsInMemory.insert(key);
    fillMatchboxes();
    addSpiders(spiders);
    openWholeSpiderdex();
    fillMailbox();
    addFriends(friends);
    unlockAchievements();
    my_info.unique_id = "BENCH01";
    my_info.name = "Bench Player";
    my_info.level_no = 30;
    my_info.points = 25000;
    my_info.coin = 99999;
    // Both totals equal the number of spiderdex entries opened above, so the player record agrees
    // with the collection.
    my_info.total_spider_species = kSpeciesCount * kColoursPerSpecies;
    my_info.owned_spider_species = kSpeciesCount * kColoursPerSpecies;
}

void storeCollections() { CommanBridge::getInstance()->updatePlistData(); }

void answerRequests()
{
    // Replies are chosen by the end of the address, so the server's host does not matter. The rank
    // and list addresses end differently, so their order here is free; every other request gets a
    // bare success.
    benchServer()->answerAll([](const std::string& url) -> std::string {
        if (url.ends_with("/users/getGift")) return R"({"status":1,"gift":[]})";
        if (url.ends_with("/users/getLeaderboardRank")) return R"({"status":1,"leaderboard":{"rank":"3"}})";
        if (url.ends_with("/users/getLeaderboard")) return fullLeaderboard();
        return R"({"status":1})";
    });
}

void forgetLog() { engine::Log::clear(); }

namespace {

// The sum keeps the transforms from being optimised away.
float visitFrom(const engine::Node* node, const engine::Transform& parent)
{
    // Each child is given this node's world transform, so every node costs one multiplication
    // however deep it lies.
    const engine::Transform world = parent * node->getNodeToParentTransform();
    float sum = world.tx + world.ty;
    for (const engine::Node* child : node->getChildren()) sum += visitFrom(child, world);
    return sum;
}

}  // namespace

void stepRunningScene(benchmark::State& state)
{
    for (auto _ : state) {
        engine::Director::get().step(engine::test::kFrameDt);
        // Clearing happens inside the timed loop, so its small cost is part of each iteration's
        // figure.
        forgetLog();
    }
    engine::Director::get().reset();
}

void visitRunningScene(benchmark::State& state)
{
    // Looked up once, as no frame is stepped in the loop and the scene therefore stays the same.
    const engine::Scene* scene = engine::Director::get().getRunningScene();
    for (auto _ : state) benchmark::DoNotOptimize(visitFrom(scene, engine::Transform{}));
    engine::Director::get().reset();
}

}  // namespace bench
