// The start-up chain's three replies (the sync with "user", the gift list with each gift's detail,
// the rank), one a part, answered to the start-up screen's requests in turn; then the home screen
// runs and the game goes to the background, saving everything. Whatever the replies held, every
// collection the game saved must read back.
// fuzz-options: -max_len=65536 -len_control=0 -dict=startup.dict
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SavedCollections.h"
#include "ServerRequests.h"
#include "platform/engine/Application.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/TestDriver.h"
#include "support/FuzzSupport.h"

namespace {

bool readsBack(const std::string& key, const std::string& text)
{
    static const std::map<std::string, std::function<bool(const std::string&)>> kReaders = {
        {"SpiderData", [](const std::string& t) { return SavedCollections::readSpiders(t).has_value(); }},
        {"MailboxData", [](const std::string& t) { return SavedCollections::readMailbox(t).has_value(); }},
        {"MatchesboxData", [](const std::string& t) { return SavedCollections::readMatchboxes(t).has_value(); }},
        {"SpiderDexData", [](const std::string& t) { return SavedCollections::readSpiderdex(t).has_value(); }},
        {"FriendListData", [](const std::string& t) { return SavedCollections::readFriends(t).has_value(); }},
        {"AchievementsData", [](const std::string& t) { return SavedCollections::readAchievements(t).has_value(); }},
    };
    return kReaders.at(key)(text);
}

}  // namespace

std::vector<std::string> fuzzSeeds()
{
    return {fuzz::joinParts(fuzz::startUpRepliesFromTheServer({})),
            fuzz::joinParts(fuzz::startUpRepliesFromTheServer({fuzz::kSpiderGift, fuzz::kHabitatGift}))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame(false);
    const auto http = fuzz::useScriptedServer();
    fuzz::launchGame("device-0123456789");
    const std::vector<std::string> replies = fuzz::splitParts(data, size);
    for (size_t i = 0; i < std::size(fuzz::kStartUpPaths); ++i) {
        const int pending = fuzz::waitForRequest(*http, fuzz::kStartUpPaths[i]);
        if (pending < 0) break;
        http->answer(static_cast<size_t>(pending), 200, i < replies.size() ? replies[i] : "");
    }
    engine::test::step(10);
    engine::Application::getInstance()->applicationDidEnterBackground();
    for (const char* key : ServerRequests::kAccountCollections) {
        const std::string saved = engine::KeyValueStore::get().getString(key);
        if (!saved.empty() && !readsBack(key, saved))
            fuzz::fail("the game saved %s that it cannot read: %s", key, saved.c_str());
    }
    return 0;
}
