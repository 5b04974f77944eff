// The player's profile in the key-value store, the level rule and the avatar conversions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "PlayerFields.h"
#include "platform/engine/Files.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr std::array<int32_t, 11> kPointAwards{1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};
constexpr const char* kFriendCodeAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kFriendCodeLength = 8;
constexpr int kLevelAchievement = 1;

// Unflushed: the caller flushes, so that what belongs together is durable together.
void writeProfile(const PlayerData& profile)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const PlayerField& field : kPlayerFields)
        visitField(
            profile, field, [&](const char* key, int32_t value) { store.setInt(key, value); },
            [&](const char* key, const std::string& value) { store.setString(key, value); });
}

int64_t levelTarget(int32_t level) { return level == 1 ? 1300 : 1560 * static_cast<int64_t>(level) - 390; }

// Play never gets near this; points past its target come from a damaged store or server copy.
// Each level risen unlocks an achievement, looked up among the ones before it: thousands of rises
// would stall the start for seconds.
constexpr int32_t kHighestLevel = 1000;

void applyLevelRule()
{
    // Below 0 the rule would climb for up to two billion levels: a damaged value, counted from 0.
    if (my_info.level_no < 0) {
        engine::log("Level %d is below 0: counted from level 0", my_info.level_no);
        my_info.level_no = 0;
    }
    targetPoints = levelTarget(my_info.level_no);
    if (my_info.points > levelTarget(kHighestLevel)) {
        engine::log("Points %d are past the target of level %d: ignored, level stays %d", my_info.points, kHighestLevel,
                    my_info.level_no);
        return;
    }
    while (targetPoints < my_info.points) {
        ++my_info.level_no;
        GameApplication::unlockAchievements(kLevelAchievement, {my_info.level_no});
        targetPoints = levelTarget(my_info.level_no);
    }
}

std::string friendCode()
{
    const int lastIndex = static_cast<int>(std::char_traits<char>::length(kFriendCodeAlphabet)) - 1;
    std::string code;
    for (int i = 0; i < kFriendCodeLength; ++i)
        code += kFriendCodeAlphabet[engine::Random::get().randomInt(0, lastIndex)];
    return code;
}

PlayerData firstRunProfile()
{
    PlayerData profile;
    profile.level_no = 1;
    profile.points = 0;
    profile.name = "Guest" + std::to_string(engine::Random::get().randomInt(100, 99999));
    profile.photo = GameApplication::getPhotoTextFromImage("Avtar_0.png");
    profile.unique_id = friendCode();
    profile.online_id = "";
    profile.coin = 500;
    profile.gems = 50;
    profile.potions = 10;
    profile.country = 72;
    return profile;
}

}  // namespace

void GameApplication::getUserData()
{
    const engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const PlayerField& field : kPlayerFields)
        visitField(
            my_info, field, [&](const char* key, int32_t& value) { value = store.getInt(key); },
            [&](const char* key, std::string& value) { value = store.getString(key); });
}

void GameApplication::updateUserData()
{
    writeProfile(my_info);
    engine::KeyValueStore::get().flush();
    // The raised level reaches the store with the next save.
    applyLevelRule();
}

void GameApplication::updateUserDataWithCollections()
{
    CommanBridge::getInstance()->writePlistData();
    updateUserData();
}

void GameApplication::setFirstTimeData()
{
    // One flush, the flag last: the first-launch flag is never durable without a profile behind it.
    writeProfile(firstRunProfile());
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setBool("isGameLaunchFirstTime", true);
    store.flush();
    getUserData();
}

void GameApplication::register_all_packages_call()
{
    spider_type_names.insert(spider_type_names.end(), {"", "Common", "Rare", "Legendary"});
    points_values = kPointAwards;
    getUserData();
    if (my_info.level_no < 1) my_info.level_no = 1;
    applyLevelRule();
}

engine::TexturePtr GameApplication::getPhotoTextureFromString(const std::string& text)
{
    const auto bytes = engine::base64Decode(text);
    if (!bytes) {
        engine::log("Photo text is not base64");
        return nullptr;
    }
    const std::string key = "photo_" + std::to_string(std::hash<std::string>{}(text));
    return engine::textureFromImageBytes(*bytes, key);
}

std::string GameApplication::getPhotoTextFromImage(const std::string& fileName)
{
    const auto bytes = engine::Files::readBytes(fileName);
    return bytes ? engine::base64Encode(*bytes) : std::string();
}
