#include "SavedCollections.h"

#include <picojson.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <utility>

#include "JsonReader.h"
#include "TextFormat.h"
#include "platform/engine/Log.h"

namespace {

// Far more matchboxes or compartments than play can make: a larger number is damage.
constexpr size_t kMostPlaces = 99;
constexpr size_t kMostNumberDigits = 6;
constexpr rapidjson::SizeType kSpeciesScalarMembers = 6;

using JsonValue = rapidjson::Value;

// ---- writing

// An element's object; every scalar goes in as a string, as the saved format wants.
class JsonObject {
public:
    JsonObject& number(const char* name, int32_t value) { return text(name, format("%d", value)); }
    JsonObject& instant(const char* name, int64_t value) { return text(name, format("%" PRId64, value)); }
    JsonObject& real(const char* name, float value) { return text(name, format("%f", value)); }
    JsonObject& flag(const char* name, bool value) { return number(name, value ? 1 : 0); }
    JsonObject& text(const char* name, const std::string& value)
    {
        members_[name] = picojson::value(value);
        return *this;
    }
    JsonObject& child(const std::string& name, JsonObject&& object)
    {
        members_[name] = picojson::value(std::move(object.members_));
        return *this;
    }
    std::string serialized() const { return picojson::value(members_).serialize(); }

private:
    picojson::object members_;
};

template <typename Element, typename Build>
JsonObject numberedObject(const std::vector<Element>& elements, const std::function<std::string(size_t)>& nameOf,
                          Build build)
{
    JsonObject root;
    for (size_t i = 0; i < elements.size(); ++i)
        root.child(nameOf(i + 1), build(elements[i]));
    return root;
}

std::function<std::string(size_t)> prefix(const char* pattern)
{
    return [pattern](size_t position) { return format(pattern, static_cast<int>(position)); };
}

JsonObject spiderInfoObject(const SpiderInfo& info)
{
    JsonObject object;
    object.number("spiderNo", info.spiderNo)
        .number("spiderColor", info.spiderColor)
        .number("spiderType", info.spiderType)
        .text("name", info.name)
        .number("rarity", info.rarity)
        .number("maxValue", info.maxValue)
        .number("value", info.value);
    return object;
}

JsonObject spiderObject(const SpiderData& spider)
{
    JsonObject object;
    object.number("no", spider.no)
        .child("spiderData", spiderInfoObject(spider.spiderData))
        .number("matchboxPosition", spider.matchboxPosition)
        .number("growth", spider.growth)
        .number("strength", spider.strength)
        .number("totalStrength", spider.totalStrength)
        .number("fightWon", spider.fightWon)
        .number("fightLost", spider.fightLost)
        .instant("eggToHatchTime", spider.eggToHatchTime)
        .instant("eggToHatchTime_init", spider.eggToHatchTime_init)
        .flag("isTamed", spider.isTamed);
    return object;
}

JsonObject habitatInfoObject(const HabitatInfo& info)
{
    JsonObject object;
    object.number("No", info.No)
        .number("strength", info.strength)
        .number("habitatType", info.habitatType)
        .text("name", info.name);
    return object;
}

JsonObject deliveryObject(const MailBoxData& delivery)
{
    JsonObject object;
    object.number("itemType", delivery.itemType)
        .number("processPercentage", delivery.processPercentage)
        .number("instantDeliveryPotion", delivery.instantDeliveryPotion)
        .instant("deliverytime", delivery.deliverytime)
        .instant("deliverytime_init", delivery.deliverytime_init)
        .child("spiderData", spiderInfoObject(delivery.spiderData))
        .child("habitatData", habitatInfoObject(delivery.habitatData));
    return object;
}

JsonObject placedItemObject(const MatchesBoxItemData& item)
{
    JsonObject object;
    object.number("itemNo", item.itemNo)
        .number("type", item.type)
        .real("positionX", item.positionX)
        .real("positionY", item.positionY);
    return object;
}

JsonObject compartmentObject(const MatchesBoxData& compartment)
{
    JsonObject object;
    object.number("no", compartment.no)
        .text("name", compartment.name)
        .number("cutintime", compartment.cutintime)
        .flag("isOpen", compartment.isOpen)
        .child("matchBoxData",
               numberedObject(compartment.matchBoxData, prefix("MatchesboxData_item_%d"), placedItemObject));
    return object;
}

JsonObject spiderdexEntryObject(const SpiderdexSpidersData& entry)
{
    JsonObject object;
    object.text("name", entry.name)
        .number("spiderNo", entry.spiderNo)
        .number("spiderColor", entry.spiderColor)
        .number("spiderType", entry.spiderType)
        .number("price", entry.price)
        .flag("isOpen", entry.isOpen);
    return object;
}

// ---- reading

std::unique_ptr<rapidjson::Document> parsedObject(const std::string& text)
{
    auto document = std::make_unique<rapidjson::Document>();
    if (!JsonReader::parseObject(text, *document))
        return nullptr;
    return document;
}

const JsonValue* memberNamed(const JsonValue& object, const std::string& name)
{
    if (!object.IsObject())
        return nullptr;
    const auto member = object.FindMember(rapidjson::StringRef(name.data(), name.size()));
    return member == object.MemberEnd() ? nullptr : &member->value;
}

size_t memberCount(const JsonValue* object)
{
    return object && object->IsObject() ? object->MemberCount() : 0;
}

// Reads the members of one element. The first problem met is kept; later lookups still
// return harmless values so a builder can run to its end.
class ElementReader {
public:
    ElementReader(const JsonValue* object, std::string& problem) : object_(object), problem_(problem)
    {
        if (!object_ || !object_->IsObject()) {
            object_ = nullptr;
            fail("not an object");
        }
    }

    int32_t integer(const char* name) { return SavedCollections::toInt(text(name)); }
    int64_t instant(const char* name) { return SavedCollections::toInt64(text(name)); }
    float real(const char* name) { return SavedCollections::toFloat(text(name)); }
    bool flag(const char* name) { return integer(name) != 0; }
    std::string text(const char* name)
    {
        const JsonValue* value = lookup(name);
        if (!value)
            return {};
        if (!value->IsString()) {
            fail(std::string(name) + " is not a text");
            return {};
        }
        return std::string(value->GetString(), value->GetStringLength());
    }
    ElementReader child(const char* name)
    {
        const JsonValue* value = lookup(name);
        if (value && !value->IsObject())
            fail(std::string(name) + " is not an object");
        return ElementReader(value, problem_);
    }
    void require(bool condition, const char* what)
    {
        if (!condition)
            fail(what);
    }
    const JsonValue* object() const { return object_; }
    bool ok() const { return problem_.empty(); }

private:
    const JsonValue* lookup(const char* name)
    {
        if (!object_)
            return nullptr;
        const JsonValue* value = memberNamed(*object_, name);
        if (!value)
            fail(std::string("no ") + name);
        return value;
    }
    void fail(const std::string& what)
    {
        if (problem_.empty())
            problem_ = what;
    }

    const JsonValue* object_;
    std::string& problem_;
};

void logLeftOut(const std::string& member, const std::string& problem)
{
    engine::log("Saved data: %s left out (%s)", member.c_str(), problem.c_str());
}

// The number n of a member named nameOf(n), or 0 when the name is not one of those.
size_t numberOfMember(const std::string& name, const std::function<std::string(size_t)>& nameOf)
{
    const size_t digits = name.find_last_not_of("0123456789") + 1;
    if (digits == name.size() || name.size() - digits > kMostNumberDigits)
        return 0;
    const size_t number = std::strtoul(name.c_str() + digits, nullptr, 10);
    return number > 0 && nameOf(number) == name ? number : 0;
}

// The numbered members in ascending number, whatever the gaps; other members are logged.
std::vector<std::pair<size_t, const JsonValue*>> numberedMembers(
    const JsonValue& parent, const std::function<std::string(size_t)>& nameOf)
{
    std::vector<std::pair<size_t, const JsonValue*>> members;
    for (auto member = parent.MemberBegin(); member != parent.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (const size_t number = numberOfMember(name, nameOf))
            members.emplace_back(number, &member->value);
        else
            logLeftOut(name, "not a numbered member");
    }
    std::sort(members.begin(), members.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    return members;
}

template <typename Record, typename Build>
std::optional<Record> readMember(const JsonValue* value, const std::string& name, Build build)
{
    std::string problem;
    ElementReader reader(value, problem);
    Record record = build(reader);
    if (!reader.ok()) {
        logLeftOut(name, problem);
        return std::nullopt;
    }
    return record;
}

// One record per numbered member in number order; the next save numbers them again from 1.
// A damaged member is logged and left out.
template <typename Record>
std::vector<Record> readNumbered(const JsonValue& parent, const std::function<std::string(size_t)>& nameOf,
                                 Record (*build)(ElementReader&))
{
    std::vector<Record> records;
    for (const auto& [number, value] : numberedMembers(parent, nameOf)) {
        if (auto record = readMember<Record>(value, nameOf(number), build))
            records.push_back(std::move(*record));
    }
    return records;
}

// Member n stays record n - 1 (index), because positions are codes: a damaged or missing member
// up to the last one becomes emptyAt(index), and members past the last place are left out.
template <typename Record>
std::vector<Record> readPlaced(const JsonValue& parent, const std::function<std::string(size_t)>& nameOf,
                               const std::function<Record(ElementReader&, size_t index)>& build,
                               const std::function<Record(size_t index)>& emptyAt)
{
    std::vector<Record> records;
    for (const auto& [number, value] : numberedMembers(parent, nameOf)) {
        if (number > kMostPlaces) {
            logLeftOut(nameOf(number), "past the last place");
            continue;
        }
        for (size_t missing = records.size() + 1; missing < number; ++missing) {
            logLeftOut(nameOf(missing), "missing, an empty one used");
            records.push_back(emptyAt(missing - 1));
        }
        const size_t index = number - 1;
        auto record = readMember<Record>(value, nameOf(number),
                                         [&](ElementReader& reader) { return build(reader, index); });
        if (!record)
            engine::log("Saved data: %s replaced by an empty one", nameOf(number).c_str());
        records.push_back(record ? std::move(*record) : emptyAt(index));
    }
    return records;
}

SpiderInfo readSpiderInfo(ElementReader reader)
{
    SpiderInfo info;
    info.spiderNo = reader.integer("spiderNo");
    info.spiderColor = reader.integer("spiderColor");
    info.spiderType = reader.integer("spiderType");
    info.name = reader.text("name");
    info.rarity = reader.integer("rarity");
    info.maxValue = reader.integer("maxValue");
    info.value = reader.integer("value");
    return info;
}

SpiderData readSpider(ElementReader& reader)
{
    SpiderData spider;
    spider.no = reader.integer("no");
    spider.spiderData = readSpiderInfo(reader.child("spiderData"));
    spider.matchboxPosition = reader.integer("matchboxPosition");
    spider.growth = reader.integer("growth");
    spider.strength = reader.integer("strength");
    spider.totalStrength = reader.integer("totalStrength");
    spider.fightWon = reader.integer("fightWon");
    spider.fightLost = reader.integer("fightLost");
    spider.eggToHatchTime = reader.instant("eggToHatchTime");
    spider.eggToHatchTime_init = reader.instant("eggToHatchTime_init");
    spider.isTamed = reader.flag("isTamed");
    spider.strengthToIncTime_init = 0;
    return spider;
}

HabitatInfo readHabitatInfo(ElementReader reader)
{
    HabitatInfo info;
    info.No = reader.integer("No");
    info.strength = reader.integer("strength");
    info.habitatType = reader.integer("habitatType");
    info.name = reader.text("name");
    return info;
}

MailBoxData readDelivery(ElementReader& reader)
{
    MailBoxData delivery;
    delivery.itemType = reader.integer("itemType");
    delivery.processPercentage = reader.integer("processPercentage");
    delivery.instantDeliveryPotion = reader.integer("instantDeliveryPotion");
    delivery.deliverytime = reader.instant("deliverytime");
    delivery.deliverytime_init = reader.instant("deliverytime_init");
    delivery.spiderData = readSpiderInfo(reader.child("spiderData"));
    delivery.habitatData = readHabitatInfo(reader.child("habitatData"));
    return delivery;
}

MatchesBoxItemData readPlacedItem(ElementReader& reader)
{
    MatchesBoxItemData item;
    item.itemNo = reader.integer("itemNo");
    item.type = reader.integer("type");
    item.positionX = reader.real("positionX");
    item.positionY = reader.real("positionY");
    return item;
}

MatchesBoxData readCompartment(ElementReader& reader)
{
    MatchesBoxData compartment;
    compartment.no = reader.integer("no");
    compartment.name = reader.text("name");
    compartment.cutintime = reader.integer("cutintime");
    compartment.isOpen = reader.flag("isOpen");
    const JsonValue* items = reader.child("matchBoxData").object();
    if (reader.ok())
        compartment.matchBoxData = readNumbered(*items, prefix("MatchesboxData_item_%d"), readPlacedItem);
    return compartment;
}

FriendsData readFriend(ElementReader& reader)
{
    FriendsData friendData;
    friendData.name = reader.text("name");
    friendData.code = reader.text("code");
    return friendData;
}

AchievementsData readAchievement(ElementReader& reader)
{
    AchievementsData achievement;
    achievement.photo = reader.text("photo");
    achievement.title = reader.text("title");
    achievement.description = reader.text("description");
    achievement.time = reader.text("time");
    achievement.type = reader.integer("type");
    return achievement;
}

SpiderdexSpidersData closedEntry(int32_t speciesNo, int32_t colour)
{
    SpiderdexSpidersData entry;
    entry.spiderNo = speciesNo;
    entry.spiderColor = colour;
    entry.spiderType = 1;
    if (speciesNo >= 0 && static_cast<size_t>(speciesNo) < spiderInitiallyData_var.size()) {
        const auto& list = spiderInitiallyData_var[speciesNo];
        if (colour >= 0 && static_cast<size_t>(colour) < list.size()) {
            const SpiderInitiallyData& row = list[colour];
            entry.name = row.name;
            entry.spiderNo = row.spiderNo;
            entry.spiderColor = row.spiderColor;
            entry.spiderType = row.spiderType;
            entry.price = row.maxValue;
        }
    }
    entry.isOpen = false;
    return entry;
}

int32_t openEntries(const SpiderdexData& species)
{
    int32_t open = 0;
    for (const auto& entry : species.spiders)
        open += entry.isOpen ? 1 : 0;
    return open;
}

// Entry j of species i must stand at its own place: screens index entries by colour - 1.
std::vector<SpiderdexSpidersData> readSpeciesEntries(const JsonValue& species, int32_t speciesNo,
                                                     SavedCollections::SpiderdexRead& counts)
{
    const size_t members = memberCount(&species);
    const size_t stored = members > kSpeciesScalarMembers ? members - kSpeciesScalarMembers : 0;
    std::vector<SpiderdexSpidersData> entries;
    for (size_t colour = 1; colour <= stored || colour <= kColoursPerSpecies; ++colour) {
        const std::string name = format("SpiderDex_%d_%d", speciesNo, static_cast<int>(colour));
        if (colour > kColoursPerSpecies) {
            logLeftOut(name, "colour out of range");
            continue;
        }
        if (colour > stored) {
            entries.push_back(closedEntry(speciesNo, static_cast<int32_t>(colour)));
            continue;
        }
        std::string problem;
        ElementReader reader(memberNamed(species, name), problem);
        SpiderdexSpidersData entry;
        entry.name = reader.text("name");
        entry.spiderNo = reader.integer("spiderNo");
        entry.spiderColor = reader.integer("spiderColor");
        entry.spiderType = reader.integer("spiderType");
        entry.price = reader.integer("price");
        entry.isOpen = reader.flag("isOpen");
        reader.require(entry.spiderNo == speciesNo && entry.spiderColor == static_cast<int32_t>(colour),
                       "spider or colour out of range");
        if (!reader.ok()) {
            logLeftOut(name, problem + ", closed entry used");
            entries.push_back(closedEntry(speciesNo, static_cast<int32_t>(colour)));
            continue;
        }
        ++counts.entriesRead;
        counts.entriesOpen += entry.isOpen ? 1 : 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

SpiderdexData readSpecies(const JsonValue& root, int32_t speciesNo, SavedCollections::SpiderdexRead& counts)
{
    const std::string name = format("SpiderDex_%d", speciesNo);
    std::string problem;
    ElementReader reader(memberNamed(root, name), problem);
    SpiderdexData species;
    species.name = reader.text("name");
    species.spiderNo = reader.integer("spiderNo");
    species.spiderColor = reader.integer("spiderColor");
    species.spiderType = reader.integer("spiderType");
    species.total = reader.integer("total");
    species.current = reader.integer("current");
    reader.require(species.spiderNo == speciesNo, "spider out of range");
    if (!reader.ok()) {
        logLeftOut(name, problem + ", closed species used");
        return SavedCollections::closedSpecies(speciesNo);
    }
    species.spiders = readSpeciesEntries(*reader.object(), speciesNo, counts);
    return species;
}

}  // namespace

bool SavedCollections::isCollectionText(const std::string& key, const std::string& text)
{
    static const std::map<std::string, const char*> kPrefixes = {
        {"SpiderData", "Spider_%d"},         {"MailboxData", "Mailbox_%d"},
        {"MatchesboxData", "Matchesbox_%d"}, {"SpiderDexData", "SpiderDex_%d"},
        {"FriendListData", "Friend_%d"},     {"AchievementsData", "Achievement_%d"}};
    const auto found = kPrefixes.find(key);
    const auto root = found == kPrefixes.end() ? nullptr : parsedObject(text);
    if (!root)
        return false;
    const auto nameOf = prefix(found->second);
    const rapidjson::Value& object = *root;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (!member->value.IsObject() || !numberOfMember(name, nameOf))
            return false;
    }
    return true;
}

std::string SavedCollections::writeSpiders(const std::vector<SpiderData>& spiders)
{
    return numberedObject(spiders, prefix("Spider_%d"), spiderObject).serialized();
}

std::string SavedCollections::writeMailbox(const std::vector<MailBoxData>& deliveries)
{
    return numberedObject(deliveries, prefix("Mailbox_%d"), deliveryObject).serialized();
}

std::string SavedCollections::writeMatchboxes(const std::vector<std::vector<MatchesBoxData>>& matchboxes)
{
    JsonObject root;
    for (size_t i = 0; i < matchboxes.size(); ++i) {
        const int matchboxPosition = static_cast<int>(i + 1);
        auto compartmentName = [matchboxPosition](size_t j) {
            return format("Matchesbox_%d_%d", matchboxPosition, static_cast<int>(j));
        };
        root.child(format("Matchesbox_%d", matchboxPosition),
                   numberedObject(matchboxes[i], compartmentName, compartmentObject));
    }
    return root.serialized();
}

std::string SavedCollections::writeSpiderdex(const std::vector<SpiderdexData>& species)
{
    JsonObject root;
    for (size_t i = 0; i < species.size(); ++i) {
        const SpiderdexData& one = species[i];
        const int speciesPosition = static_cast<int>(i + 1);
        JsonObject object;
        object.text("name", one.name)
            .number("spiderNo", one.spiderNo)
            .number("spiderColor", one.spiderColor)
            .number("spiderType", one.spiderType)
            .number("total", one.total)
            .number("current", one.current);
        for (size_t j = 0; j < one.spiders.size(); ++j)
            object.child(format("SpiderDex_%d_%d", speciesPosition, static_cast<int>(j + 1)),
                         spiderdexEntryObject(one.spiders[j]));
        root.child(format("SpiderDex_%d", speciesPosition), std::move(object));
    }
    return root.serialized();
}

std::string SavedCollections::writeFriends(const std::vector<FriendsData>& friends)
{
    return numberedObject(friends, prefix("Friend_%d"), [](const FriendsData& friendData) {
               JsonObject object;
               object.text("name", friendData.name).text("code", friendData.code);
               return object;
           })
        .serialized();
}

std::string SavedCollections::writeAchievements(const std::vector<AchievementsData>& achievements)
{
    return numberedObject(achievements, prefix("Achievement_%d"), [](const AchievementsData& achievement) {
               JsonObject object;
               object.text("photo", achievement.photo)
                   .text("title", achievement.title)
                   .text("description", achievement.description)
                   .text("time", achievement.time)
                   .number("type", achievement.type);
               return object;
           })
        .serialized();
}

std::optional<std::vector<SpiderData>> SavedCollections::readSpiders(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    return readNumbered(*root, prefix("Spider_%d"), readSpider);
}

std::optional<std::vector<MailBoxData>> SavedCollections::readMailbox(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    return readNumbered(*root, prefix("Mailbox_%d"), readDelivery);
}

std::optional<std::vector<std::vector<MatchesBoxData>>> SavedCollections::readMatchboxes(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    auto readMatchbox = [](ElementReader& reader, size_t matchbox) {
        if (!reader.ok())
            return std::vector<MatchesBoxData>{};
        auto compartmentName = [matchbox](size_t j) {
            return format("Matchesbox_%d_%d", static_cast<int>(matchbox + 1), static_cast<int>(j));
        };
        return readPlaced<MatchesBoxData>(*reader.object(), compartmentName,
                                          [](ElementReader& compartment, size_t) { return readCompartment(compartment); },
                                          [matchbox](size_t) { return emptyCompartment(matchbox); });
    };
    return readPlaced<std::vector<MatchesBoxData>>(*root, prefix("Matchesbox_%d"), readMatchbox, &emptyMatchbox);
}

std::optional<SavedCollections::SpiderdexRead> SavedCollections::readSpiderdex(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    SpiderdexRead result;
    const size_t stored = root->MemberCount();
    for (size_t position = 1; position <= stored; ++position) {
        if (position > static_cast<size_t>(TotalTypeOfSpider)) {
            logLeftOut(format("SpiderDex_%d", static_cast<int>(position)), "spider out of range");
            continue;
        }
        result.species.push_back(readSpecies(*root, static_cast<int32_t>(position), result));
    }
    const size_t templateSpecies = spiderInitiallyData_var.empty() ? 0 : spiderInitiallyData_var.size() - 1;
    if (result.species.size() < templateSpecies) {
        for (size_t s = result.species.size() + 1; s <= templateSpecies; ++s)
            result.species.push_back(closedSpecies(static_cast<int32_t>(s)));
        for (auto& species : result.species)
            species.current = openEntries(species);
    }
    return result;
}

std::optional<std::vector<FriendsData>> SavedCollections::readFriends(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    return readNumbered(*root, prefix("Friend_%d"), readFriend);
}

std::optional<std::vector<AchievementsData>> SavedCollections::readAchievements(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root)
        return std::nullopt;
    return readNumbered(*root, prefix("Achievement_%d"), readAchievement);
}

MatchesBoxData SavedCollections::emptyCompartment(size_t matchbox)
{
    MatchesBoxData compartment;
    compartment.no = matchbox == 0 ? 0 : 1;
    compartment.name = matchbox == 0 ? "Forest" : "Bamboo";
    compartment.cutintime = 0;
    compartment.isOpen = true;
    return compartment;
}

std::vector<MatchesBoxData> SavedCollections::emptyMatchbox(size_t matchbox)
{
    return std::vector<MatchesBoxData>(matchbox == 0 ? kNurseryCompartments : 1, emptyCompartment(matchbox));
}

SpiderdexData SavedCollections::closedSpecies(int32_t speciesNo)
{
    SpiderdexData species;
    const size_t rows = speciesNo >= 0 && static_cast<size_t>(speciesNo) < spiderInitiallyData_var.size()
                            ? spiderInitiallyData_var[speciesNo].size()
                            : 0;
    // Rows after the placeholder are the colours; without templates the entries are still made.
    const int32_t colours = rows > 1 ? static_cast<int32_t>(rows - 1) : kColoursPerSpecies;
    for (int32_t colour = 1; colour <= colours; ++colour)
        species.spiders.push_back(closedEntry(speciesNo, colour));
    const SpiderdexSpidersData& first = species.spiders.front();
    species.name = first.name;
    species.spiderNo = first.spiderNo;
    species.spiderColor = first.spiderColor;
    species.spiderType = first.spiderType;
    species.total = static_cast<int32_t>(species.spiders.size());
    species.current = 0;
    return species;
}

int32_t SavedCollections::toInt(const std::string& text)
{
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t SavedCollections::toInt64(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoTo63)
        return std::numeric_limits<int64_t>::max();
    if (value < -kTwoTo63)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

float SavedCollections::toFloat(const std::string& text)
{
    const double value = std::strtod(text.c_str(), nullptr);
    if (std::isnan(value))
        return 0.0f;
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}
