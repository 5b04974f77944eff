// The six saved collections as the store holds them, loaded the way the game loads them at start-up,
// seeded where empty and saved again. Whatever the store held, what the game writes must read back
// to the same text.
// fuzz-options: -max_len=65536 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "CommanBridge.h"
#include "GameApplication.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "platform/engine/KeyValueStore.h"
#include "support/FuzzSupport.h"

namespace {

// Puts the parts of one input into the store under the collection keys, lets the bridge load, seed
// and save them, then checks that each collection the game would write reads back to the same
// text. The bridge and the writers meet in global containers such as spiderData_var, so the
// writers see whatever the last load and seeding left there. The seeds come from the same writers,
// once for a first run and once for a player whose collections have extra entries.
struct Texts {
    std::string spiders, mailbox, matchboxes, spiderdex, friends, achievements;
};

Texts writtenCollections()
{
    return {SavedCollections::writeSpiders(spiderData_var),
            SavedCollections::writeMailbox(mailBoxData_var),
            SavedCollections::writeMatchboxes(matchesBoxData_var),
            SavedCollections::writeSpiderdex(spiderdexData_var),
            SavedCollections::writeFriends(friendsData_var),
            SavedCollections::writeAchievements(achievementsData_var)};
}

// Compares text with text, so a collection needs no equality operator. The text is the game's own
// output, not the raw input, so the load may drop or repair entries without failing here. The
// dereference after the first check relies on fuzz::fail not returning.
template <typename Read, typename Write>
void expectReadBack(const char* name, const std::string& text, Read read, Write write)
{
    const auto content = read(text);
    if (!content) fuzz::fail("the game wrote %s that it cannot read: %s", name, text.c_str());
    if (write(*content) != text) fuzz::fail("%s changed on reading back: %s", name, text.c_str());
}

// The reader returns a wrapper whose species member is what the writer takes, so the generic check
// does not fit.
void expectSpiderdexReadBack(const std::string& text)
{
    const auto content = SavedCollections::readSpiderdex(text);
    if (!content || SavedCollections::writeSpiderdex(content->species) != text)
        fuzz::fail("the spiderdex does not read back: %s", text.c_str());
}

// The order must follow ServerRequests::kAccountCollections, because the target stores part i
// under key i.
std::vector<std::string> collectionParts()
{
    const Texts texts = writtenCollections();
    return {texts.spiders, texts.mailbox, texts.matchboxes, texts.spiderdex, texts.friends, texts.achievements};
}

void playerWithEverything()
{
    CommanBridge* bridge = CommanBridge::getInstance();
    // Seeding comes first because the matchbox lines below index entry 1 and its first box, which
    // must already exist.
    bridge->seedEmptyCollections();
    bridge->setSpiderData();
    MailBoxData delivery;
    delivery.habitatData = {3, 5, 2, "Rose"};
    delivery.itemType = 2;
    // A fixed time rather than the clock keeps the seed the same on every run; the sum,
    // 1767225660000, needs more than 32 bits.
    delivery.deliverytime = 1767225600000LL + 60000;
    delivery.deliverytime_init = 90;
    delivery.processPercentage = 40;
    delivery.instantDeliveryPotion = 3;
    mailBoxData_var.push_back(delivery);
    matchesBoxData_var[1][0].matchBoxData.push_back({3, 115.0f, 525.0f, 2});
    matchesBoxData_var.push_back(SavedCollections::emptyMatchbox(2));
    friendsData_var.push_back({"Guest4711", "AB12CD"});
    GameApplication::unlockAchievements(1, {2});
}

}  // namespace

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    CommanBridge::getInstance()->seedEmptyCollections();
    CommanBridge::getInstance()->setSpiderData();
    const std::string firstRun = fuzz::joinParts(collectionParts());
    fuzz::freshGame();
    playerWithEverything();
    return {firstRun, fuzz::joinParts(collectionParts())};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame();
    const std::vector<std::string> parts = fuzz::splitParts(data, size);
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    // Both bounds matter: two parts set only the first two keys, and parts beyond the last key are
    // ignored.
    for (size_t i = 0; i < parts.size() && i < ServerRequests::kAccountCollections.size(); ++i)
        store.setString(ServerRequests::kAccountCollections[i], parts[i]);

    CommanBridge* bridge = CommanBridge::getInstance();
    // Load, then seed, then save: seeding fills only what the load left empty.
    bridge->getPlistData();
    bridge->seedEmptyCollections();
    bridge->updatePlistData();

    const Texts texts = writtenCollections();
    expectReadBack("the spiders", texts.spiders, SavedCollections::readSpiders, SavedCollections::writeSpiders);
    expectReadBack("the mailbox", texts.mailbox, SavedCollections::readMailbox, SavedCollections::writeMailbox);
    expectReadBack("the matchboxes", texts.matchboxes, SavedCollections::readMatchboxes,
                   SavedCollections::writeMatchboxes);
    expectSpiderdexReadBack(texts.spiderdex);
    expectReadBack("the friends", texts.friends, SavedCollections::readFriends, SavedCollections::writeFriends);
    expectReadBack("the achievements", texts.achievements, SavedCollections::readAchievements,
                   SavedCollections::writeAchievements);
    return 0;
}
