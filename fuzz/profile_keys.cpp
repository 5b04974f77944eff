// The profile's store keys, one line each in the account record's order as text (the store converts text to numbers),
// read at start-up, saved with the level rule applied, and the avatar decoded. What the game saves must read back as
// the same profile.
// fuzz-options: -max_len=16384 -dict=profile.dict
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameApplication.h"
#include "GameData.h"
#include "PlayerFields.h"
#include "ServerRequests.h"
#include "platform/engine/KeyValueStore.h"
#include "support/FuzzSupport.h"

namespace {

std::string storedLines()
{
    std::string lines;
    for (const PlayerField& field : kPlayerFields) lines += engine::KeyValueStore::get().getString(field.name) + "\n";
    return lines;
}

std::string profileAsSent()
{
    FormBody body;
    body.add("level_no=%d", my_info.level_no);
    ServerRequests::addAccountRecord(body);
    return body.text();
}

}  // namespace

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    GameApplication::setFirstTimeData();
    const std::string firstRun = storedLines();
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setInt("level_no", 7);
    store.setInt("points", 10530);
    store.setInt("total_fights", 31);
    store.setInt("win_fights", 17);
    store.setInt("owned_spider_species", 5);
    return {firstRun, storedLines()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    size_t start = 0;
    for (const PlayerField& field : kPlayerFields) {
        if (start > input.size()) break;
        const size_t end = std::min(input.find('\n', start), input.size());
        store.setString(field.name, std::string(input.substr(start, end - start)));
        start = end + 1;
    }
    GameApplication::getUserData();
    GameApplication::updateUserData();
    GameApplication::updateUserData();
    const std::string saved = profileAsSent();
    GameApplication::getUserData();
    if (profileAsSent() != saved) fuzz::fail("the saved profile reads back otherwise: %s", saved.c_str());
    GameApplication::getPhotoTextureFromString(my_info.photo);
    return 0;
}
