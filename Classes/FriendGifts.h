#pragma once
// Giving a spider or a placed habitat item to a friend through "/users/sendGift": what is given
// (taken from the selection when the gift is sent), the gift detail the receiver's game reads,
// the server's answer, and the giving away once the server has stored the gift.
#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <vector>

#include "GameData.h"
#include "ServerRequests.h"

class FriendGifts {
public:
    enum class Kind { Spider, HabitatItem };

    // The spider (index `currentSelectedSpider` - 1) or the habitat item (`currentSelectedHabitatItem`)
    // as it was when the gift was sent.
    struct Present {
        Kind kind = Kind::Spider;
        size_t spiderIndex = 0;
        SpiderData spider;
        std::vector<int32_t> place;  // {matchbox, compartment, item}
        HabitatShopData catalogue;   // the habitat item's catalogue row
        const std::string& name() const { return kind == Kind::Spider ? spider.spiderData.name : catalogue.name; }
    };
    // Null (logged) when the selection names no spider or placed catalogue item.
    static std::optional<Present> fromSelection(Kind kind);

    // Compact JSON, members in byte order, every value a decimal text.
    static std::string giftDetail(const Present& present);
    // The present's gift token: the server stores a gift once per token, so a retry after a lost
    // reply gives nothing twice. Made (and flushed) at a present's first sending; the same on
    // every retry, until the present is given away.
    static std::string giftToken(const Present& present);
    // The named fields, then the present's token as "gift_token".
    static FormBody requestBody(const std::string& friendCode, const Present& present);
    // True only for a reply whose "status" is the integer 1.
    static bool isStored(const rapidjson::Value& reply);

    // After the server has stored the gift: the present leaves its collection and the giver's
    // reward goes into the profile, both saved (with the token let go) in one flush. False
    // (logged), changing nothing, when the present is no longer where it was.
    static bool giveAway(const Present& present);
};
