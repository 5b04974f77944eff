/*
 * Sends the fight events to the other device and sorts incoming ones into queues by kind. The send
 * methods build a table with small integer keys and hand it to raise; customEventAction unwraps
 * the table, reads the same keys and appends an entry. Writer and reader agree on the keys only by
 * convention, so a change on one side needs the same change on the other. Events are not applied
 * here: entries wait until other code takes them or clearMatchEvents drops them.
 */
#include "NetworkLogic.h"

#include <cmath>
#include <optional>

#include "platform/engine/Log.h"

namespace {

// These numbers travel between devices, so renumbering one would make two differing builds misread
// each other.
enum EventCode : uint8_t {
    kPlayerInfoEvent = 0,
    kPositionEvent = 1,
    kVelocityEvent = 2,
    kMeetEvent = 3,
    kPunchEvent = 4,
    kPotionEvent = 5,
    kHitDialEvent = 6,
    // customEventAction rejects codes above this one. A new, higher code has to widen that check
    // and get its own case, because the default case there stands for kHitDialEvent.
    kStartPlayEvent = 7,
};

// The payloads below use keys 0 to 2 for their own values, so the stamps start at 3.
constexpr int32_t kExchangeKey = 3;
constexpr int32_t kHitsTakenKey = 4;

relay::Table floats(std::initializer_list<std::pair<int32_t, float>> entries)
{
    relay::Table table;
    for (const auto& [key, value] : entries) table.set(key, relay::Value::float32(value));
    return table;
}

relay::Table integers(std::initializer_list<std::pair<int32_t, int32_t>> entries)
{
    relay::Table table;
    for (const auto& [key, value] : entries) table.set(key, relay::Value::int32(value));
    return table;
}

// A missing key, a value of another type or a value that is not a finite number reads as 0.
float floatAt(const relay::Table& table, int32_t key)
{
    const float value = table.getFloat(key).value_or(0.0f);
    return std::isfinite(value) ? value : 0.0f;
}

// A spider placed or moved by infinity or by no number at all would leave the arena at once.
bool finiteCoordinates(const relay::Table& table)
{
    // Only a value that is present and not finite rejects the event. A table with 5.0 under key 1
    // and nothing under key 2 passes and is queued as (5, 0).
    for (int32_t key : {1, 2})
        if (const auto value = table.getFloat(key); value && !std::isfinite(*value)) return false;
    return true;
}

int32_t intAt(const relay::Table& table, int32_t key) { return table.getInt(key).value_or(0); }

// A key an older sender leaves out, or that is not a count, reads as unstamped.
int32_t stampAt(const relay::Table& table, int32_t key)
{
    const std::optional<int32_t> stamp = table.getInt(key);
    // 0 is a valid stamp; a negative number such as -7 becomes kUnstamped like a missing key.
    return stamp && *stamp >= 0 ? *stamp : kUnstamped;
}

// Lets playerMeetEachOther add an integer to a table that floats has filled with float values
// only.
relay::Table stamped(relay::Table table, int32_t key, int32_t stamp)
{
    table.set(key, relay::Value::int32(stamp));
    return table;
}

// The payload is an array holding one table; anything else is not an event of this game.
const relay::Table* firstTable(const relay::Value& payload)
{
    // The result points into the payload, so it must not be kept after the callback returns.
    // Elements after the first are ignored.
    const relay::Array* array = payload.asArray();
    if (!array || array->empty()) return nullptr;
    return array->front().asTable();
}

}  // namespace

// An empty table is wrapped too, so the events without data have the same outer form as the
// others.
void NetworkLogic::raise(uint8_t code, relay::Table payload)
{
    client->opRaiseEvent(code, relay::Value::array({relay::Value::table(std::move(payload))}));
}

void NetworkLogic::changeSpiderPosition(float x, float y) { raise(kPositionEvent, floats({{1, x}, {2, y}})); }

void NetworkLogic::changeSpiderVelocity(float x, float y) { raise(kVelocityEvent, floats({{1, x}, {2, y}})); }

void NetworkLogic::playerMeetEachOther(float x, float y, float flag, int exchange)
{
    // The flag goes under key 0; the receiver fills MeetingEvent's sender from the relay's player
    // number, not from the payload.
    raise(kMeetEvent, stamped(floats({{0, flag}, {1, x}, {2, y}}), kExchangeKey, exchange));
}

void NetworkLogic::punchAction(int attacker, int angle, int spins, int exchange)
{
    raise(kPunchEvent, integers({{0, attacker}, {1, angle}, {2, spins}, {kExchangeKey, exchange}}));
}

void NetworkLogic::usePotionsAction(int playerNumber, int exchange, int hitsTaken)
{
    raise(kPotionEvent, integers({{0, playerNumber}, {kExchangeKey, exchange}, {kHitsTakenKey, hitsTaken}}));
}

void NetworkLogic::hitDialCompleteAction(int angle, int exchange)
{
    raise(kHitDialEvent, integers({{0, angle}, {kExchangeKey, exchange}}));
}

void NetworkLogic::startPlayArea() { raise(kStartPlayEvent, {}); }

// A queue or flag added for a new event has to be cleared here as well, or its leftovers reach the
// next match. The roster, the room information and localPlayerNr are kept.
void NetworkLogic::clearMatchEvents()
{
    playerInfoChanged = false;
    startPlayAreaReceived = false;
    positionQueue.clear();
    meetQueue.clear();
    velocityQueue.clear();
    punchQueue.clear();
    hitDialQueue.clear();
    potionQueue.clear();
}

void NetworkLogic::customEventAction(int playerNr, uint8_t eventCode, const relay::Value& payload)
{
    // This code and kStartPlayEvent carry no data, so they are handled before the payload is
    // looked at and work whatever it holds.
    if (eventCode == kPlayerInfoEvent) {
        playerInfoChanged = true;
        return;
    }
    if (eventCode == kStartPlayEvent) {
        startPlayAreaReceived = true;
        return;
    }
    const relay::Table* table = firstTable(payload);
    // Past this check the table is not null and the code lies between 1 and 6, which the
    // dereferences and the switch rely on.
    if (eventCode > kStartPlayEvent || !table) {
        engine::log("NetworkLogic: ignoring event %d from player %d", eventCode, playerNr);
        return;
    }
    const auto sender = static_cast<float>(playerNr);
    switch (eventCode) {
    case kPositionEvent:
    case kVelocityEvent:
        // Only these two kinds are dropped for a bad coordinate; a meeting is still queued, with 0
        // in its place.
        if (!finiteCoordinates(*table)) {
            engine::log("NetworkLogic: event %d from player %d is not a finite point, ignored", eventCode, playerNr);
            return;
        }
        (eventCode == kPositionEvent ? positionQueue : velocityQueue)
            .push_back({sender, floatAt(*table, 1), floatAt(*table, 2)});
        break;
    case kMeetEvent:
        meetQueue.push_back(
            {sender, floatAt(*table, 1), floatAt(*table, 2), floatAt(*table, 0), stampAt(*table, kExchangeKey)});
        break;
    case kPunchEvent:
        punchQueue.push_back({intAt(*table, 0), intAt(*table, 1), intAt(*table, 2), stampAt(*table, kExchangeKey)});
        break;
    case kPotionEvent:
        potionQueue.push_back({intAt(*table, 0), stampAt(*table, kExchangeKey), stampAt(*table, kHitsTakenKey)});
        break;
    // Only kHitDialEvent can get here, since the other codes have a case or have already returned.
    default:
        hitDialQueue.push_back({intAt(*table, 0), stampAt(*table, kExchangeKey)});
        break;
    }
}
