#pragma once
// The JSON texts of the six saved collections, both ways. Pure: no store, no globals written.
// Writers give compact text with every scalar as a string. Readers give nullopt when the text
// is not a JSON object; they read every numbered member whatever the gaps, keep records whose
// numbers are merely out of range, and log and leave out a damaged element. Matchboxes and
// compartments keep their places (positions are codes): a damaged one becomes an empty one.
#include <optional>
#include <string>
#include <vector>

#include "GameData.h"

class SavedCollections {
public:
    static std::string writeSpiders(const std::vector<SpiderData>& spiders);
    static std::string writeMailbox(const std::vector<MailBoxData>& deliveries);
    static std::string writeMatchboxes(const std::vector<std::vector<MatchesBoxData>>& matchboxes);
    static std::string writeSpiderdex(const std::vector<SpiderdexData>& species);
    static std::string writeFriends(const std::vector<FriendsData>& friends);
    static std::string writeAchievements(const std::vector<AchievementsData>& achievements);

    static std::optional<std::vector<SpiderData>> readSpiders(const std::string& text);
    static std::optional<std::vector<MailBoxData>> readMailbox(const std::string& text);
    static std::optional<std::vector<std::vector<MatchesBoxData>>> readMatchboxes(const std::string& text);
    static std::optional<std::vector<FriendsData>> readFriends(const std::string& text);
    static std::optional<std::vector<AchievementsData>> readAchievements(const std::string& text);

    struct SpiderdexRead {
        std::vector<SpiderdexData> species;  // always twelve species of ten entries when templates exist
        int32_t entriesRead = 0;             // entries taken from the text
        int32_t entriesOpen = 0;             // of those, the discovered ones
    };
    // Species missing from the text, or too damaged to use, are built closed from the templates.
    static std::optional<SpiderdexRead> readSpiderdex(const std::string& text);

    // An open, empty compartment of matchbox index `matchbox` (0 is the nursery), and a whole
    // empty matchbox of that index: eight compartments for the nursery, one for the others.
    static MatchesBoxData emptyCompartment(size_t matchbox);
    static std::vector<MatchesBoxData> emptyMatchbox(size_t matchbox);

    // A species with all its colour entries closed, from spiderInitiallyData_var.
    static SpiderdexData closedSpecies(int32_t speciesNo);

    // True when the text reads as a JSON object of the collection stored under the key: every
    // member one of its numbered elements.
    static bool isCollectionText(const std::string& key, const std::string& text);

    // Decimal conversions of saved texts; out-of-range values saturate.
    static int32_t toInt(const std::string& text);
    static int64_t toInt64(const std::string& text);
    static float toFloat(const std::string& text);
};
