// The local game server's endpoints fed raw bodies, one request a part: the path on the first
// line, the form body after it, answered the way the server answers a POST. Every reply must be a
// JSON object with a "status".
// fuzz-options: -max_len=65536 -dict=form.dict
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameData.h"
#include "ServerRequests.h"
#include "platform/engine/TestDriver.h"
#include "support/FuzzSupport.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/GameEndpoints.h"
#include "tools/game-server/lib/RequestLimits.h"

using gameserver::GameEndpoints;

namespace {

using Endpoint = std::string (GameEndpoints::*)(const gameserver::FormFields&);

// Requests are matched by exact path. Member pointers let one constant table serve the new
// GameEndpoints object each input makes; another endpoint with this signature needs only a row
// here.
const std::vector<std::pair<std::string, Endpoint>> kEndpoints = {
    {"/users/list", &GameEndpoints::list},
    {"/users/getGift", &GameEndpoints::getGift},
    {"/users/deleteGift", &GameEndpoints::deleteGift},
    {"/users/getUser", &GameEndpoints::getUser},
    {"/users/sendGift", &GameEndpoints::sendGift},
    {"/users/getLeaderboard", &GameEndpoints::getLeaderboard},
    {"/users/getLeaderboardRank", &GameEndpoints::getLeaderboardRank},
};

// The body is parsed before the path is looked up, so an unknown path still exercises the parser.
// A known path whose form breaks the field limits is refused before its endpoint runs, and that
// refusal must pass the same reply check as any other answer.
std::string answer(GameEndpoints& endpoints, const std::string& path, const std::string& body)
{
    const auto form = gameserver::FormFields::parse(body, gameserver::kMaxFormFields);
    for (const auto& [name, endpoint] : kEndpoints) {
        if (name == path)
            return gameserver::withinFieldLimits(form) ? (endpoints.*endpoint)(form) : GameEndpoints::refused();
    }
    return GameEndpoints::refused();
}

// The target splits at the first newline, so the path must not contain one, while the body may.
std::string request(const std::string& path, const std::string& body) { return path + "\n" + body; }

}  // namespace

// The start-up chain's requests as the game sends them, then a gift sent, fetched and deleted.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame(false);
    const auto http = fuzz::useScriptedServer();
    fuzz::launchGame("device-0123456789");
    std::vector<std::string> session;
    for (const char* path : {"/users/list", "/users/getGift", "/users/getLeaderboardRank"}) {
        // Each request is answered before the next is awaited, since the start-up chain moves on
        // only with replies. The wait can run out, hence the second lookup.
        engine::test::runUntil([&] { return http->find(path) >= 0; }, 120);
        const int pending = http->find(path);
        if (pending < 0) fuzz::fail("the game sent no %s", path);
        session.push_back(request(path, http->pending(static_cast<size_t>(pending)).request.body));
        http->answer(static_cast<size_t>(pending), 200, R"({"status":1})");
    }
    const std::string code = my_info.unique_id;
    FormBody gift;
    gift.add("gift_from=%s", "AB12CD34").add("&gift_to=%s", code).add("&giftdetail=%s", fuzz::kSpiderGift);
    session.push_back(request("/users/sendGift", gift.text()));
    session.push_back(request("/users/getGift", FormBody().add("gift_to=%s", code).text()));
    // The id is fixed, so a replay deletes the gift sent above only if a new store numbers its
    // first gift 1.
    session.push_back(request("/users/deleteGift", FormBody().add("id=%d", 1).text()));
    session.push_back(request("/users/getUser", FormBody().add("unique_id=%s", code).text()));
    session.push_back(request("/users/getLeaderboard", ""));
    return {session.front(), fuzz::joinParts(session)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One store for the whole input lets a later part act on what an earlier one saved; the next
    // input starts empty.
    gameserver::AccountStore store(":memory:");
    GameEndpoints endpoints(store, 100, gameserver::kLeaderboardPhotoBytes);
    for (const std::string& part : fuzz::splitParts(data, size)) {
        // For "/users/list\na=1" lineEnd is 11, giving the path and the body "a=1". Without a
        // newline the whole part is the path, and the length test below keeps substr from starting
        // past the end, which would throw.
        const size_t lineEnd = std::min(part.find('\n'), part.size());
        const std::string reply =
            answer(endpoints, part.substr(0, lineEnd), lineEnd < part.size() ? part.substr(lineEnd + 1) : "");
        rapidjson::Document parsed;
        // Iterative parsing keeps deeply nested replies from using up the call stack.
        parsed.Parse<rapidjson::kParseIterativeFlag>(reply.c_str(), reply.size());
        // IsObject must come before HasMember, which RapidJSON allows only on objects.
        if (parsed.HasParseError() || !parsed.IsObject() || !parsed.HasMember("status"))
            fuzz::fail("the server answered %s with %s", part.substr(0, lineEnd).c_str(), reply.c_str());
    }
    return 0;
}
