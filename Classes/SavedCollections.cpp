/*
 * Converts the game's saved collections to JSON text and back. Writing goes through JsonText,
 * which puts out numbered members such as "Spider_1" in the order of their names. Reading parses a
 * private copy of the text, then an ElementReader gathers the fields of one record and remembers
 * its first problem. Lists without fixed places drop a damaged record, while matchboxes,
 * compartments and spiderdex entries get an empty or closed one in its place. A reader returns
 * nullopt when the text is no JSON object. Member names appear both in the writers and in the
 * field tables, and the two must agree.
 */
#include "SavedCollections.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "JsonReader.h"
#include "platform/engine/Log.h"

namespace {

// Far more matchboxes or compartments than play can make: a larger number is damage.
constexpr size_t kMostPlaces = 99;
// Six digits keep the number far below overflow and mean that "Spider_1000000" is not taken as a
// numbered member.
constexpr size_t kMostNumberDigits = 6;
// These are current, name, spiderColor, spiderNo, spiderType and total. readSpeciesEntries takes
// the members beyond this count as colour entries, so a new scalar in writeSpiderdex must be
// counted here too.
constexpr rapidjson::SizeType kSpeciesScalarMembers = 6;
// Sets the size of ElementReader's found_ array. The largest table, the spider's, has 11 names,
// and a table above the limit fails to compile in Fields.
constexpr size_t kMostFields = 12;  // of any one record

using JsonValue = rapidjson::Value;

// ---- writing

constexpr char kLowerHex[] = "0123456789abcdef";

// Compact JSON written straight into one text, escaped as picojson escapes, every scalar a
// string. Members go in the byte order of their names, the order a sorted object map gives.
class JsonText {
public:
    // Opens the root object, which take closes. Calls to begin and end must balance in between.
    JsonText() { text_ += '{'; }

    JsonText& number(std::string_view name, int64_t value)
    {
        // The longest 64-bit value takes 20 characters with its sign, so the buffer cannot run
        // short.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return scalar(name, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    // As printf's "%f" writes it.
    JsonText& real(std::string_view name, float value)
    {
        // The largest float has 39 digits before the point; with sign, point and six decimals that
        // makes 47 characters. 1.5 is written as "1.500000", whatever the locale.
        char digits[64];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, static_cast<double>(value), std::chars_format::fixed, 6).ptr;
        return scalar(name, std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    JsonText& flag(std::string_view name, bool value) { return scalar(name, value ? "1" : "0"); }
    JsonText& text(std::string_view name, std::string_view value)
    {
        key(name);
        quoted(value);
        return *this;
    }
    JsonText& begin(std::string_view name)
    {
        key(name);
        text_ += '{';
        // A new object has no members yet, so its first one must not be preceded by a comma.
        first_ = true;
        return *this;
    }
    // A member named prefix + number.
    JsonText& begin(std::string_view prefix, size_t number)
    {
        // The name is put together directly in the text, so no temporary string is needed for the
        // many numbered members.
        separate();
        text_ += '"';
        text_ += prefix;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        text_.append(digits, end);
        text_ += "\":{";
        first_ = true;
        return *this;
    }
    JsonText& end()
    {
        text_ += '}';
        // The enclosing object now holds at least the member just closed, so whatever follows
        // needs a comma.
        first_ = false;
        return *this;
    }
    // Closes the root and moves the text out, so the object is finished after this call.
    std::string take()
    {
        text_ += '}';
        return std::move(text_);
    }

private:
    void separate()
    {
        if (!first_) text_ += ',';
        first_ = false;
    }
    // Names are written without escaping. They must therefore be free of quotes, backslashes and
    // control characters, as the literals and numbered prefixes used here are.
    void key(std::string_view name)
    {
        separate();
        text_ += '"';
        text_ += name;
        text_ += "\":";
    }
    JsonText& scalar(std::string_view name, std::string_view digits)
    {
        key(name);
        text_ += '"';
        text_ += digits;
        text_ += '"';
        return *this;
    }
    // Copies unescaped stretches in one go; plain marks where the stretch not yet copied begins.
    // For a"b the quote at index 1 first appends a, then the escape, and sets plain to 2; the
    // append after the loop adds b.
    void quoted(std::string_view value)
    {
        text_ += '"';
        size_t plain = 0;
        for (size_t i = 0; i < value.size(); ++i) {
            const char* escape = escapeOf(value[i]);
            if (!escape) continue;
            text_.append(value.data() + plain, i - plain);
            plain = i + 1;
            if (*escape) {
                text_ += escape;
            } else {
                const auto byte = static_cast<unsigned char>(value[i]);
                text_ += "\\u00";
                text_ += kLowerHex[byte >> 4];
                text_ += kLowerHex[byte & 0xf];
            }
        }
        text_.append(value.data() + plain, value.size() - plain);
        text_ += '"';
    }
    // The escape of a byte, "" for one written as \u00XX, null for one written as it is.
    static const char* escapeOf(char c)
    {
        switch (c) {
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
        case '/':
            return "\\/";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        case '\t':
            return "\\t";
        default:
            // The cast matters where char is signed: bytes from 0x80 up would be negative and
            // count as below 0x20. With it they are written unchanged, which keeps UTF-8 text
            // whole.
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? "" : nullptr;
        }
    }

    std::string text_;
    bool first_ = true;
};

// 1..count in the byte order of their decimal names (1, 10, 11, 2, ...).
std::vector<size_t> inNameOrder(size_t count)
{
    std::vector<size_t> order;
    order.reserve(count);
    // Walks the numbers as a tree in which 1 is followed by 10, 11 and so on. For a count of 12
    // the order is 1, 10, 11, 12, 2, 3 up to 9. A count of 0 gives an empty list.
    size_t number = 1;
    for (size_t i = 0; i < count; ++i) {
        order.push_back(number);
        // Going one digit deeper comes first, because a name sorts directly before the longer
        // names that start with it.
        if (number * 10 <= count) {
            number *= 10;
            continue;
        }
        // At the last number the walk climbs to the parent before stepping on: with 12 elements,
        // 12 goes to 1 and then to 2. The loop below drops trailing zeros after a carry, so 19
        // steps to 20 and on to 2, which then leads to 20 again if that exists.
        if (number >= count) number /= 10;
        ++number;
        while (number % 10 == 0) number /= 10;
    }
    return order;
}

// Element n (from 1) as the member prefix + n.
template <typename Element, typename Write>
void writeNumbered(JsonText& json, std::string_view prefix, const std::vector<Element>& elements, Write write)
{
    // Names count from 1 and the vector from 0, hence the shift. The callback writes the members
    // between begin and end and has to keep them in name order itself.
    for (size_t number : inNameOrder(elements.size())) {
        json.begin(prefix, number);
        write(json, elements[number - 1]);
        json.end();
    }
}

void writeSpiderInfo(JsonText& json, const SpiderInfo& info)
{
    // The chain follows byte order, and kSpiderInfoFields lists the same names in the same order.
    // A new member has to go to its sorted place in both.
    json.number("maxValue", info.maxValue)
        .text("name", info.name)
        .number("rarity", info.rarity)
        .number("spiderColor", info.spiderColor)
        .number("spiderNo", info.spiderNo)
        .number("spiderType", info.spiderType)
        .number("value", info.value);
}

void writeSpider(JsonText& json, const SpiderData& spider)
{
    // The byte order puts a name before a longer one that begins with it, so eggToHatchTime
    // precedes eggToHatchTime_init. strengthToIncTime_init is not written, and readSpider sets it
    // to 0.
    json.number("eggToHatchTime", spider.eggToHatchTime)
        .number("eggToHatchTime_init", spider.eggToHatchTime_init)
        .number("fightLost", spider.fightLost)
        .number("fightWon", spider.fightWon)
        .number("growth", spider.growth)
        .flag("isTamed", spider.isTamed)
        .number("matchboxPosition", spider.matchboxPosition)
        .number("no", spider.no)
        .begin("spiderData");
    writeSpiderInfo(json, spider.spiderData);
    json.end().number("strength", spider.strength).number("totalStrength", spider.totalStrength);
}

void writeDelivery(JsonText& json, const MailBoxData& delivery)
{
    json.number("deliverytime", delivery.deliverytime).number("deliverytime_init", delivery.deliverytime_init);
    // Only a gift's row carries these, so every other row keeps the format older versions wrote.
    if (delivery.giftId != 0)
        json.flag("giftDeletePending", delivery.giftDeletePending).number("giftId", delivery.giftId);
    // "No" comes before "habitatType" because capitals sort before small letters in byte order.
    json.begin("habitatData")
        .number("No", delivery.habitatData.No)
        .number("habitatType", delivery.habitatData.habitatType)
        .text("name", delivery.habitatData.name)
        .number("strength", delivery.habitatData.strength)
        .end()
        .number("instantDeliveryPotion", delivery.instantDeliveryPotion)
        .number("itemType", delivery.itemType)
        .number("processPercentage", delivery.processPercentage)
        .begin("spiderData");
    writeSpiderInfo(json, delivery.spiderData);
    json.end();
}

void writePlacedItem(JsonText& json, const MatchesBoxItemData& item)
{
    json.number("itemNo", item.itemNo)
        .real("positionX", item.positionX)
        .real("positionY", item.positionY)
        .number("type", item.type);
}

void writeCompartment(JsonText& json, const MatchesBoxData& compartment)
{
    // The placed items form an object of their own inside the compartment, numbered from 1 like
    // the outer records.
    json.number("cutintime", compartment.cutintime).flag("isOpen", compartment.isOpen).begin("matchBoxData");
    writeNumbered(json, "MatchesboxData_item_", compartment.matchBoxData, writePlacedItem);
    json.end().text("name", compartment.name).number("no", compartment.no);
}

void writeSpiderdexEntry(JsonText& json, const SpiderdexSpidersData& entry)
{
    json.flag("isOpen", entry.isOpen)
        .text("name", entry.name)
        .number("price", entry.price)
        .number("spiderColor", entry.spiderColor)
        .number("spiderNo", entry.spiderNo)
        .number("spiderType", entry.spiderType);
}

// ---- reading

// A text parsed in place: the document's strings are in its own copy of the text, so they are
// not copied once more out of the parser's stack.
struct ParsedText {
    // The document's strings point into these characters, so both must live and stay together.
    // Being declared first, the characters are also destroyed last.
    std::string characters;
    rapidjson::Document document;
};

// Null when the text is no JSON object.
std::unique_ptr<ParsedText> parsedObject(const std::string& text)
{
    // Held on the heap so that handing the result on never moves the characters: moving a short
    // std::string can move its bytes and leave the document's pointers dangling.
    auto parsed = std::make_unique<ParsedText>();
    // Parsing in place writes into its buffer, so it works on a copy and leaves the caller's text
    // alone.
    parsed->characters = text;
    if (!JsonReader::parseObjectInPlace(parsed->characters, parsed->document)) return nullptr;
    return parsed;
}

// Null and values of another type count as 0 members, since MemberCount may be asked of an object
// only.
size_t memberCount(const JsonValue* object) { return object && object->IsObject() ? object->MemberCount() : 0; }

// The value of a text of an optional '-' and at most 15 digits, which every saved number is;
// nullopt for any other text. Such a value is exact as a double too.
std::optional<int64_t> plainInteger(std::string_view text)
{
    // The largest such value, 999999999999999, lies below 2 to the 53rd, the limit up to which a
    // double holds every integer. It also keeps the multiplication below from overflowing.
    constexpr size_t kMostExactDigits = 15;
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    // A lone "-" leaves no digits and is refused, as is an empty text; the callers then fall back
    // to the C conversions.
    if (digits.empty() || digits.size() > kMostExactDigits) return std::nullopt;
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// Decimal conversions of a text that ends in a zero byte; out-of-range values saturate. A
// plain text is converted directly, any other as strtoll and strtod read it.
int32_t intFromChars(std::string_view text)
{
    const std::optional<int64_t> plain = plainInteger(text);
    // The fallback reads up to the zero byte, not to the view's end, so a view cut from the middle
    // of a text must not be passed. "12.7" gives 12, "abc" gives 0 and "3000000000" is capped at
    // 2147483647.
    const long long value = plain ? *plain : std::strtoll(text.data(), nullptr, 10);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int64_t int64FromChars(std::string_view text)
{
    if (const std::optional<int64_t> plain = plainInteger(text)) return *plain;
    // Other texts go through a double, so "1.5e9" gives 1500000000, where strtoll would stop at 1.
    const double value = std::strtod(text.data(), nullptr);
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, because converting a double outside the range is
    // undefined. The upper test includes equality since 2 to the 63rd no longer fits, while its
    // negative does.
    if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
    if (value < -kTwoTo63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// from_chars rounds as strtod does; a text it does not take whole goes to strtod.
double decimalFromChars(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading blanks and no plus sign, and it reports an overflow as an error.
    // Such texts, and the empty one, are left to strtod, which gives infinity for an overflow and
    // 0 for no number.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? value : std::strtod(text.data(), nullptr);
}

float floatFromChars(std::string_view text)
{
    const double value = decimalFromChars(text);
    // NaN becomes 0 and infinity is capped like other values too large for a float, so neither
    // reaches the game's positions.
    if (std::isnan(value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

std::string_view nameOf(const JsonValue& name) { return {name.GetString(), name.GetStringLength()}; }

// Called only while compiling a lookup of a name that is not in its record's table: an error.
inline size_t nameIsNotAField() { return 0; }

// The members one record reads, named in the order its writer puts them, so that a walk over a
// saved record's members meets them in turn.
template <size_t N>
struct Fields {
    // ElementReader keeps its results in an array of kMostFields, which a longer table would
    // overrun.
    static_assert(N <= kMostFields);
    std::array<std::string_view, N> names;

    // Turns a name into its index during compilation, so reading a field at run time is a plain
    // array access. An index is meaningful just for the table it came from.
    consteval size_t operator()(std::string_view name) const
    {
        for (size_t field = 0; field < N; ++field) {
            if (names[field] == name) return field;
        }
        return nameIsNotAField();
    }
    // The span refers to this object's own array. The tables are constants of the file, so a
    // reader may hold on to the span.
    constexpr operator std::span<const std::string_view>() const { return names; }
};

template <class... Names>
consteval auto fields(Names... names)
{
    return Fields<sizeof...(Names)>{{std::string_view(names)...}};
}

using FieldNames = std::span<const std::string_view>;

// Reads the members of one element, found in one walk over them: the first of equal names, as
// a lookup by name finds it. The first problem met is kept; later lookups still return
// harmless values so a builder can run to its end.
class ElementReader {
public:
    // The problem text belongs to the caller and must outlive the reader. A null or non-object
    // value is noted as a problem and leaves object_ null, after which the lookups find nothing.
    ElementReader(const JsonValue* object, FieldNames names, std::string& problem) : names_(names), problem_(problem)
    {
        if (!object || !object->IsObject()) {
            fail("not an object");
            return;
        }
        object_ = object;
        findFields();
    }

    // A missing field reads as the empty text and so as 0. The zero cannot be told from a saved
    // one, which is why callers check ok before they keep the record.
    int32_t integer(size_t field) { return intFromChars(chars(field)); }
    int64_t instant(size_t field) { return int64FromChars(chars(field)); }
    float real(size_t field) { return floatFromChars(chars(field)); }
    bool flag(size_t field) { return integer(field) != 0; }
    std::string text(size_t field)
    {
        const JsonValue* value = textValue(field);
        // Built with the stored length, so a zero byte inside the text does not cut it short.
        return value ? std::string(value->GetString(), value->GetStringLength()) : std::string();
    }
    // The child writes to the same problem text, so damage inside a nested object makes the whole
    // record fail. When the field is missing, the message naming it is set first and is the one
    // kept.
    ElementReader child(size_t field, FieldNames names)
    {
        const JsonValue* value = lookup(field);
        if (value && !value->IsObject()) fail(std::string(names_[field]) + " is not an object");
        return ElementReader(value, names, problem_);
    }
    void require(bool condition, const char* what)
    {
        if (!condition) fail(what);
    }
    // Null when the value was no object, so check ok before using the result.
    const JsonValue* object() const { return object_; }
    bool ok() const { return problem_.empty(); }
    // For members later versions added: a record without one is read as before.
    bool has(size_t field) const { return object_ && found_[field]; }

private:
    void findFields()
    {
        // Remembers the position after the last match. A record saved in table order then matches
        // on the first comparison for each member, and an unknown member leaves the position where
        // it was.
        size_t next = 0;
        for (auto member = object_->MemberBegin(); member != object_->MemberEnd(); ++member) {
            const size_t field = fieldNamed(nameOf(member->name), next);
            if (field == names_.size()) continue;
            // The first of two equal names wins; later ones do not replace it.
            if (!found_[field]) found_[field] = &member->value;
            next = field + 1;
        }
    }
    // The field of that name, looked for from `from` on and then from the start; size() for none.
    size_t fieldNamed(std::string_view name, size_t from) const
    {
        // Searching on from the expected place and then from the start finds a name in any order,
        // so a differently ordered record costs time but reads the same.
        for (size_t field = from; field < names_.size(); ++field) {
            if (names_[field] == name) return field;
        }
        for (size_t field = 0; field < from && field < names_.size(); ++field) {
            if (names_[field] == name) return field;
        }
        return names_.size();
    }
    // The text's characters (a parsed text ends in a zero byte); "" when there is none.
    std::string_view chars(size_t field)
    {
        const JsonValue* value = textValue(field);
        // The literal gives a valid pointer to a zero byte. A default string_view holds a null
        // pointer, which strtoll and strtod cannot take.
        return value ? std::string_view(value->GetString(), value->GetStringLength()) : std::string_view("");
    }
    const JsonValue* textValue(size_t field)
    {
        const JsonValue* value = lookup(field);
        if (value && !value->IsString()) {
            fail(std::string(names_[field]) + " is not a text");
            return nullptr;
        }
        return value;
    }
    const JsonValue* lookup(size_t field)
    {
        // Without an object the constructor has already noted the problem, so nothing more is
        // reported.
        if (!object_) return nullptr;
        const JsonValue* value = found_[field];
        if (!value) fail("no " + std::string(names_[field]));
        return value;
    }
    void fail(const std::string& what)
    {
        // Later messages are mostly consequences of the first, so just that one is kept for the
        // log.
        if (problem_.empty()) problem_ = what;
    }

    const JsonValue* object_ = nullptr;
    FieldNames names_;
    std::array<const JsonValue*, kMostFields> found_{};
    std::string& problem_;
};

void logLeftOut(const std::string& member, const std::string& problem)
{
    engine::log("Saved data: %s left out (%s)", member.c_str(), problem.c_str());
}

std::string numberedName(std::string_view prefix, size_t number)
{
    return std::string(prefix) + std::to_string(number);
}

// The number n of a member named prefix + n (n without leading zeros), or 0.
size_t numberOfMember(std::string_view name, std::string_view prefix)
{
    // With the prefix "Spider_", "Spider_12" gives 12, while "Spider_", "Spider_012" and
    // "Spider_1_2" give 0. Numbering starts at 1, which leaves 0 free to mean no number.
    if (!name.starts_with(prefix)) return 0;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.empty() || digits.size() > kMostNumberDigits || digits.front() == '0') return 0;
    size_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<size_t>(c - '0');
    }
    return number;
}

// The numbered members in ascending number, whatever the gaps; other members are logged.
std::vector<std::pair<size_t, const JsonValue*>> numberedMembers(const JsonValue& parent, std::string_view prefix)
{
    std::vector<std::pair<size_t, const JsonValue*>> members;
    members.reserve(parent.MemberCount());
    for (auto member = parent.MemberBegin(); member != parent.MemberEnd(); ++member) {
        const std::string_view name = nameOf(member->name);
        if (const size_t number = numberOfMember(name, prefix))
            members.emplace_back(number, &member->value);
        else
            logLeftOut(std::string(name), "not a numbered member");
    }
    // The text holds the members in name order, with 10 before 2, so they have to be sorted by
    // value to restore the list.
    std::sort(members.begin(), members.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    return members;
}

// Members prefix + n for n in 1..count, by n: the first of equal names, as a lookup finds it.
std::vector<const JsonValue*> membersByNumber(const JsonValue& parent, std::string_view prefix, size_t count)
{
    // One slot more than count lets the number itself be the index; slot 0 stays null. A null in
    // another slot means that the number was not found.
    std::vector<const JsonValue*> byNumber(count + 1, nullptr);
    for (auto member = parent.MemberBegin(); member != parent.MemberEnd(); ++member) {
        const size_t number = numberOfMember(nameOf(member->name), prefix);
        if (number >= 1 && number <= count && !byNumber[number]) byNumber[number] = &member->value;
    }
    return byNumber;
}

template <typename Record, typename Build>
std::optional<Record> readMember(const JsonValue* value, std::string_view prefix, size_t number, FieldNames names,
                                 Build build)
{
    std::string problem;
    ElementReader reader(value, names, problem);
    // The build function runs to its end even on a damaged value. The result is then thrown away
    // as a whole, so no half-read record gets through.
    Record record = build(reader);
    if (!reader.ok()) {
        logLeftOut(numberedName(prefix, number), problem);
        return std::nullopt;
    }
    return record;
}

// One record per numbered member in number order; the next save numbers them again from 1.
// A damaged member is logged and left out.
template <typename Record>
std::vector<Record> readNumbered(const JsonValue& parent, std::string_view prefix, FieldNames names,
                                 Record (*build)(ElementReader&))
{
    std::vector<Record> records;
    const auto members = numberedMembers(parent, prefix);
    records.reserve(members.size());
    // Gaps close up: if members 1, 3 and 7 are stored and 3 is damaged, the result holds two
    // records, from 1 and 7.
    for (const auto& [number, value] : members) {
        if (auto record = readMember<Record>(value, prefix, number, names, build))
            records.push_back(std::move(*record));
    }
    return records;
}

// Member n stays record n - 1 (index), because positions are codes: a damaged or missing member
// up to the last one becomes emptyAt(index), and members past the last place are left out.
template <typename Record>
std::vector<Record> readPlaced(const JsonValue& parent, std::string_view prefix, FieldNames names,
                               const std::function<Record(ElementReader&, size_t index)>& build,
                               const std::function<Record(size_t index)>& emptyAt)
{
    std::vector<Record> records;
    for (const auto& [number, value] : numberedMembers(parent, prefix)) {
        // The limit comes before the filling of gaps; without it a single member numbered 999999
        // would create nearly a million empty records.
        if (number > kMostPlaces) {
            logLeftOut(numberedName(prefix, number), "past the last place");
            continue;
        }
        // With members 1 and 4 stored, the places 2 and 3 are filled with emptyAt(1) and
        // emptyAt(2) before 4 is read. Nothing is added after the last stored member.
        for (size_t missing = records.size() + 1; missing < number; ++missing) {
            logLeftOut(numberedName(prefix, missing), "missing, an empty one used");
            records.push_back(emptyAt(missing - 1));
        }
        const size_t index = number - 1;
        auto record = readMember<Record>(value, prefix, number, names,
                                         [&](ElementReader& reader) { return build(reader, index); });
        if (!record) engine::log("Saved data: %s replaced by an empty one", numberedName(prefix, number).c_str());
        records.push_back(record ? std::move(*record) : emptyAt(index));
    }
    return records;
}

// The tables list the names in the order the writers use. A wrong order just slows the walk, but a
// name spelled differently from the writer's makes records fail as incomplete.
constexpr auto kSpiderInfoFields =
    fields("maxValue", "name", "rarity", "spiderColor", "spiderNo", "spiderType", "value");
constexpr auto kSpiderFields = fields("eggToHatchTime", "eggToHatchTime_init", "fightLost", "fightWon", "growth",
                                      "isTamed", "matchboxPosition", "no", "spiderData", "strength", "totalStrength");
constexpr auto kHabitatFields = fields("No", "habitatType", "name", "strength");
// Both gift fields are listed although many rows lack them; readDelivery asks has before reading
// them.
constexpr auto kDeliveryFields =
    fields("deliverytime", "deliverytime_init", "giftDeletePending", "giftId", "habitatData", "instantDeliveryPotion",
           "itemType", "processPercentage", "spiderData");
constexpr auto kPlacedItemFields = fields("itemNo", "positionX", "positionY", "type");
constexpr auto kCompartmentFields = fields("cutintime", "isOpen", "matchBoxData", "name", "no");
constexpr auto kMatchboxFields = fields();  // only numbered compartments
constexpr auto kFriendFields = fields("code", "name");
constexpr auto kAchievementFields = fields("description", "photo", "time", "title", "type");
constexpr auto kSpeciesFields = fields("current", "name", "spiderColor", "spiderNo", "spiderType", "total");
constexpr auto kSpiderdexEntryFields = fields("isOpen", "name", "price", "spiderColor", "spiderNo", "spiderType");

// Takes the reader by value because child returns a temporary. Problems still reach the record,
// since the copy refers to the same problem text.
SpiderInfo readSpiderInfo(ElementReader reader)
{
    SpiderInfo info;
    info.spiderNo = reader.integer(kSpiderInfoFields("spiderNo"));
    info.spiderColor = reader.integer(kSpiderInfoFields("spiderColor"));
    info.spiderType = reader.integer(kSpiderInfoFields("spiderType"));
    info.name = reader.text(kSpiderInfoFields("name"));
    info.rarity = reader.integer(kSpiderInfoFields("rarity"));
    info.maxValue = reader.integer(kSpiderInfoFields("maxValue"));
    info.value = reader.integer(kSpiderInfoFields("value"));
    return info;
}

SpiderData readSpider(ElementReader& reader)
{
    SpiderData spider;
    spider.no = reader.integer(kSpiderFields("no"));
    spider.spiderData = readSpiderInfo(reader.child(kSpiderFields("spiderData"), kSpiderInfoFields));
    spider.matchboxPosition = reader.integer(kSpiderFields("matchboxPosition"));
    spider.growth = reader.integer(kSpiderFields("growth"));
    spider.strength = reader.integer(kSpiderFields("strength"));
    spider.totalStrength = reader.integer(kSpiderFields("totalStrength"));
    spider.fightWon = reader.integer(kSpiderFields("fightWon"));
    spider.fightLost = reader.integer(kSpiderFields("fightLost"));
    spider.eggToHatchTime = reader.instant(kSpiderFields("eggToHatchTime"));
    spider.eggToHatchTime_init = reader.instant(kSpiderFields("eggToHatchTime_init"));
    spider.isTamed = reader.flag(kSpiderFields("isTamed"));
    // The saved record has no such field, so the value starts from 0 after each load.
    spider.strengthToIncTime_init = 0;
    return spider;
}

HabitatInfo readHabitatInfo(ElementReader reader)
{
    HabitatInfo info;
    info.No = reader.integer(kHabitatFields("No"));
    info.strength = reader.integer(kHabitatFields("strength"));
    info.habitatType = reader.integer(kHabitatFields("habitatType"));
    info.name = reader.text(kHabitatFields("name"));
    return info;
}

MailBoxData readDelivery(ElementReader& reader)
{
    MailBoxData delivery;
    delivery.itemType = reader.integer(kDeliveryFields("itemType"));
    delivery.processPercentage = reader.integer(kDeliveryFields("processPercentage"));
    delivery.instantDeliveryPotion = reader.integer(kDeliveryFields("instantDeliveryPotion"));
    delivery.deliverytime = reader.instant(kDeliveryFields("deliverytime"));
    delivery.deliverytime_init = reader.instant(kDeliveryFields("deliverytime_init"));
    delivery.spiderData = readSpiderInfo(reader.child(kDeliveryFields("spiderData"), kSpiderInfoFields));
    delivery.habitatData = readHabitatInfo(reader.child(kDeliveryFields("habitatData"), kHabitatFields));
    // Reading an absent field counts as damage and would cost the whole delivery, so presence is
    // tested first. A row without giftId keeps the defaults of both gift fields, and one without
    // giftDeletePending counts as not pending.
    if (reader.has(kDeliveryFields("giftId"))) {
        delivery.giftId = reader.integer(kDeliveryFields("giftId"));
        delivery.giftDeletePending =
            reader.has(kDeliveryFields("giftDeletePending")) && reader.flag(kDeliveryFields("giftDeletePending"));
    }
    return delivery;
}

MatchesBoxItemData readPlacedItem(ElementReader& reader)
{
    MatchesBoxItemData item;
    item.itemNo = reader.integer(kPlacedItemFields("itemNo"));
    item.type = reader.integer(kPlacedItemFields("type"));
    item.positionX = reader.real(kPlacedItemFields("positionX"));
    item.positionY = reader.real(kPlacedItemFields("positionY"));
    return item;
}

MatchesBoxData readCompartment(ElementReader& reader)
{
    MatchesBoxData compartment;
    compartment.no = reader.integer(kCompartmentFields("no"));
    compartment.name = reader.text(kCompartmentFields("name"));
    compartment.cutintime = reader.integer(kCompartmentFields("cutintime"));
    compartment.isOpen = reader.flag(kCompartmentFields("isOpen"));
    // The child serves to check that the member is an object and to reach it; the numbered items
    // in it are read separately below.
    const JsonValue* items = reader.child(kCompartmentFields("matchBoxData"), kPlacedItemFields).object();
    // The pointer may be null when something has failed, so it is followed after this check. A
    // damaged item is dropped on its own and does not spoil the compartment.
    if (reader.ok())
        compartment.matchBoxData = readNumbered(*items, "MatchesboxData_item_", kPlacedItemFields, readPlacedItem);
    return compartment;
}

FriendsData readFriend(ElementReader& reader)
{
    FriendsData friendData;
    friendData.name = reader.text(kFriendFields("name"));
    friendData.code = reader.text(kFriendFields("code"));
    return friendData;
}

AchievementsData readAchievement(ElementReader& reader)
{
    AchievementsData achievement;
    achievement.photo = reader.text(kAchievementFields("photo"));
    achievement.title = reader.text(kAchievementFields("title"));
    achievement.description = reader.text(kAchievementFields("description"));
    achievement.time = reader.text(kAchievementFields("time"));
    achievement.type = reader.integer(kAchievementFields("type"));
    return achievement;
}

// Makes an entry that is not open yet. Species and colour as given serve as a fallback; when the
// templates have a row for them, its name, numbers and type are used and its maxValue becomes the
// price.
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
    for (const auto& entry : species.spiders) open += entry.isOpen ? 1 : 0;
    return open;
}

// Entry j of species i must stand at its own place: screens index entries by colour - 1.
std::vector<SpiderdexSpidersData> readSpeciesEntries(const JsonValue& species, int32_t speciesNo,
                                                     SavedCollections::SpiderdexRead& counts)
{
    const size_t members = memberCount(&species);
    // The difference is guarded because it is unsigned and would wrap to a huge number. A species
    // with 10 members holds 4 entries.
    const size_t stored = members > kSpeciesScalarMembers ? members - kSpeciesScalarMembers : 0;
    const std::string prefix = numberedName("SpiderDex_", static_cast<size_t>(speciesNo)) + "_";
    // The lookup covers numbers up to the smaller of the two limits, so entries beyond the known
    // colours take no space here.
    const auto byColour = membersByNumber(species, prefix, std::min(stored, static_cast<size_t>(kColoursPerSpecies)));
    std::vector<SpiderdexSpidersData> entries;
    // Runs to the larger of the stored count and kColoursPerSpecies. Colours past the limit are
    // logged, and the others each add exactly one entry, so the result has kColoursPerSpecies
    // entries and colour c stands at index c - 1.
    for (size_t colour = 1; colour <= stored || colour <= kColoursPerSpecies; ++colour) {
        if (colour > kColoursPerSpecies) {
            logLeftOut(numberedName(prefix, colour), "colour out of range");
            continue;
        }
        // Must come before the lookup below, as byColour has no slot for colours above the stored
        // count.
        if (colour > stored) {
            entries.push_back(closedEntry(speciesNo, static_cast<int32_t>(colour)));
            continue;
        }
        std::string problem;
        // A number that was not found gives a null value here, which the reader reports as a
        // problem, so it ends as a closed entry.
        ElementReader reader(byColour[colour], kSpiderdexEntryFields, problem);
        SpiderdexSpidersData entry;
        entry.name = reader.text(kSpiderdexEntryFields("name"));
        entry.spiderNo = reader.integer(kSpiderdexEntryFields("spiderNo"));
        entry.spiderColor = reader.integer(kSpiderdexEntryFields("spiderColor"));
        entry.spiderType = reader.integer(kSpiderdexEntryFields("spiderType"));
        entry.price = reader.integer(kSpiderdexEntryFields("price"));
        entry.isOpen = reader.flag(kSpiderdexEntryFields("isOpen"));
        // An entry that names another species or colour is treated as damaged, even if its fields
        // read well.
        reader.require(entry.spiderNo == speciesNo && entry.spiderColor == static_cast<int32_t>(colour),
                       "spider or colour out of range");
        if (!reader.ok()) {
            logLeftOut(numberedName(prefix, colour), problem + ", closed entry used");
            entries.push_back(closedEntry(speciesNo, static_cast<int32_t>(colour)));
            continue;
        }
        // Counts entries taken from the text; closed ones put in as substitutes are not included.
        ++counts.entriesRead;
        counts.entriesOpen += entry.isOpen ? 1 : 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

SpiderdexData readSpecies(const JsonValue* value, int32_t speciesNo, SavedCollections::SpiderdexRead& counts)
{
    std::string problem;
    ElementReader reader(value, kSpeciesFields, problem);
    SpiderdexData species;
    species.name = reader.text(kSpeciesFields("name"));
    species.spiderNo = reader.integer(kSpeciesFields("spiderNo"));
    species.spiderColor = reader.integer(kSpeciesFields("spiderColor"));
    species.spiderType = reader.integer(kSpeciesFields("spiderType"));
    species.total = reader.integer(kSpeciesFields("total"));
    species.current = reader.integer(kSpeciesFields("current"));
    // The number in the member's name and the one in the record must agree. On any problem the
    // whole species is replaced by a closed one, its colour entries included.
    reader.require(species.spiderNo == speciesNo, "spider out of range");
    if (!reader.ok()) {
        logLeftOut(numberedName("SpiderDex_", static_cast<size_t>(speciesNo)), problem + ", closed species used");
        return SavedCollections::closedSpecies(speciesNo);
    }
    // object is not null at this point, because ok has ruled out a value of another type.
    species.spiders = readSpeciesEntries(*reader.object(), speciesNo, counts);
    return species;
}

}  // namespace

bool SavedCollections::isCollectionText(const std::string& key, const std::string& text)
{
    // Ties each storage key to the prefix its writer uses, so a change of prefix has to be made
    // here as well. Being static, the map is built once.
    static const std::map<std::string, std::string_view> kPrefixes = {
        {"SpiderData", "Spider_"},       {"MailboxData", "Mailbox_"},   {"MatchesboxData", "Matchesbox_"},
        {"SpiderDexData", "SpiderDex_"}, {"FriendListData", "Friend_"}, {"AchievementsData", "Achievement_"}};
    const auto found = kPrefixes.find(key);
    const auto root = found == kPrefixes.end() ? nullptr : parsedObject(text);
    if (!root) return false;
    const rapidjson::Value& object = root->document;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        // One foreign member is enough to refuse the text. An empty object passes, and the fields
        // inside the records are not looked at.
        if (!member->value.IsObject() || !numberOfMember(nameOf(member->name), found->second)) return false;
    }
    return true;
}

template <typename Element, typename Write>
std::string numberedText(std::string_view prefix, const std::vector<Element>& elements, Write write)
{
    JsonText json;
    writeNumbered(json, prefix, elements, write);
    return json.take();
}

std::string SavedCollections::writeSpiders(const std::vector<SpiderData>& spiders)
{
    return numberedText("Spider_", spiders, writeSpider);
}

std::string SavedCollections::writeMailbox(const std::vector<MailBoxData>& deliveries)
{
    return numberedText("Mailbox_", deliveries, writeDelivery);
}

std::string SavedCollections::writeMatchboxes(const std::vector<std::vector<MatchesBoxData>>& matchboxes)
{
    JsonText json;
    for (size_t matchbox : inNameOrder(matchboxes.size())) {
        json.begin("Matchesbox_", matchbox);
        // The compartments repeat the matchbox number in their names: the second matchbox holds
        // "Matchesbox_2_1", "Matchesbox_2_2" and so on.
        writeNumbered(json, numberedName("Matchesbox_", matchbox) + "_", matchboxes[matchbox - 1], writeCompartment);
        json.end();
    }
    return json.take();
}

std::string SavedCollections::writeSpiderdex(const std::vector<SpiderdexData>& species)
{
    JsonText json;
    // The number written is the position in the vector plus 1. readSpecies compares it with
    // spiderNo, so species must be passed in order from 1 or they come back closed.
    for (size_t position : inNameOrder(species.size())) {
        const SpiderdexData& one = species[position - 1];
        json.begin("SpiderDex_", position);
        // The entries go before the scalars because their names start with a capital, which sorts
        // ahead of "current".
        writeNumbered(json, numberedName("SpiderDex_", position) + "_", one.spiders, writeSpiderdexEntry);
        json.number("current", one.current)
            .text("name", one.name)
            .number("spiderColor", one.spiderColor)
            .number("spiderNo", one.spiderNo)
            .number("spiderType", one.spiderType)
            .number("total", one.total)
            .end();
    }
    return json.take();
}

std::string SavedCollections::writeFriends(const std::vector<FriendsData>& friends)
{
    return numberedText("Friend_", friends, [](JsonText& json, const FriendsData& friendData) {
        json.text("code", friendData.code).text("name", friendData.name);
    });
}

std::string SavedCollections::writeAchievements(const std::vector<AchievementsData>& achievements)
{
    return numberedText("Achievement_", achievements, [](JsonText& json, const AchievementsData& achievement) {
        json.text("description", achievement.description)
            .text("photo", achievement.photo)
            .text("time", achievement.time)
            .text("title", achievement.title)
            .number("type", achievement.type);
    });
}

std::optional<std::vector<SpiderData>> SavedCollections::readSpiders(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    // The records hold copies of their strings, so they stay valid when root is freed on return.
    // An empty object gives an empty list, not nullopt.
    return readNumbered(root->document, "Spider_", kSpiderFields, readSpider);
}

std::optional<std::vector<MailBoxData>> SavedCollections::readMailbox(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    return readNumbered(root->document, "Mailbox_", kDeliveryFields, readDelivery);
}

std::optional<std::vector<std::vector<MatchesBoxData>>> SavedCollections::readMatchboxes(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    // The index counts from 0 and the names from 1, hence the + 1 below. Two levels of readPlaced
    // are nested here: the outer one places matchboxes, the inner one the compartments of each.
    auto readMatchbox = [](ElementReader& reader, size_t matchbox) {
        // The empty result is not kept: readMember sees the same problem and drops it, and
        // readPlaced then puts in emptyMatchbox. Without this return the null object would be
        // followed.
        if (!reader.ok()) return std::vector<MatchesBoxData>{};
        return readPlaced<MatchesBoxData>(
            *reader.object(), numberedName("Matchesbox_", matchbox + 1) + "_", kCompartmentFields,
            [](ElementReader& compartment, size_t) { return readCompartment(compartment); },
            [matchbox](size_t) { return emptyCompartment(matchbox); });
    };
    return readPlaced<std::vector<MatchesBoxData>>(root->document, "Matchesbox_", kMatchboxFields, readMatchbox,
                                                   &emptyMatchbox);
}

std::optional<SavedCollections::SpiderdexRead> SavedCollections::readSpiderdex(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    SpiderdexRead result;
    const size_t stored = root->document.MemberCount();
    // Stored species above TotalTypeOfSpider are left out of the lookup, so the loop below has to
    // test the position before it uses it as an index.
    const auto bySpecies =
        membersByNumber(root->document, "SpiderDex_", std::min(stored, static_cast<size_t>(TotalTypeOfSpider)));
    for (size_t position = 1; position <= stored; ++position) {
        if (position > static_cast<size_t>(TotalTypeOfSpider)) {
            logLeftOut(numberedName("SpiderDex_", position), "spider out of range");
            continue;
        }
        // A gap in the numbering gives a null value, and readSpecies turns that into a closed
        // species, so species n stays at index n - 1.
        result.species.push_back(readSpecies(bySpecies[position], static_cast<int32_t>(position), result));
    }
    // Row 0 of the templates is a placeholder and not a species. The test for empty keeps the
    // subtraction from wrapping.
    const size_t templateSpecies = spiderInitiallyData_var.empty() ? 0 : spiderInitiallyData_var.size() - 1;
    // Tops up a shorter save with closed species: with 20 stored and 24 in the templates, 21 to 24
    // are added.
    if (result.species.size() < templateSpecies) {
        for (size_t s = result.species.size() + 1; s <= templateSpecies; ++s)
            result.species.push_back(closedSpecies(static_cast<int32_t>(s)));
        // After a top-up, current is counted afresh from the open entries for each species;
        // otherwise the saved numbers stand.
        for (auto& species : result.species) species.current = openEntries(species);
    }
    return result;
}

std::optional<std::vector<FriendsData>> SavedCollections::readFriends(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    return readNumbered(root->document, "Friend_", kFriendFields, readFriend);
}

std::optional<std::vector<AchievementsData>> SavedCollections::readAchievements(const std::string& text)
{
    const auto root = parsedObject(text);
    if (!root) return std::nullopt;
    return readNumbered(root->document, "Achievement_", kAchievementFields, readAchievement);
}

MatchesBoxData SavedCollections::emptyCompartment(size_t matchbox)
{
    MatchesBoxData compartment;
    // The first matchbox gets number 0 and "Forest", the later ones 1 and "Bamboo". These are also
    // the values that stand in for a damaged compartment.
    compartment.no = matchbox == 0 ? 0 : 1;
    compartment.name = matchbox == 0 ? "Forest" : "Bamboo";
    compartment.cutintime = 0;
    compartment.isOpen = true;
    return compartment;
}

std::vector<MatchesBoxData> SavedCollections::emptyMatchbox(size_t matchbox)
{
    // Index 0 gets kNurseryCompartments equal compartments and later matchboxes get one.
    return std::vector<MatchesBoxData>(matchbox == 0 ? kNurseryCompartments : 1, emptyCompartment(matchbox));
}

SpiderdexData SavedCollections::closedSpecies(int32_t speciesNo)
{
    SpiderdexData species;
    // A number outside the templates counts as 0 rows, so the fallback below decides how many
    // entries are made.
    const size_t rows = speciesNo >= 0 && static_cast<size_t>(speciesNo) < spiderInitiallyData_var.size()
                            ? spiderInitiallyData_var[speciesNo].size()
                            : 0;
    // Rows after the placeholder are the colours; without templates the entries are still made.
    const int32_t colours = rows > 1 ? static_cast<int32_t>(rows - 1) : kColoursPerSpecies;
    for (int32_t colour = 1; colour <= colours; ++colour) species.spiders.push_back(closedEntry(speciesNo, colour));
    // front needs at least one entry, which is why the colour count falls back to
    // kColoursPerSpecies when there is no row beyond the placeholder. The species takes its name
    // and numbers from its first colour.
    const SpiderdexSpidersData& first = species.spiders.front();
    species.name = first.name;
    species.spiderNo = first.spiderNo;
    species.spiderColor = first.spiderColor;
    species.spiderType = first.spiderType;
    species.total = static_cast<int32_t>(species.spiders.size());
    species.current = 0;
    return species;
}

// c_str supplies the closing zero byte that the conversions rely on; a text with a zero byte
// inside is read up to there.
int32_t SavedCollections::toInt(const std::string& text) { return intFromChars(text.c_str()); }

int64_t SavedCollections::toInt64(const std::string& text) { return int64FromChars(text.c_str()); }

float SavedCollections::toFloat(const std::string& text) { return floatFromChars(text.c_str()); }
