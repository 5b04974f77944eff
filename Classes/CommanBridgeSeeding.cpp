// The state of a new player, made when the store holds none, and the spiderdex discovery pass.
#include <cstdint>

#include "CommanBridge.h"
#include "GameCatalogues.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "platform/engine/Random.h"

namespace {

constexpr int32_t kStarterCount = 3;
constexpr int32_t kStarterSpecies = 1;
constexpr uint32_t kStarterColours = 9;  // colour 10 is never a starter

void openSpiderdexEntry(int32_t spiderNo, int32_t spiderColor)
{
    // A pair without a spiderdex entry is passed over, and opening an entry that is already open
    // changes nothing.
    if (SpiderdexSpidersData* entry = GameCatalogues::findSpiderdexEntry(spiderNo, spiderColor)) entry->isOpen = true;
}

SpiderData starterSpider(int32_t number, const SpiderInitiallyData& row)
{
    SpiderData spider;
    spider.no = number;
    spider.spiderData.spiderNo = row.spiderNo;
    spider.spiderData.spiderColor = row.spiderColor;
    spider.spiderData.spiderType = row.spiderType;
    spider.spiderData.name = row.name;
    spider.spiderData.rarity = row.spiderNo;
    spider.spiderData.maxValue = row.maxValue;
    // The starting value is random between 1 and the row's maximum, so two starters of the same
    // colour can still differ.
    spider.spiderData.value = engine::Random::get().randomInt(1, row.maxValue);
    spider.growth = row.growth;
    spider.totalStrength = row.totalStrength;
    spider.isTamed = true;
    return spider;
}

bool isPositionTaken(int32_t code, size_t upToIndex)
{
    // The bound is inclusive, so upToIndex must be the index of an existing record, not the size
    // of the list.
    for (size_t i = 0; i <= upToIndex; ++i)
        if (spiderData_var[i].matchboxPosition == code) return true;
    return false;
}

// A free nursery compartment among the records 0..index, drawn until one is free.
int32_t freeNurseryCode(size_t index)
{
    int32_t code = 0;
    // This ends only while at least one code from kFirstNurseryCode to kLastNurseryCode is free.
    // Seeding starts with no spiders, so at most two codes are taken when the third starter draws.
    do {
        code = engine::Random::get().randomInt(kFirstNurseryCode, kLastNurseryCode);
    } while (isPositionTaken(code, index));
    return code;
}

}  // namespace

void CommanBridge::setSpiderDexData()
{
    // Species numbers start at 1, so row 0 of the catalogue is skipped. The loop appends, so a
    // spiderdex that already has entries would get each species twice; seedEmptyCollections calls
    // this only when it is empty.
    for (size_t species = 1; species < spiderInitiallyData_var.size(); ++species)
        spiderdexData_var.push_back(SavedCollections::closedSpecies(static_cast<int32_t>(species)));
    // The key must go in before the write: storeCollection logs and drops a collection whose key
    // is not in this set.
    collectionsInMemory.insert("SpiderDexData");
    updateSpiderDexData();
}

// Expects no spiders yet and the twelve species in the spiderdex.
void CommanBridge::setSpiderData()
{
    for (int32_t n = 0; n < kStarterCount; ++n) {
        // The remainder is 0 to 8, so adding 1 gives colours 1 to 9: a draw of 17 leaves 8 and
        // makes colour 9.
        const int32_t colour = static_cast<int32_t>(engine::Random::get().systemRandom() % kStarterColours) + 1;
        const SpiderInitiallyData& row = spiderInitiallyData_var.at(kStarterSpecies).at(colour);
        spiderData_var.push_back(starterSpider(n + 1, row));
        openSpiderdexEntry(row.spiderNo, row.spiderColor);
        const size_t index = spiderData_var.size() - 1;
        // The code is set after the push because the search for a free one reads spiderData_var by
        // index, and it must see the earlier starters to keep their compartments apart.
        spiderData_var[index].matchboxPosition = freeNurseryCode(index);
    }
    collectionsInMemory.insert("SpiderData");
    updateSpiderData();
    // The loop also opened spiderdex entries, so that collection is saved as well. The write goes
    // through only if the spiderdex was loaded or seeded before this call.
    updateSpiderDexData();
}

void CommanBridge::setMatchesboxData()
{
    // Existing matchboxes are kept; a call with a filled list only saves it again.
    if (matchesBoxData_var.empty()) {
        matchesBoxData_var.push_back(SavedCollections::emptyMatchbox(0));
        matchesBoxData_var.push_back(SavedCollections::emptyMatchbox(1));
    }
    collectionsInMemory.insert("MatchesboxData");
    updateMatchesboxData();
}

void CommanBridge::seedEmptyCollections()
{
    if (spiderdexData_var.empty()) setSpiderDexData();
    if (matchesBoxData_var.empty()) setMatchesboxData();
}

void CommanBridge::updateSpiderDexData_Vector()
{
    // This changes the spiderdex in memory only, so the caller has to save it. Entries are opened
    // and never closed here, and spiders of other types are passed over.
    for (const SpiderData& spider : spiderData_var)
        if (spider.spiderData.spiderType == kCommonSpiderType)
            openSpiderdexEntry(spider.spiderData.spiderNo, spider.spiderData.spiderColor);
}
