// The "PlayerInfo" text the other player publishes. A record the reader takes must be one the
// game writes back to the same text, with its spider's full strength from the catalogue.
// fuzz-options: -max_len=4096 -dict=json.dict
#include <cstdint>
#include <string>
#include <vector>

#include "GameCatalogues.h"
#include "GameData.h"
#include "PlayerInfo.h"
#include "platform/engine/Log.h"
#include "support/FuzzSupport.h"

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame();
    return {fuzz::fighterOf(1, 5).toJson(),
            fuzz::fighterOf(spiderInitiallyData_var.size() - 1, spiderInitiallyData_var.back().size() - 1).toJson()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::clear();
    const PlayerInfo read = PlayerInfo::fromJson(std::string(reinterpret_cast<const char*>(data), size));
    if (!read.hasRecord()) return 0;
    const SpiderInitiallyData* kind =
        GameCatalogues::findSpiderTemplate(read.spiderNo, read.spiderColor, read.spiderType);
    if (!kind || kind->totalStrength != read.spiderMaxStrength)
        fuzz::fail("a fighter read from a peer has full strength %d, not its template's", read.spiderMaxStrength);
    const std::string written = read.toJson();
    if (PlayerInfo::fromJson(written).toJson() != written)
        fuzz::fail("a fighter read from a peer does not read back: %s", written.c_str());
    return 0;
}
