/*
 * Turns a player's fight record into JSON text and back, accepting only records whose spider
 * matches a catalogue template. toJson writes numbers as strings, and fromJson reads strings only,
 * converts them and has namesARealSpider judge the result. A text that fails at either step gives
 * a default PlayerInfo instead of an error, and callers can ask hasRecord.
 */
#include "PlayerInfo.h"

#include <picojson.h>
#include <rapidjson/document.h>

#include <cstdio>

#include "GameCatalogues.h"
#include "GameData.h"
#include "SavedCollections.h"
#include "platform/engine/Log.h"

namespace {

constexpr int32_t kLastColour = 10;

std::string decimal(int32_t value) { return std::to_string(value); }

// 1.5 becomes "1.500000". The largest float needs 47 characters with sign and decimals, so 64 are
// enough.
std::string sixDecimals(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// A missing member and one of another type both give empty text, so a bare 5 instead of "5" counts
// as absent.
std::string stringMember(const rapidjson::Value& object, const char* name)
{
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return {};
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

bool namesARealSpider(const PlayerInfo& info)
{
    if (info.spiderType != kCommonSpiderType && info.spiderType != kLegendarySpiderType) return false;
    const bool legendary = info.spiderType == kLegendarySpiderType;
    // A legendary spider may have colour 0, a common one starts at 1: type common with colour 0 is
    // refused before the catalogue is asked.
    const int32_t lowestColour = legendary ? 0 : 1;
    if (info.spiderNo < 1 || info.spiderColor < lowestColour || info.spiderColor > kLastColour) return false;
    // Numbers within range can still name no template, and then the record is refused. With a
    // template total of 100, the maximum must be 100 and the strength between 0 and 100.
    const SpiderInitiallyData* row =
        GameCatalogues::findSpiderTemplate(info.spiderNo, info.spiderColor, info.spiderType);
    // Every spider of a kind has its template's full strength; any other figure is made up.
    return row && info.spiderMaxStrength == row->totalStrength && info.spiderStrength >= 0 &&
           info.spiderStrength <= info.spiderMaxStrength;
}

}  // namespace

// isRobot, platform and userId are not written; listAllPlayer sets them on the receiving side.
std::string PlayerInfo::toJson() const
{
    // picojson keeps an object's members sorted by key, which is the order the other device expects.
    picojson::object object{
        {"PlayerId", picojson::value(decimal(PlayerId))},
        {"PlayerName", picojson::value(PlayerName)},
        {"spiderColor", picojson::value(decimal(spiderColor))},
        {"spiderMaxStrength", picojson::value(decimal(spiderMaxStrength))},
        {"spiderNo", picojson::value(decimal(spiderNo))},
        {"spiderPosX", picojson::value(sixDecimals(spiderPosX))},
        {"spiderPosY", picojson::value(sixDecimals(spiderPosY))},
        {"spiderStrength", picojson::value(decimal(spiderStrength))},
        {"spiderType", picojson::value(decimal(spiderType))},
        {"spider_name", picojson::value(spider_name)},
    };
    return picojson::value(object).serialize();
}

PlayerInfo PlayerInfo::fromJson(const std::string& text)
{
    rapidjson::Document document;
    // Iterative: the other player's text must not be able to exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // Empty text ends here too, which is the normal case for a player who has published nothing,
    // so it is not logged.
    if (document.HasParseError() || !document.IsObject()) return {};
    PlayerInfo info;
    info.PlayerName = stringMember(document, "PlayerName");
    info.spider_name = stringMember(document, "spider_name");
    info.spiderNo = SavedCollections::toInt(stringMember(document, "spiderNo"));
    info.spiderType = SavedCollections::toInt(stringMember(document, "spiderType"));
    info.spiderColor = SavedCollections::toInt(stringMember(document, "spiderColor"));
    info.spiderStrength = SavedCollections::toInt(stringMember(document, "spiderStrength"));
    info.spiderMaxStrength = SavedCollections::toInt(stringMember(document, "spiderMaxStrength"));
    info.spiderPosX = SavedCollections::toFloat(stringMember(document, "spiderPosX"));
    info.spiderPosY = SavedCollections::toFloat(stringMember(document, "spiderPosY"));
    // A record that fails is dropped whole, names and position included, so no caller gets a
    // half-valid one.
    if (!namesARealSpider(info)) {
        engine::log("PlayerInfo: ignoring a record with spider %d colour %d type %d strength %d of %d", info.spiderNo,
                    info.spiderColor, info.spiderType, info.spiderStrength, info.spiderMaxStrength);
        return {};
    }
    return info;
}

// Tests the type alone; a record from fromJson has already passed the fuller check, while one
// filled in elsewhere has not.
bool PlayerInfo::hasRecord() const { return spiderType == kCommonSpiderType || spiderType == kLegendarySpiderType; }
