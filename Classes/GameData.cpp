/*
 * Defines the state shared by the screens, converts matchbox position codes, and restores the
 * starting state. Each changeable global has its starting value both at its definition and in
 * resetGameGlobals, so a new global or a changed default must be entered in both places.
 */
#include "GameData.h"

PlayerData my_info;
std::vector<SpiderData> spiderData_var;
std::vector<std::vector<MatchesBoxData>> matchesBoxData_var;
std::vector<MailBoxData> mailBoxData_var;
std::vector<SpiderdexData> spiderdexData_var;
std::vector<FriendsData> friendsData_var;
std::vector<AchievementsData> achievementsData_var;
std::vector<Gift> gift_values_var;
std::set<std::string> collectionsInMemory;
std::vector<std::vector<SpiderInitiallyData>> spiderInitiallyData_var;
std::vector<HabitatShopData> habitatShopData_var;
std::vector<SpiderMartData> spiderMartData_var;

const int32_t spiderGrowthAfterHatching = 30;
const int32_t mailBoxMaxItemSize = 8;
const int32_t TotalTypeOfSpider = 12;
int32_t TotalNoPlayer = 2;

std::array<int32_t, 11> points_values{};
int64_t targetPoints = 0;
std::vector<std::string> spider_type_names;
std::vector<std::string> country_Names;

engine::Size2 screenSize;
engine::Size2 CurscreenSize;
bool isiPhoneX = false;
float iPhoneX_Scale = 1.0f;
float iPhoneX_BG_Scale = 0.0f;
bool isMusicOn = true;
bool isSoundOn = true;
bool isFirstTimeSetData = false;

int32_t currentSelectedSpider = 0;
std::vector<int32_t> currentSelectedHabitatItem;
bool isMoveCurrentSpider = false;
bool isMoveCurrentHabitatItem = false;
bool isAddSpider = false;
bool isAddHabitatItem = false;
// None is -1 here because 0 is a valid mailbox index; currentSelectedSpider counts from 1 and can
// use 0.
int32_t currentAddSpider = -1;
int32_t currentAddHabitatItem = -1;
bool isGiftCurrentSpider = false;
bool isGiftCurrentHabitatItem = false;
int32_t specificPopupNo = 0;
bool isDailyGift = false;
engine::WeakRef<engine::Node> node_menu;
engine::WeakRef<engine::Node> node_fight;
int32_t scenetype = 1;

std::map<std::string, engine::RefPtr<skeleton::SkeletonRenderer>> skeleRendererCache;
std::string initscaleText;
std::string initscale1Text;

// Matchbox index 2 with compartment index 0 gives 100 x 3 + 0 + 1 = 301. The arguments are not
// checked: a compartment index above 98 would run into the next matchbox's hundred.
int32_t encodeMatchboxPosition(int32_t matchboxIndex, int32_t compartmentIndex)
{
    return 100 * (matchboxIndex + 1) + compartmentIndex + 1;
}

std::optional<MatchboxPosition> decodeMatchboxPosition(int32_t code)
{
    for (int32_t m = 0; m < kMaxMatchboxes; ++m) {
        // Both bounds are strict, so 301 gives matchbox 2, compartment 0, while the round number
        // 300 fits no matchbox. The highest code accepted is 1299. Only the number is judged:
        // whether matchesBoxData_var holds that compartment is left to the caller.
        if (100 * (m + 1) < code && code < 100 * (m + 2)) return MatchboxPosition{m, code - 100 * (m + 1) - 1};
    }
    return std::nullopt;
}

// The range is half open: kNurseryCodeLimit itself is already outside the nursery.
bool isNurseryPosition(int32_t code) { return code >= kFirstNurseryCode && code < kNurseryCodeLimit; }

void resetGameGlobals()
{
    my_info = PlayerData{};
    spiderData_var.clear();
    matchesBoxData_var.clear();
    mailBoxData_var.clear();
    spiderdexData_var.clear();
    friendsData_var.clear();
    achievementsData_var.clear();
    gift_values_var.clear();
    // Must be emptied along with the collections: a key left here would mark an emptied collection
    // as loaded and let it be written over the saved one.
    collectionsInMemory.clear();
    spiderInitiallyData_var.clear();
    habitatShopData_var.clear();
    spiderMartData_var.clear();
    TotalNoPlayer = 2;

    points_values.fill(0);
    targetPoints = 0;
    spider_type_names.clear();
    country_Names.clear();

    screenSize = engine::Size2{};
    CurscreenSize = engine::Size2{};
    isiPhoneX = false;
    iPhoneX_Scale = 1.0f;
    iPhoneX_BG_Scale = 0.0f;
    isMusicOn = true;
    isSoundOn = true;
    isFirstTimeSetData = false;

    currentSelectedSpider = 0;
    currentSelectedHabitatItem.clear();
    isMoveCurrentSpider = false;
    isMoveCurrentHabitatItem = false;
    isAddSpider = false;
    isAddHabitatItem = false;
    currentAddSpider = -1;
    currentAddHabitatItem = -1;
    isGiftCurrentSpider = false;
    isGiftCurrentHabitatItem = false;
    specificPopupNo = 0;
    isDailyGift = false;
    // Only the weak references are dropped; the nodes themselves are not freed by this.
    node_menu = engine::WeakRef<engine::Node>{};
    node_fight = engine::WeakRef<engine::Node>{};
    scenetype = 1;

    // Releases the map's references; a renderer that is still held elsewhere lives on.
    skeleRendererCache.clear();
    initscaleText.clear();
    initscale1Text.clear();
}
