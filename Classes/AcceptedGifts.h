#pragma once
// A friend's gift accepted into the mailbox is the player's from the moment its row is stored:
// the row keeps the gift's id, marked as waiting until the game server has consumed the gift
// ("/users/deleteGift"), and every start-up sends the request again for the rows still waiting.
// A gift the server lists again while the device holds its id is never credited twice.
#include <cstdint>
#include <vector>

#include "GameData.h"
#include "ServerRequests.h"
#include "platform/engine/Http.h"

class AcceptedGifts {
public:
    static constexpr const char* kDeletePath = "/users/deleteGift";

    // What a "/users/deleteGift" reply says: consumed now (status 1), no longer on the server
    // (status 0), an answer that says neither, or no answer at all.
    enum class DeleteReply { Consumed, Gone, Unclear, Failed };
    static DeleteReply readDeleteReply(const engine::HttpResponse& response);
    static FormBody deleteRequest(int32_t giftId);

    // Stores the gift's row, waiting for the server, with all the player's state in one flush.
    // A gift already held gets no second row. False when the gift names no catalogue row.
    static bool store(const Gift& gift);
    // A mailbox row came from this gift.
    static bool isHeld(int32_t giftId);
    // The server has consumed the gift: its row stays and waits no more.
    static void confirm(int32_t giftId);
    // The server did not take the gift for this device: its row goes.
    static void withdraw(int32_t giftId);
    // Start-up, with the gifts the server lists: the request again for every row still waiting
    // and for every listed gift that a row already holds.
    static void resendDeletes(const std::vector<Gift>& listed);
};
