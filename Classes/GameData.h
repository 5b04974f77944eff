#pragma once
// The game's shared records and globals. Every screen reads and changes these directly.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GameNumbers.h"
#include "platform/engine/Pictures.h"
#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonRenderer.h"

namespace engine {
class Node;
}

struct PlayerData {
    int32_t level_no = 0;
    int32_t points = 0;
    std::string name;
    std::string photo;
    std::string unique_id;
    std::string online_id;
    int32_t rank = 0;
    int32_t coin = 0;
    int32_t gems = 0;
    int32_t potions = 0;
    int32_t total_fights = 0;
    int32_t win_fights = 0;
    int32_t total_spider_species = 0;
    int32_t owned_spider_species = 0;
    int32_t country = 0;

    bool operator==(const PlayerData&) const = default;
};

struct SpiderInfo {
    int32_t spiderNo = 0;
    int32_t spiderColor = 0;
    int32_t spiderType = 0;
    std::string name;
    int32_t rarity = 0;
    int32_t value = 0;
    int32_t maxValue = 0;

    bool operator==(const SpiderInfo&) const = default;
};

struct SpiderData {
    int32_t no = 0;
    SpiderInfo spiderData;
    int32_t matchboxPosition = 0;
    int32_t growth = 0;
    int32_t strength = 0;
    int32_t totalStrength = 0;
    int32_t fightWon = 0;
    int32_t fightLost = 0;
    int64_t eggToHatchTime = 0;
    int64_t eggToHatchTime_init = 0;
    bool isTamed = false;
    int64_t strengthToIncTime_init = 0;  // held in memory only

    bool operator==(const SpiderData&) const = default;
};

struct HabitatInfo {
    int32_t No = 0;
    int32_t strength = 0;
    int32_t habitatType = 0;
    std::string name;

    bool operator==(const HabitatInfo&) const = default;
};

struct MailBoxData {
    SpiderInfo spiderData;
    HabitatInfo habitatData;
    int32_t itemType = 0;
    int64_t deliverytime = 0;
    int64_t deliverytime_init = 0;
    int32_t processPercentage = 0;
    int32_t instantDeliveryPotion = 0;
    // A friend's gift accepted into this row: its id on the game server (0 for any other
    // delivery), and whether the server has still to consume it.
    int32_t giftId = 0;
    bool giftDeletePending = false;

    bool operator==(const MailBoxData&) const = default;
};

struct MatchesBoxItemData {
    int32_t itemNo = 0;
    float positionX = 0;
    float positionY = 0;
    int32_t type = 0;

    bool operator==(const MatchesBoxItemData&) const = default;
};

struct MatchesBoxData {
    int32_t no = 0;
    std::string name;
    int32_t cutintime = 0;
    bool isOpen = false;
    std::vector<MatchesBoxItemData> matchBoxData;

    bool operator==(const MatchesBoxData&) const = default;
};

struct SpiderdexSpidersData {
    std::string name;
    int32_t spiderNo = 0;
    int32_t spiderColor = 0;
    int32_t spiderType = 0;
    int32_t price = 0;
    bool isOpen = false;

    bool operator==(const SpiderdexSpidersData&) const = default;
};

struct SpiderdexData {
    std::string name;
    int32_t spiderNo = 0;
    int32_t spiderColor = 0;
    int32_t spiderType = 0;
    int32_t total = 0;
    int32_t current = 0;
    std::vector<SpiderdexSpidersData> spiders;

    bool operator==(const SpiderdexData&) const = default;
};

struct FriendsData {
    std::string name;
    std::string code;

    bool operator==(const FriendsData&) const = default;
};

struct AchievementsData {
    std::string photo;
    std::string title;
    std::string description;
    std::string time;
    int32_t type = 0;

    bool operator==(const AchievementsData&) const = default;
};

struct Gift {
    int32_t id = 0;
    std::string gift_from;
    std::string gift_to;
    int32_t itemType = 0;
    int32_t spiderColor = 0;
    int32_t spiderNo = 0;
    int32_t spiderType = 0;
    int32_t habitatData_NO = 0;

    bool operator==(const Gift&) const = default;
};

struct SpiderInitiallyData {
    int32_t spiderNo = 0;
    int32_t spiderColor = 0;
    int32_t spiderType = 0;
    int32_t totalStrength = 0;
    int32_t growth = 0;
    int32_t strengthRegenMinutes = 0;
    int32_t growthMinutes = 0;
    int32_t hatchPotionCost = 0;
    int32_t adultPotionCost = 0;
    std::string name;
    int32_t maxValue = 0;
    int32_t beesToGrow = 0;

    bool operator==(const SpiderInitiallyData&) const = default;
};

struct HabitatShopData {
    int32_t itemNo = 0;
    int32_t strength = 0;
    int32_t habitatType = 0;
    std::string name;
    int32_t deliveryMinutes = 0;
    int32_t price = 0;
    int32_t unlockLevel = 0;
    bool spareFlag = false;
    int32_t cutintime = 0;

    bool operator==(const HabitatShopData&) const = default;
};

struct SpiderMartData {
    SpiderInfo spiderData;
    int64_t deliveryMinutes = 0;
    int32_t price = 0;
    int32_t unlockLevel = 0;
    bool spareFlag = false;

    bool operator==(const SpiderMartData&) const = default;
};

// Global collections.
extern PlayerData my_info;
extern std::vector<SpiderData> spiderData_var;
extern std::vector<std::vector<MatchesBoxData>> matchesBoxData_var;
extern std::vector<MailBoxData> mailBoxData_var;
extern std::vector<SpiderdexData> spiderdexData_var;
extern std::vector<FriendsData> friendsData_var;
extern std::vector<AchievementsData> achievementsData_var;
extern std::vector<Gift> gift_values_var;
extern std::vector<std::vector<SpiderInitiallyData>> spiderInitiallyData_var;
extern std::vector<HabitatShopData> habitatShopData_var;
extern std::vector<SpiderMartData> spiderMartData_var;
// Keys of the saved collections that this run has loaded or seeded. Only these are written, so a
// collection not yet read from the store never overwrites what the player has saved.
extern std::set<std::string> collectionsInMemory;

// Fixed numbers.
extern const int32_t spiderGrowthAfterHatching;
extern const int32_t mailBoxMaxItemSize;
extern const int32_t TotalTypeOfSpider;
extern int32_t TotalNoPlayer;  // the matchmaking overlay sets it again when it is built

// Profile tables, filled at start-up.
extern std::array<int32_t, 11> points_values;
extern int64_t targetPoints;
extern std::vector<std::string> spider_type_names;
extern std::vector<std::string> country_Names;

// Screen globals and audio switches, set by the launch step.
extern engine::Size2 screenSize;
extern engine::Size2 CurscreenSize;
extern bool isiPhoneX;
extern float iPhoneX_Scale;
extern float iPhoneX_BG_Scale;
extern bool isMusicOn;
extern bool isSoundOn;
extern bool isFirstTimeSetData;

// Hand-over globals: one screen sets them, the screen it opens reads them when it is built.
extern int32_t currentSelectedSpider;                    // 1-based into spiderData_var
extern std::vector<int32_t> currentSelectedHabitatItem;  // {matchbox, compartment, item}; empty when none
extern bool isMoveCurrentSpider;
extern bool isMoveCurrentHabitatItem;
extern bool isAddSpider;
extern bool isAddHabitatItem;
extern int32_t currentAddSpider;       // index into mailBoxData_var, -1 for none
extern int32_t currentAddHabitatItem;  // index into mailBoxData_var, -1 for none
extern bool isGiftCurrentSpider;
extern bool isGiftCurrentHabitatItem;
extern int32_t specificPopupNo;
extern bool isDailyGift;
// Not owning; read null once the node is freed.
extern engine::WeakRef<engine::Node> node_menu;
extern engine::WeakRef<engine::Node> node_fight;
extern int32_t scenetype;

// Atlas file name to its preloaded renderer, filled once by the start-up screen; every screen
// builds its spiders from these renderers' skeleton data (see SpiderLooks).
extern std::map<std::string, engine::RefPtr<skeleton::SkeletonRenderer>> skeleRendererCache;
// What the Java side last gave "initscale" and "initscale1" (main thread).
extern std::string initscaleText;
extern std::string initscale1Text;

// Position code: 100 x (matchbox index + 1) + compartment number (1-based).
constexpr int32_t kMaxMatchboxes = 12;
struct MatchboxPosition {
    int32_t matchbox = 0;     // index into matchesBoxData_var
    int32_t compartment = 0;  // 0-based index into the matchbox
};
int32_t encodeMatchboxPosition(int32_t matchboxIndex, int32_t compartmentIndex);
// nullopt for a code that names no compartment of the at most twelve matchboxes.
std::optional<MatchboxPosition> decodeMatchboxPosition(int32_t code);
bool isNurseryPosition(int32_t code);

// Back to the state of static initialisation: every global above (tests).
void resetGameGlobals();
