// The six saved collections in the key-value store, each one JSON text under its own key.
#include <optional>
#include <string>
#include <utility>

#include "CommanBridge.h"
#include "GameData.h"
#include "ServerRequests.h"
#include "SavedCollections.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kSpiderKey = "SpiderData";
constexpr const char* kMailboxKey = "MailboxData";
constexpr const char* kMatchboxKey = "MatchesboxData";
constexpr const char* kSpiderdexKey = "SpiderDexData";
constexpr const char* kFriendListKey = "FriendListData";
constexpr const char* kAchievementsKey = "AchievementsData";

// Stores the text (the store flushes) and logs what the store now holds.
void storeCollection(const char* key, const std::string& text, const char* logFormat)
{
    if (!collectionsInMemory.count(key)) {
        engine::log("Saved data: %s not loaded yet, not written", key);
        return;
    }
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->setStringForKey(key, text);
    if (logFormat)
        engine::log(logFormat, ServerRequests::loggable(bridge->getStringForKey(key, "")).c_str());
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
    if (!content && !text.empty())
        engine::log("Saved data: %s left out (not a JSON object)", key);
    if (content && logFormat)
        engine::log(logFormat, ServerRequests::loggable(text).c_str());
    return content;
}

template <typename Collection>
void replaceFrom(std::optional<Collection>&& content, Collection& collection)
{
    if (content)
        collection = std::move(*content);
}

}  // namespace

void CommanBridge::updateSpiderData()
{
    storeCollection(kSpiderKey, SavedCollections::writeSpiders(spiderData_var), "Print Save User Data : %s");
}

void CommanBridge::updateMailboxData()
{
    storeCollection(kMailboxKey, SavedCollections::writeMailbox(mailBoxData_var), "Print Save Mail Data : %s");
}

void CommanBridge::updateMatchesboxData()
{
    storeCollection(kMatchboxKey, SavedCollections::writeMatchboxes(matchesBoxData_var),
                    "Print Save matchesboxData : %s");
}

void CommanBridge::updateSpiderDexData()
{
    storeCollection(kSpiderdexKey, SavedCollections::writeSpiderdex(spiderdexData_var),
                    "Print Save SpiderDexData : %s");
}

void CommanBridge::updateFriendListData()
{
    storeCollection(kFriendListKey, SavedCollections::writeFriends(friendsData_var),
                    "Print Save FriendListData : %s");
}

void CommanBridge::updateAchievementsData()
{
    storeCollection(kAchievementsKey, SavedCollections::writeAchievements(achievementsData_var),
                    "Print Save AchievementsData : %s");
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
    replaceFrom(loadCollection(kMatchboxKey, "Print Save matchesboxData get : %s",
                               &SavedCollections::readMatchboxes),
                matchesBoxData_var);
}

void CommanBridge::getSpiderDexData()
{
    auto content = loadCollection(kSpiderdexKey, nullptr, &SavedCollections::readSpiderdex);
    if (!content)
        return;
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
    replaceFrom(loadCollection(kAchievementsKey, nullptr, &SavedCollections::readAchievements),
                achievementsData_var);
}

void CommanBridge::updatePlistData()
{
    updateSpiderData();
    updateMailboxData();
    updateMatchesboxData();
    updateSpiderDexData();
    updateFriendListData();
    updateAchievementsData();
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
