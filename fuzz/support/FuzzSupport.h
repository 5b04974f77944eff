#pragma once
// What every fuzz target shares: a fresh game for each input, the scripted game server, inputs
// that stand for several texts in turn, and the seeds each target writes with the game's writers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerInfo.h"
#include "platform/engine/Http.h"

namespace fuzz {

// One input can stand for several texts (replies in turn, requests in turn), one per part.
inline constexpr std::string_view kPartSeparator = "\n----\n";
std::vector<std::string> splitParts(const uint8_t* data, size_t size);
std::string joinParts(const std::vector<std::string>& parts);

// A fresh process: game globals, platform singletons, an in-memory store, the manual clock, a
// captured (quiet) log, the game's own resource folder and, when asked, the fixed catalogues.
void freshGame(bool withCatalogues = true);

// The scripted game server: requests wait there for the target's answers.
std::shared_ptr<engine::ScriptedHttp> useScriptedServer();
// Answers the oldest pending request to the path with status 200; false when none is pending.
bool answer(engine::ScriptedHttp& http, const std::string& path, const std::string& body);
// The start hook and the launch step as the host runs them, on a phone-sized frame.
void launchGame(const std::string& deviceId);
// Steps frames until a request to the path waits, at most maxFrames; its index, or -1.
int waitForRequest(engine::ScriptedHttp& http, const std::string& path, int maxFrames = 120);
// The start-up chain's requests in the order the game sends them.
inline constexpr const char* kStartUpPaths[] = {"/users/list", "/users/getGift", "/users/getLeaderboardRank"};
// Gift details as a friend's game sends them: a spider and a habitat item.
inline constexpr const char* kSpiderGift =
    R"({"itemType":"1","spiderData":{"spiderColor":"3","spiderNo":"2","spiderType":"1"}})";
inline constexpr const char* kHabitatGift = R"({"itemType":"2","habitatData_NO":"4"})";
// The replies the local game server gives the game's own start-up requests, on a fresh server that
// holds the gift details given for this player.
std::vector<std::string> startUpRepliesFromTheServer(const std::vector<std::string>& giftDetails);

// A fighter's record as the game publishes it, for the spider of that catalogue row.
PlayerInfo fighterOf(size_t species, size_t colour);

// A property the reader must keep did not hold: report it as a finding.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fuzz

// The texts a target's corpus starts from, written with the game's own writers where there are
// any. `SPIDER_FUZZ_WRITE_SEEDS=<folder> fuzz_<name>` writes them into the folder and exits.
std::vector<std::string> fuzzSeeds();
