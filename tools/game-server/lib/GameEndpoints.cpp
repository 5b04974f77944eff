#include "tools/game-server/lib/GameEndpoints.h"

#include <charconv>
#include <optional>
#include <utility>

#include "tools/game-server/lib/JsonReply.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace gameserver {

namespace {

constexpr int kDone = 1;
constexpr int kRefused = 0;

std::string fieldOrEmpty(const FormFields& form, const char* name) { return form.get(name).value_or(std::string()); }

Record carriedAccountFields(const FormFields& form) {
    Record carried;
    for (const auto& name : AccountStore::accountFields()) {
        if (auto value = form.get(name)) carried.emplace_back(name, *value);
    }
    return carried;
}

// A first upload from a new install (or from the device entering a social account) must not
// overwrite an account that another install keeps under the same identity: that account is handed back.
bool keepsAnotherInstallsAccount(const Record& stored, const FormFields& form) {
    if (!form.has("isUpdateFirstTimeData")) return false;
    auto storedCode = findField(stored, "unique_id");
    if (!storedCode || storedCode->empty()) return false;
    return form.get("unique_id") != storedCode;
}

std::optional<int64_t> parseGiftId(const std::string& text) {
    int64_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

void writeGift(JsonWriter& writer, const StoredGift& gift) {
    writer.StartObject();
    writer.Key("id");
    writeText(writer, std::to_string(gift.id));
    writer.Key("gift_from");
    writeText(writer, gift.giftFrom);
    writer.Key("gift_to");
    writeText(writer, gift.giftTo);
    writer.Key("giftdetail");
    writeText(writer, gift.giftDetail);
    writer.EndObject();
}

// The game shows its default avatar for a null photo, so a missing or empty one goes out as null,
// and so does one past what the reply may still carry.
void writePhoto(JsonWriter& writer, const std::optional<std::string>& photo, size_t& bytesLeft) {
    if (!photo || photo->empty() || photo->size() > bytesLeft) {
        writer.Null();
        return;
    }
    bytesLeft -= photo->size();
    writeText(writer, *photo);
}

void writeLeaderboardRow(JsonWriter& writer, const Record& row, size_t& photoBytesLeft) {
    writer.StartObject();
    for (const auto& name : AccountStore::leaderboardFields()) {
        writeKey(writer, name);
        auto value = findField(row, name);
        if (name == "photo") {
            writePhoto(writer, value, photoBytesLeft);
        } else {
            writeText(writer, value.value_or(std::string()));
        }
    }
    writer.EndObject();
}

}  // namespace

std::string GameEndpoints::list(const FormFields& form) {
    std::string deviceId = fieldOrEmpty(form, "device_id");
    if (deviceId.empty()) return jsonReply(kRefused);
    Record account = store_.account(deviceId);
    if (!keepsAnotherInstallsAccount(account, form)) {
        auto written = store_.updateAccount(deviceId, carriedAccountFields(form));
        if (!written) return jsonReply(kRefused);
        account = std::move(*written);
    }
    // A record nothing was ever written to goes back without "user": the game would otherwise
    // take its empty texts as the player's photo, figures and collections.
    if (account.empty()) return jsonReply(kDone);
    return jsonReply(kDone, [&](JsonWriter& writer) {
        writer.Key("user");
        writeRecord(writer, account);
    });
}

std::string GameEndpoints::getGift(const FormFields& form) {
    std::string recipient = fieldOrEmpty(form, "gift_to");
    auto gifts = recipient.empty() ? std::vector<StoredGift>{} : store_.giftsTo(recipient);
    return jsonReply(kDone, [&](JsonWriter& writer) {
        writer.Key("gift");
        writer.StartArray();
        for (const auto& gift : gifts) writeGift(writer, gift);
        writer.EndArray();
    });
}

std::string GameEndpoints::deleteGift(const FormFields& form) {
    auto id = parseGiftId(fieldOrEmpty(form, "id"));
    return jsonReply(id && store_.deleteGift(*id) ? kDone : kRefused);
}

std::string GameEndpoints::getUser(const FormFields& form) {
    std::string code = fieldOrEmpty(form, "unique_id");
    auto account = code.empty() ? std::nullopt : store_.publicAccount(code);
    if (!account) return jsonReply(kRefused);
    return jsonReply(kDone, [&](JsonWriter& writer) {
        writer.Key("user");
        writeRecord(writer, *account);
    });
}

std::string GameEndpoints::sendGift(const FormFields& form) {
    std::string recipient = fieldOrEmpty(form, "gift_to");
    std::string sender = fieldOrEmpty(form, "gift_from");
    std::string detail = fieldOrEmpty(form, "giftdetail");
    std::string token = fieldOrEmpty(form, "gift_token");
    if (recipient.empty() || sender.empty() || !isGiftDetail(detail)) return jsonReply(kRefused);
    // A token already stored was sent: the retry of a lost reply is answered as sent.
    auto stored = store_.addGift(sender, recipient, detail, kGiftsPerRecipient, token);
    return jsonReply(stored == AccountStore::GiftStored::RecipientFull ? kRefused : kDone);
}

std::string GameEndpoints::getLeaderboard(const FormFields&) {
    auto rows = store_.leaderboard(leaderboardSize_);
    size_t photoBytesLeft = leaderboardPhotoBytes_;
    return jsonReply(kDone, [&](JsonWriter& writer) {
        writer.Key("leaderboard");
        writer.StartArray();
        for (const auto& row : rows) writeLeaderboardRow(writer, row, photoBytesLeft);
        writer.EndArray();
    });
}

std::string GameEndpoints::getLeaderboardRank(const FormFields& form) {
    std::string code = fieldOrEmpty(form, "unique_id");
    auto rank = code.empty() ? std::nullopt : store_.rankOf(code);
    if (!rank) return jsonReply(kRefused);
    return jsonReply(kDone, [&](JsonWriter& writer) {
        writer.Key("leaderboard");
        writer.StartObject();
        writer.Key("rank");
        writeText(writer, std::to_string(*rank));
        writer.EndObject();
    });
}

std::string GameEndpoints::refused() { return jsonReply(kRefused); }

}  // namespace gameserver
