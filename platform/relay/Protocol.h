#pragma once
// The messages between a client and the relay core. Every message is a kind and a table of
// plain values, so any transport that can carry values can carry the protocol unchanged.
#include <cstdint>

#include "platform/relay/Client.h"
#include "platform/relay/Value.h"

namespace relay {

enum class Kind : uint8_t {
    // client to relay
    Connect = 1,
    Disconnect,
    JoinRandom,
    JoinOrCreate,
    JoinByName,
    Leave,
    RaiseEvent,
    SetRoomProperties,
    SetPlayerProperties,
    SetRoomSettings,
    // relay to client
    ConnectResult = 64,
    JoinResult,
    LeaveResult,
    PlayerJoined,
    PlayerLeft,
    PlayerProperties,
    RoomProperties,
    RoomSettings,
    Event,
    ConnectionLost,
    // made by the client itself, so that its answer too comes inside service
    LocalConnected = 128,
    LocalDisconnected,
    LocalLeftLobby,
};

// Keys of a message body.
enum Field : int32_t {
    kError = 1,
    kErrorText,
    kAppId,
    kAppVersion,
    kUserId,
    kUserName,
    kRoomName,
    kExpected,
    kMaxPlayers,
    kOptions,
    kRejoin,
    kWillComeBack,
    kCode,
    kPayload,
    kProperties,
    kPlayerNr,
    kInactive,
    kPlayer,
    kRoom,
    kOpen,
    kVisible,
    kJoinKind,
    kCluster,
    kListedInLobby,
    kPlayerTtl,
    kEmptyRoomTtl,
    kPublishUserId,
};

struct Message {
    Kind kind;
    Table body;
};

Value encodePlayer(const Player& player);
Player decodePlayer(const Table& table);
Value encodeRoom(const Room& room);
Room decodeRoom(const Table& table);
Value encodeRoomOptions(const RoomOptions& options);
RoomOptions decodeRoomOptions(const Table& table);

const char* errorText(int32_t code);

}  // namespace relay
