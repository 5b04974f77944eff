/*
 * Checks how the player profile in the global my_info is saved, loaded, levelled up and first
 * created. updateUserData writes my_info to the KeyValueStore and then works out the level,
 * targetPoints and new achievements, while getUserData reads the same keys back.
 * register_all_packages_call does the start-up work from stored values, and setFirstTimeData
 * builds a guest profile from the random generator and an avatar picture. The profile, achievement
 * list, store, log and random generator are shared state, so loops reset what an earlier pass
 * could have left behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "GameApplication.h"
#include "GameData.h"
#include "platform/engine/Files.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

using ProfileTest = GameTest;

// The 62 characters a unique_id may contain. Digits come first, then lower case, then upper case,
// so index 0 is '0' and index 61 is 'Z'.
const std::string kFriendCodeAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Collects the titles in list order, so one comparison checks which achievements were added, how
// many, and in what order.
std::vector<std::string> achievementTitles()
{
    std::vector<std::string> titles;
    for (const auto& achievement : achievementsData_var) titles.push_back(achievement.title);
    return titles;
}

TEST_F(ProfileTest, LevelRisesWhenPointsPassTheTarget)
{
    struct Case {
        int32_t points;
        int32_t level;
        int64_t target;
        std::vector<std::string> achievements;
    };
    // The target itself is not enough to rise: 1300 points stay on level 1, and 1301 reach level
    // 2. One call may climb several levels, as 5000 points go from 1 to 4 and add a title for each
    // level entered. From level 2 up the targets in these tests fit 1560 * level - 390, for
    // example 6240 - 390 = 5850 for level 4.
    const Case cases[] = {
        {1300, 1, 1300, {}},
        {1301, 2, 2730, {"Level_2"}},
        {5000, 4, 5850, {"Level_2", "Level_3", "Level_4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // updateUserData appends to this list, so titles from the previous row would otherwise be
        // counted again.
        achievementsData_var.clear();
        my_info.level_no = 1;
        my_info.points = c.points;

        GameApplication::updateUserData();

        EXPECT_EQ(my_info.level_no, c.level);
        EXPECT_EQ(targetPoints, c.target);
        EXPECT_EQ(achievementTitles(), c.achievements);
        EXPECT_EQ(engine::KeyValueStore::get().getInt("level_no"), 1);  // written before the rise
        // The save must be flushed within the call, because a value that is merely set is lost in
        // a crash.
        EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());
    }
}

TEST_F(ProfileTest, SaveWritesEveryFieldUnderItsOwnName)
{
    // Level 3 and 3000 points belong together: 3000 is past the 2730 of level 2 but not past the
    // target of level 3. The call therefore leaves the level alone, and the loaded level can be
    // compared with 3.
    my_info = {3, 3000, "Ann", "cGhvdG8=", "abcd1234", "ann@example.org", 17, 600, 40, 9, 12, 7, 120, 14, 101};
    GameApplication::updateUserData();
    const PlayerData saved = my_info;
    // Emptied so that the values checked below can come only from the store, not from what was in
    // memory before the save.
    my_info = PlayerData{};

    GameApplication::getUserData();

    EXPECT_EQ(my_info.level_no, 3);
    EXPECT_EQ(my_info.name, saved.name);
    EXPECT_EQ(my_info.photo, saved.photo);
    EXPECT_EQ(my_info.unique_id, saved.unique_id);
    EXPECT_EQ(my_info.online_id, saved.online_id);
    EXPECT_EQ(my_info.rank, 17);
    EXPECT_EQ(my_info.coin, 600);
    EXPECT_EQ(my_info.gems, 40);
    EXPECT_EQ(my_info.potions, 9);
    EXPECT_EQ(my_info.total_fights, 12);
    EXPECT_EQ(my_info.win_fights, 7);
    EXPECT_EQ(my_info.total_spider_species, 120);
    EXPECT_EQ(my_info.owned_spider_species, 14);
    EXPECT_EQ(my_info.country, 101);
    // PlayerData has 15 fields, so 15 flushed entries mean that no two fields share a key and
    // nothing else was written.
    EXPECT_EQ(engine::KeyValueStore::get().flushed().size(), 15u);
}

// Each profile value under the key an older install or the server copy also uses.
TEST_F(ProfileTest, EachFieldHasItsOwnKeyInTheStore)
{
    const std::pair<const char*, int> numbers[] = {{"level_no", 3},
                                                   {"points", 3000},
                                                   {"rank", 17},
                                                   {"coin", 600},
                                                   {"gems", 40},
                                                   {"potions", 9},
                                                   {"total_fights", 12},
                                                   {"win_fights", 7},
                                                   {"total_spider_species", 120},
                                                   {"owned_spider_species", 14},
                                                   {"country", 101}};
    const std::pair<const char*, const char*> texts[] = {
        {"name", "Ann"}, {"photo", "cGhvdG8="}, {"unique_id", "abcd1234"}, {"online_id", "ann@example.org"}};
    engine::KeyValueStore& store = engine::KeyValueStore::get();

    my_info = {3, 3000, "Ann", "cGhvdG8=", "abcd1234", "ann@example.org", 17, 600, 40, 9, 12, 7, 120, 14, 101};
    GameApplication::updateUserData();
    // The fallbacks -1 and "?" differ from the expected values, so a missing key fails here
    // instead of passing as a default.
    for (const auto& [key, value] : numbers) EXPECT_EQ(store.getInt(key, -1), value) << key;
    for (const auto& [key, value] : texts) EXPECT_EQ(store.getString(key, "?"), value) << key;

    // The second half tests loading by itself. The store is filled by key with values that differ
    // from those still in my_info: each number is one higher and each text ends in "!". A field
    // that is not read, or is read from another key, keeps or gets a wrong value.
    engine::KeyValueStore::reset();
    for (const auto& [key, value] : numbers) engine::KeyValueStore::get().setInt(key, value + 1);
    for (const auto& [key, value] : texts) engine::KeyValueStore::get().setString(key, std::string(value) + "!");
    GameApplication::getUserData();
    const PlayerData expected{4,  3001, "Ann!", "cGhvdG8=!", "abcd1234!", "ann@example.org!", 18, 601, 41, 10,
                              13, 8,    121,    15,          102};
    EXPECT_EQ(my_info.level_no, expected.level_no);
    EXPECT_EQ(my_info.points, expected.points);
    EXPECT_EQ(my_info.name, expected.name);
    EXPECT_EQ(my_info.photo, expected.photo);
    EXPECT_EQ(my_info.unique_id, expected.unique_id);
    EXPECT_EQ(my_info.online_id, expected.online_id);
    EXPECT_EQ(my_info.rank, expected.rank);
    EXPECT_EQ(my_info.coin, expected.coin);
    EXPECT_EQ(my_info.gems, expected.gems);
    EXPECT_EQ(my_info.potions, expected.potions);
    EXPECT_EQ(my_info.total_fights, expected.total_fights);
    EXPECT_EQ(my_info.win_fights, expected.win_fights);
    EXPECT_EQ(my_info.total_spider_species, expected.total_spider_species);
    EXPECT_EQ(my_info.owned_spider_species, expected.owned_spider_species);
    EXPECT_EQ(my_info.country, expected.country);
}

TEST_F(ProfileTest, StartUpRaisesLevelZeroAndFillsTheTables)
{
    // Only points is set here, so the profile starts from level 0. Start-up must lift it to 1 in
    // memory even though 10 points are far below the first target of 1300.
    engine::KeyValueStore::get().setInt("points", 10);
    GameApplication::register_all_packages_call();

    EXPECT_EQ(my_info.level_no, 1);
    EXPECT_EQ(targetPoints, 1300);
    EXPECT_EQ(spider_type_names, (std::vector<std::string>{"", "Common", "Rare", "Legendary"}));
    EXPECT_EQ(points_values, (std::array<int32_t, 11>{1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30}));
    EXPECT_TRUE(achievementsData_var.empty());
    EXPECT_EQ(engine::KeyValueStore::get().getInt("level_no"), 0);  // written by the next save
}

TEST_F(ProfileTest, ALevelBelowZeroIsCountedFromZero)
{
    struct Case {
        int32_t level;
        int32_t points;
        int32_t levelAfter;
    };
    // A negative level restarts from 0 and then climbs by points as usual: 10 points give level 1,
    // and 1301 give level 2. INT32_MIN covers the lowest possible value, where stepping up one
    // level at a time would take over two billion steps.
    const Case cases[] = {{-1, 10, 1}, {-7, 1301, 2}, {INT32_MIN, 0, 1}, {INT32_MIN, 1301, 2}};
    engine::Log::startCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Emptied for each row, so the message has to come from this row's call.
        engine::Log::clear();
        my_info.level_no = c.level;
        my_info.points = c.points;

        GameApplication::updateUserData();

        EXPECT_EQ(my_info.level_no, c.levelAfter);
        EXPECT_TRUE(engine::Log::contains("is below 0: counted from level 0"));
    }
    engine::Log::reset();
}

TEST_F(ProfileTest, PointsPastTheLastLevelAreIgnored)
{
    struct Case {
        int32_t level;
        int32_t points;
        int32_t levelAfter;
        int64_t target;
        size_t achievements;
    };
    // Level 1000 is the last, and its target, 1559610, is the highest total accepted. One point
    // more and the call changes neither the level nor the list: level 990 stays, with its own
    // target of 1544010. Accepted rows add one achievement per level climbed, hence 1000 - 990 =
    // 10 and 1000 - 7 = 993.
    const Case cases[] = {
        {990, 1559610, 1000, 1559610, 10},  // exactly the target of level 1000
        {990, 1559611, 990, 1544010, 0},
        {7, 1559610, 1000, 1559610, 993},
        {1, INT32_MAX, 1, 1300, 0},
    };
    engine::Log::startCapture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        achievementsData_var.clear();
        engine::Log::clear();
        my_info.level_no = c.level;
        my_info.points = c.points;

        GameApplication::updateUserData();

        EXPECT_EQ(my_info.level_no, c.levelAfter);
        EXPECT_EQ(targetPoints, c.target);
        EXPECT_EQ(achievementsData_var.size(), c.achievements);
        // Checks both directions: the message must appear for the refused rows, which add no
        // achievements, and must be absent for the accepted ones.
        EXPECT_EQ(engine::Log::contains("are past the target of level 1000:"), c.achievements == 0);
    }

    // The same guard holds when the store hands the value over at start.
    achievementsData_var.clear();
    // Memory is cleared so that the excessive points can reach the profile only through the store.
    my_info = PlayerData{};
    engine::KeyValueStore::get().setInt("points", INT32_MAX);
    GameApplication::register_all_packages_call();
    EXPECT_EQ(my_info.level_no, 1);
    EXPECT_TRUE(achievementsData_var.empty());
    engine::Log::reset();
}

// Gives first-run tests a resource folder of their own, so the avatar has known contents and a
// test can add more pictures.
class FirstRunProfileTest : public GameTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that the resource folder chosen below is the one in force
        // when the test body runs.
        GameTest::SetUp();
        engine::Settings::get().resourceDir = resources_.path();
        resources_.write("Avtar_0.png", "avatar bytes");
    }
    TempDir resources_;
};

TEST_F(FirstRunProfileTest, FirstRunProfileOverSeveralSeeds)
{
    std::set<char> codeCharacters;
    // Fixed seeds make the run repeatable. Each pass starts from an empty store and a blank
    // profile, while codeCharacters gathers over all 40 passes, giving 40 * 8 = 320 characters.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        engine::KeyValueStore::reset();
        engine::Random::get().seed(seed);
        my_info = PlayerData{};

        GameApplication::setFirstTimeData();

        EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());
        EXPECT_EQ(my_info.level_no, 1);
        EXPECT_EQ(my_info.points, 0);
        // rfind with position 0 is a starts-with test. It is an ASSERT because the next line cuts
        // off five letters and parses the rest, which would throw on a name that is too short or
        // has no digits there.
        ASSERT_EQ(my_info.name.rfind("Guest", 0), 0u);
        const int guestNumber = std::stoi(my_info.name.substr(5));
        EXPECT_GE(guestNumber, 100);
        EXPECT_LE(guestNumber, 99999);
        // The photo is stored as the base64 text of the file's raw bytes. The file need not hold a
        // real picture at this point.
        EXPECT_EQ(my_info.photo, engine::base64Encode(std::string("avatar bytes")));
        ASSERT_EQ(my_info.unique_id.size(), 8u);
        for (char c : my_info.unique_id) {
            EXPECT_NE(kFriendCodeAlphabet.find(c), std::string::npos);
            codeCharacters.insert(c);
        }
        EXPECT_EQ(my_info.online_id, "");
        EXPECT_EQ(my_info.coin, 500);
        EXPECT_EQ(my_info.gems, 50);
        EXPECT_EQ(my_info.potions, 10);
        EXPECT_EQ(my_info.country, 72);
        EXPECT_EQ(my_info.rank + my_info.total_fights + my_info.win_fights + my_info.total_spider_species +
                      my_info.owned_spider_species,
                  0);
    }
    EXPECT_GT(codeCharacters.size(), 50u);  // 320 draws reach nearly all of the 62
}

TEST_F(FirstRunProfileTest, GuestNumberAndCodeReachBothEnds)
{
    // The order of the draws matters: the guest number comes first, then eight indexes into the
    // alphabet. So 100 gives "Guest100", and 0, 61, 0 and so on give "0Z000000". An extra draw
    // placed before or between them would shift the result.
    engine::Random::get().forceNextInts({100, 0, 61, 0, 0, 0, 0, 0, 0});
    GameApplication::setFirstTimeData();
    EXPECT_EQ(my_info.name, "Guest100");
    EXPECT_EQ(my_info.unique_id, "0Z000000");

    // Just the guest number is forced this time, so the code characters are left to the generator
    // and not checked.
    engine::Random::get().forceNextInts({99999});
    GameApplication::setFirstTimeData();
    EXPECT_EQ(my_info.name, "Guest99999");
}

TEST_F(FirstRunProfileTest, PhotoConversions)
{
    EXPECT_EQ(GameApplication::getPhotoTextFromImage("missing.png"), "");
    EXPECT_EQ(GameApplication::getPhotoTextureFromString("not base64 !"), nullptr);
    EXPECT_EQ(GameApplication::getPhotoTextureFromString(GameApplication::getPhotoTextFromImage("Avtar_0.png")),
              nullptr);  // bytes that are no picture

    // A 1 x 1 PNG.
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
    const auto decoded = engine::base64Decode(png);
    ASSERT_TRUE(decoded);
    // Building the string from two iterators keeps the zero bytes inside the PNG. The text read
    // back must equal the original exactly, which also rules out added line breaks.
    resources_.write("Avtar_1.png", std::string(decoded->begin(), decoded->end()));
    EXPECT_EQ(GameApplication::getPhotoTextFromImage("Avtar_1.png"), png);
    const auto texture = GameApplication::getPhotoTextureFromString(png);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 1);
    EXPECT_EQ(texture->height, 1);
}

TEST_F(FirstRunProfileTest, ACrashAfterTheFirstLaunchKeepsTheProfile)
{
    TempDir folder;
    engine::KeyValueStore::open(folder.file("store.db"));
    GameApplication::setFirstTimeData();
    const PlayerData firstRun = my_info;
    // Set after the first-run save, so the crash must discard it and the coins must read 500
    // again.
    engine::KeyValueStore::get().setInt("coin", 9999);  // never flushed

    engine::KeyValueStore::get().simulateCrash();
    engine::KeyValueStore::get().restart();
    // Without this the checks would pass on the profile still held in memory.
    my_info = PlayerData{};
    GameApplication::getUserData();

    EXPECT_EQ(my_info.name, firstRun.name);
    EXPECT_EQ(my_info.unique_id, firstRun.unique_id);
    EXPECT_EQ(my_info.photo, firstRun.photo);
    EXPECT_EQ(my_info.coin, 500);
    EXPECT_EQ(my_info.level_no, 1);
    engine::KeyValueStore::open("");
}

}  // namespace
