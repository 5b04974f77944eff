/*
 * Publishes the local player's record and two fight flags through the relay client, and reads the
 * room and its players back. The data travels as player and room properties under fixed keys, and
 * an event tells the other side that a record changed. Reading starts from the client's current
 * room, which is null outside one, so each reader handles that case. currentRoomInfo is a copy,
 * only as fresh as the last getCurrentRoomInfo.
 */
#include "NetworkLogic.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace {

// Both devices must use these key texts exactly as they stand; with a different spelling flagOf
// would read false and listAllPlayer would find no record.
const std::string kPlayerInfoKey = "PlayerInfo";
const std::string kMeetKey = "isPlayerMeetEachOther";
const std::string kPunchKey = "isPunchActionCompelted";

relay::Table oneEntry(const std::string& key, relay::Value value)
{
    relay::Table table;
    table.set(key, std::move(value));
    return table;
}

bool flagOf(const relay::Table& properties, const std::string& key) { return properties.getBool(key).value_or(false); }

}  // namespace

void NetworkLogic::setPlayerInformation(const PlayerInfo& info)
{
    relay::Table properties;
    properties.set(std::string("PlayerUserId"), relay::Value::text(client->userId()));
    properties.set(kPlayerInfoKey, relay::Value::text(info.toJson()));
    client->setLocalPlayerProperties(properties);
    // The properties go out before the event, so a device that lists the players on receiving it
    // can find the new record. Setting the flag here makes this device refresh as well.
    playerInfoChanged = true;
    // 0 is kPlayerInfoEvent, whose name is local to NetworkLogicEvents.cpp.
    raise(0, {});
}

std::vector<PlayerInfo> NetworkLogic::listAllPlayer() const
{
    std::vector<PlayerInfo> listed;
    const relay::Room* room = client->currentRoom();
    if (!room) return listed;
    for (const relay::Player& player : room->players) {
        // A player without a record gives empty text, which fromJson turns into a default entry.
        // That player is still listed, so the list is as long as the room's.
        const std::string* text = player.properties.getText(kPlayerInfoKey);
        PlayerInfo entry = PlayerInfo::fromJson(text ? *text : std::string());
        entry.isRobot = false;
        entry.platform = player.name;
        entry.userId.clear();
        // The number comes from the relay; fromJson does not read the PlayerId in the other
        // player's text.
        entry.PlayerId = player.number;
        listed.push_back(std::move(entry));
    }
    return listed;
}

void NetworkLogic::setCurrentRoomInfo()
{
    // Only the two flags are sent, each in an update of its own, so another device may see one
    // change before the other.
    client->setRoomProperties(oneEntry(kMeetKey, relay::Value::boolean(currentRoomInfo.isPlayerMeetEachOther)));
    client->setRoomProperties(oneEntry(kPunchKey, relay::Value::boolean(currentRoomInfo.isPunchActionCompelted)));
    logRoomInfo();
}

void NetworkLogic::getCurrentRoomInfo()
{
    const relay::Room* room = client->currentRoom();
    // Without a room the earlier contents of currentRoomInfo stay as they were.
    if (!room) return;
    currentRoomInfo.name = room->name;
    currentRoomInfo.maxPlayers = room->maxPlayers;
    currentRoomInfo.playerCount = room->playerCount();
    currentRoomInfo.isOpen = room->isOpen;
    currentRoomInfo.isPlayerMeetEachOther = flagOf(room->properties, kMeetKey);
    currentRoomInfo.isPunchActionCompelted = flagOf(room->properties, kPunchKey);
    logRoomInfo();
}

void NetworkLogic::logRoomInfo() const
{
    engine::log("Get Room Name : %s {{'isPlayerMeetEachOther' : %d},{'isPunchActionCompelted':%d}}",
                currentRoomInfo.name.c_str(), currentRoomInfo.isPlayerMeetEachOther ? 1 : 0,
                currentRoomInfo.isPunchActionCompelted ? 1 : 0);
}

void NetworkLogic::setMaxPlayerOfCurrentRoom(int maxPlayers)
{
    client->setRoomMaxPlayers(static_cast<uint8_t>(std::clamp(maxPlayers, 0, 255)));
}

void NetworkLogic::opStopAllowedJoinRoom()
{
    client->setRoomVisible(false);
    client->setRoomOpen(false);
}

bool NetworkLogic::isPlayerInActive(int playerNumber) const
{
    // Outside STATE_JOINED there is no list to ask, so the local player counts as active and
    // everyone else as inactive. In a room, a number that is not listed counts as inactive.
    if (getState() != STATE_JOINED) return playerNumber != localPlayerNr;
    const relay::Room* room = client->currentRoom();
    const relay::Player* player = room ? room->player(playerNumber) : nullptr;
    return !player || player->isInactive;
}

PlayerInfo* NetworkLogic::rosterEntry(int playerNumber)
{
    // The player number is the index, so 0 to 9 are valid. The negative test has to come before
    // the cast to size_t.
    if (playerNumber < 0 || playerNumber >= static_cast<int>(players.size())) return nullptr;
    return &players[static_cast<size_t>(playerNumber)];
}
