#pragma once
// The daily gift's rules, out of its overlay: the three dates it keeps, what may be drawn, the
// draw, and what a taken gift gives.
#include <cstdint>
#include <optional>
#include <string>

#include "GameData.h"

class DailyGift {
public:
    // Dates packed by CommanBridge::getCurrentDate; 0 means never.
    static constexpr const char* kDailyRewardKey = "DailyReward";
    static constexpr const char* kGemsFoundKey = "GEMS_FOUND_TIME";
    static constexpr const char* kPotionsFoundKey = "POTIONS_FOUND_TIME";
    // The day's daily draw, so that a relaunch on the same day shows the same gift.
    static constexpr const char* kDrawDateKey = "DailyGiftDrawDate";
    static constexpr const char* kDrawTypeKey = "DailyGiftDrawType";
    static constexpr const char* kDrawValueKey = "DailyGiftDrawValue";
    static constexpr const char* kDrawColourKey = "DailyGiftDrawColour";

    enum RewardType : int32_t { kGem = 1, kPotion = 2, kCoins = 3, kHabitatItem = 4, kSpider = 5 };

    struct Reward {
        int32_t type = kCoins;
        int32_t value = 0;   // gems, potions or coins; the item number; the species
        int32_t colour = 0;  // a spider's
    };

    // The stored date under `key`; a saved value that is no date is logged and read as never.
    static int32_t storedDate(const char* key);
    // The day's daily gift is taken; a claim dated after today (the clock set back) counts too.
    static bool isTakenToday();
    // A gem only when none was found today or yesterday; then a potion by the same rule; else 3.
    static int32_t lowestRewardType();
    // A type from lowestRewardType() to 5 and its value, within the player's level.
    static Reward draw();
    // The daily mode's draw: the one stored today, or a new one stored with today's date (flushed).
    static Reward todaysDraw();
    static bool isShipped(const Reward& reward) { return reward.type == kHabitatItem || reward.type == kSpider; }
    // The mailbox row a shipped gift becomes; nullopt when its numbers name no catalogue row.
    static std::optional<MailBoxData> delivery(const Reward& reward);
    // What the player finds, as the overlay says it.
    static std::string message(const Reward& reward);
    // Gems, potions or coins added to my_info (stopping at the counter's top).
    static void credit(const Reward& reward);
    // The dates a taken (or refused) gift writes, left to the caller's flush: "DailyReward" in the
    // daily mode, the found date of a gem or a potion in both.
    static void writeDates(bool daily, const Reward& reward);
    static void writeDailyReward();
};
