// The player's profile in the key-value store, the level rule and the avatar conversions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "platform/engine/Files.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr std::array<int32_t, 11> kPointAwards{1, 7, 14, 2, 2, 2, 11, 12, 10, -5, 30};
constexpr const char* kFriendCodeAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kFriendCodeLength = 8;
constexpr int kLevelAchievement = 1;

struct ProfileKey {
    const char* key;
    std::variant<int32_t PlayerData::*, std::string PlayerData::*> field;
};

// Written and read in this order.
const std::array<ProfileKey, 15> kProfileKeys{{
    {"level_no", &PlayerData::level_no},
    {"points", &PlayerData::points},
    {"name", &PlayerData::name},
    {"photo", &PlayerData::photo},
    {"unique_id", &PlayerData::unique_id},
    {"online_id", &PlayerData::online_id},
    {"rank", &PlayerData::rank},
    {"coin", &PlayerData::coin},
    {"gems", &PlayerData::gems},
    {"potions", &PlayerData::potions},
    {"total_fights", &PlayerData::total_fights},
    {"win_fights", &PlayerData::win_fights},
    {"total_spider_species", &PlayerData::total_spider_species},
    {"owned_spider_species", &PlayerData::owned_spider_species},
    {"country", &PlayerData::country},
}};

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// Unflushed: the caller flushes, so that what belongs together is durable together.
void writeProfile(const PlayerData& profile)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const ProfileKey& entry : kProfileKeys) {
        std::visit(Overloaded{
                       [&](int32_t PlayerData::*field) { store.setInt(entry.key, profile.*field); },
                       [&](std::string PlayerData::*field) { store.setString(entry.key, profile.*field); },
                   },
                   entry.field);
    }
}

int64_t levelTarget(int32_t level)
{
    return level == 1 ? 1300 : 1560 * static_cast<int64_t>(level) - 390;
}

// Play never gets near this; points past its target come from a damaged store or server copy.
// Taking them would mean a million level rises, each with its own achievement.
constexpr int32_t kHighestLevel = 10000;

void applyLevelRule()
{
    targetPoints = levelTarget(my_info.level_no);
    if (my_info.points > levelTarget(kHighestLevel)) {
        engine::log("Points %d are past the target of level %d: ignored, level stays %d", my_info.points,
                    kHighestLevel, my_info.level_no);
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
    for (const ProfileKey& entry : kProfileKeys) {
        std::visit(Overloaded{
                       [&](int32_t PlayerData::*field) { my_info.*field = store.getInt(entry.key); },
                       [&](std::string PlayerData::*field) { my_info.*field = store.getString(entry.key); },
                   },
                   entry.field);
    }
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
    if (my_info.level_no < 1)
        my_info.level_no = 1;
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
