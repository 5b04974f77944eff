/*
 * Keeps the number of the fighting spider in the key-value store while a fight runs, so that the
 * next launch can tell a fight that was cut off from one that ended. A leftover number is turned
 * into a loss, and a second key then carries the news to whoever asks first.
 */
#include "FightInProgress.h"

#include "FightResult.h"
#include "GameApplication.h"
#include "GameData.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"

namespace {

constexpr const char* kMarkKey = "FightInProgress";
constexpr const char* kNoticeKey = "FightLeftNotice";

SpiderData* spiderNumbered(int32_t number)
{
    // With 3 spiders, 1 to 3 give the indices 0 to 2, while 0 and 4 give null.
    if (number < 1 || number > static_cast<int32_t>(spiderData_var.size())) return nullptr;
    return &spiderData_var[static_cast<size_t>(number - 1)];
}

}  // namespace

void FightInProgress::begin(int32_t spider)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setInt(kMarkKey, spider);
    store.flush();
}

void FightInProgress::end() { engine::KeyValueStore::get().remove(kMarkKey); }

void FightInProgress::countLeftFight()
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    if (!store.has(kMarkKey)) return;
    const int32_t number = store.getInt(kMarkKey);
    SpiderData scratch;
    SpiderData* spider = spiderNumbered(number);
    if (!spider) {
        engine::log("Fight left by closing: no spider %d, only the profile counts it", number);
        spider = &scratch;
    }
    engine::log("Fight left by closing the game: counted as lost");
    FightResult::apply(FightResult::Outcome::Lost, my_info, *spider);
    // Removed before the save below, so that the loss and the removal become durable together and
    // the loss is not counted twice.
    end();
    store.setBool(kNoticeKey, true);
    GameApplication::updateUserDataWithCollections();
}

bool FightInProgress::takeNotice()
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    if (!store.getBool(kNoticeKey)) return false;
    store.remove(kNoticeKey);
    store.flush();
    return true;
}
