// The friends view's two replies, one a part: "/users/getUser" for the code being added, then
// "/users/sendGift" for a gift to that friend. A confirmed friend is added to the list the way the
// view adds it, and the friend list the game then saves must read back the same.
// fuzz-options: -max_len=16384 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "FriendGifts.h"
#include "FriendList.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "ServerRequests.h"
#include "support/FuzzSupport.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/FormFields.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace {

constexpr const char* kFriendCode = "BEA12345";

engine::HttpResponse delivered(const std::string& body)
{
    engine::HttpResponse response;
    response.exists = true;
    response.succeeded = true;
    response.status = 200;
    response.body = body;
    return response;
}

FriendGifts::Present spiderPresent()
{
    FriendGifts::Present present;
    present.spider.spiderData = {7, 4, kCommonSpiderType, "Gift", 1, 5, 13};
    return present;
}

}  // namespace

// The real server's replies to the game's own requests: a code it knows, one it does not, a gift.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    gameserver::AccountStore store(":memory:");
    gameserver::GameEndpoints server(store, 100, gameserver::kLeaderboardPhotoBytes);
    store.account("device-bea");
    store.updateAccount("device-bea", {{"unique_id", kFriendCode}, {"name", "Bea \"B\" & co"}, {"points", "120"}});
    const auto getUser = [&](const std::string& code) {
        return server.getUser(gameserver::FormFields::parse(FormBody().add("unique_id=%s", code).text()));
    };
    my_info.unique_id = "MAYA0001";
    const std::string gift =
        server.sendGift(gameserver::FormFields::parse(FriendGifts::requestBody(kFriendCode, spiderPresent()).text()));
    return {fuzz::joinParts({getUser(kFriendCode), gift}), fuzz::joinParts({getUser("NOBODY00"), gift})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame(false);
    const std::vector<std::string> parts = fuzz::splitParts(data, size);
    const auto confirmed = FriendList::readUserReply(ServerRequests::readReply(delivered(parts[0])));
    if (confirmed) {
        FriendList::add(confirmed->name.value_or(kFriendCode), kFriendCode);
        const std::string saved = SavedCollections::writeFriends(friendsData_var);
        const auto again = SavedCollections::readFriends(saved);
        if (!again || *again != friendsData_var)
            fuzz::fail("the friend list saved does not read back: %s", saved.c_str());
    }
    if (parts.size() > 1) FriendGifts::isStored(ServerRequests::readReply(delivered(parts[1])));
    return 0;
}
