// The six saved collections in the key-value store, each one JSON text under its own key.
#include <optional>
#include <string>
#include <utility>

#include "CommanBridge.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kSpiderKey = "SpiderData";
constexpr const char* kMailboxKey = "MailboxData";
constexpr const char* kMatchboxKey = "MatchesboxData";
constexpr const char* kSpiderdexKey = "SpiderDexData";
constexpr const char* kFriendListKey = "FriendListData";
constexpr const char* kAchievementsKey = "AchievementsData";

// Stores the text, flushed at once or left for the caller's flush, and logs what the store now holds.
void storeCollection(const char* key, const std::string& text, const char* logFormat, bool flush)
{
    if (!collectionsInMemory.count(key)) {
        engine::log("Saved data: %s not loaded yet, not written", key);
        return;
    }
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setString(key, text);
    if (flush) store.flush();
    if (logFormat) engine::log(logFormat, ServerRequests::loggable(store.getString(key)).c_str());
}

// The stored text's content, or nullopt (collection left as it is) when it is no JSON object.
template <typename Content>
std::optional<Content> loadCollection(const char* key, const char* logFormat,
                                      std::optional<Content> (*read)(const std::string&))
{
    const std::string text = CommanBridge::getInstance()->getStringForKey(key, "");
    std::optional<Content> content = read(text);
    // From now on the collection in memory is the player's: what the store held is in it.
    collectionsInMemory.insert(key);
    if (!content && !text.empty()) engine::log("Saved data: %s left out (not a JSON object)", key);
    if (content && logFormat) engine::log(logFormat, ServerRequests::loggable(text).c_str());
    return content;
}

template <typename Collection>
void replaceFrom(std::optional<Collection>&& content, Collection& collection)
{
    if (content) collection = std::move(*content);
}

}  // namespace

void CommanBridge::updateSpiderData(bool flush)
{
    storeCollection(kSpiderKey, SavedCollections::writeSpiders(spiderData_var), "Print Save User Data : %s", flush);
}

void CommanBridge::updateMailboxData(bool flush)
{
    storeCollection(kMailboxKey, SavedCollections::writeMailbox(mailBoxData_var), "Print Save Mail Data : %s", flush);
}

void CommanBridge::updateMatchesboxData(bool flush)
{
    storeCollection(kMatchboxKey, SavedCollections::writeMatchboxes(matchesBoxData_var),
                    "Print Save matchesboxData : %s", flush);
}

void CommanBridge::updateSpiderDexData(bool flush)
{
    storeCollection(kSpiderdexKey, SavedCollections::writeSpiderdex(spiderdexData_var), "Print Save SpiderDexData : %s",
                    flush);
}

void CommanBridge::updateFriendListData(bool flush)
{
    storeCollection(kFriendListKey, SavedCollections::writeFriends(friendsData_var), "Print Save FriendListData : %s",
                    flush);
}

void CommanBridge::updateAchievementsData(bool flush)
{
    storeCollection(kAchievementsKey, SavedCollections::writeAchievements(achievementsData_var),
                    "Print Save AchievementsData : %s", flush);
}

void CommanBridge::getSpiderData()
{
    replaceFrom(loadCollection(kSpiderKey, "Print Save User Data : %s", &SavedCollections::readSpiders),
                spiderData_var);
}

void CommanBridge::getMailboxData()
{
    replaceFrom(loadCollection(kMailboxKey, "Print Save Mailbox Data : %s", &SavedCollections::readMailbox),
                mailBoxData_var);
}

void CommanBridge::getMatchesboxData()
{
    replaceFrom(loadCollection(kMatchboxKey, "Print Save matchesboxData get : %s", &SavedCollections::readMatchboxes),
                matchesBoxData_var);
}

void CommanBridge::getSpiderDexData()
{
    auto content = loadCollection(kSpiderdexKey, nullptr, &SavedCollections::readSpiderdex);
    if (!content) return;
    spiderdexData_var = std::move(content->species);
    // Saved with the next profile save.
    my_info.total_spider_species = content->entriesRead;
    my_info.owned_spider_species = content->entriesOpen;
}

void CommanBridge::getFriendListData()
{
    replaceFrom(loadCollection(kFriendListKey, nullptr, &SavedCollections::readFriends), friendsData_var);
}

void CommanBridge::getAchievementsData()
{
    replaceFrom(loadCollection(kAchievementsKey, nullptr, &SavedCollections::readAchievements), achievementsData_var);
}

void CommanBridge::writePlistData()
{
    updateSpiderData(false);
    updateMailboxData(false);
    updateMatchesboxData(false);
    updateSpiderDexData(false);
    updateFriendListData(false);
    updateAchievementsData(false);
}

void CommanBridge::updatePlistData()
{
    // One flush: the six texts are durable together, so a spider placed from the mailbox is
    // never saved twice or not at all.
    writePlistData();
    engine::KeyValueStore::get().flush();
}

void CommanBridge::getPlistData()
{
    getSpiderData();
    getMailboxData();
    getMatchesboxData();
    getSpiderDexData();
    getFriendListData();
    getAchievementsData();
}
