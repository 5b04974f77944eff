// The home screen's popup fed the gifts of a gift list reply: the first part is the list, every
// further part the server's reply to the "/users/deleteGift" of the gift on show, sold or accepted
// in turn (a part starting with "a" accepts, any other sells).
// fuzz-options: -max_len=32768 -len_control=0 -dict=gifts.dict
#include <cstdint>
#include <string>
#include <vector>

#include "ReceivedGiftPopup.h"
#include "platform/engine/TestDriver.h"
#include "support/FuzzSupport.h"

std::vector<std::string> fuzzSeeds()
{
    const std::string gifts = fuzz::startUpRepliesFromTheServer({fuzz::kSpiderGift, fuzz::kHabitatGift}).at(1);
    const std::string deleted = R"({"status":1})";
    return {fuzz::joinParts({gifts, deleted, "a" + deleted}), fuzz::joinParts({gifts, R"({"status":0})", deleted})};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame(false);
    const auto http = fuzz::useScriptedServer();
    fuzz::launchGame("device-0123456789");
    const std::vector<std::string> parts = fuzz::splitParts(data, size);
    const std::string replies[] = {R"({"status":1})", parts[0], R"({"status":1})"};
    for (size_t i = 0; i < std::size(fuzz::kStartUpPaths); ++i) {
        const int pending = fuzz::waitForRequest(*http, fuzz::kStartUpPaths[i]);
        if (pending < 0) return 0;
        http->answer(static_cast<size_t>(pending), 200, replies[i]);
    }
    engine::test::step(3);
    for (size_t i = 1; i < parts.size(); ++i) {
        ReceivedGiftPopup* popup = engine::test::findFirstOf<ReceivedGiftPopup>();
        if (!popup || !popup->isShowing()) break;
        const bool accept = !parts[i].empty() && parts[i][0] == 'a';
        engine::test::tap(popup->getItem(accept ? ReceivedGiftPopup::kAcceptTag : ReceivedGiftPopup::kSellTag));
        const int pending = fuzz::waitForRequest(*http, "/users/deleteGift", 60);
        if (pending < 0) break;
        http->answer(static_cast<size_t>(pending), 200, accept ? parts[i].substr(1) : parts[i]);
        engine::test::advance(0.5);
    }
    return 0;
}
