#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace gameserver {

// Named texts in a fixed column order; a field never written is left out.
using Record = std::vector<std::pair<std::string, std::string>>;

std::optional<std::string> findField(const Record& record, const std::string& name);

struct StoredGift {
    int64_t id = 0;
    std::string giftFrom;
    std::string giftTo;
    std::string giftDetail;
};

// The accounts and gifts kept in one SQLite file. Every call is serialised on one connection.
class AccountStore {
public:
    // Throws std::runtime_error when the file cannot be opened or set up.
    explicit AccountStore(const std::string& path);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Every field an account keeps, in the order replies list them.
    static const std::vector<std::string>& accountFields();
    // What anyone who knows a friend code may see of that account.
    static const std::vector<std::string>& publicFields();
    static const std::vector<std::string>& leaderboardFields();

    // The record of the identity, created empty when missing.
    Record account(const std::string& deviceId);
    // The record of the identity as it is (empty when missing); nothing is created.
    Record peekAccount(const std::string& deviceId);
    // Writes the given fields (names outside accountFields() are ignored) and returns the record.
    // A friend code belongs to the first identity that wrote it: a write that would change the
    // identity's code, or take one another identity holds, is refused whole (nullopt). A record
    // left without a code gets one of its own in the same step.
    std::optional<Record> updateAccount(const std::string& deviceId, const Record& fields);
    // The public fields of the account most recently written under that friend code.
    std::optional<Record> publicAccount(const std::string& uniqueId);

    enum class GiftStored { Stored, AlreadySent, RecipientFull };
    // A new gift, refused when `giftTo` already has `mostPerRecipient` gifts waiting. With a token,
    // a gift is stored once per sender and token: a token that sender has sent before (its reply
    // was lost and the game sends the gift again) stores nothing and is AlreadySent.
    GiftStored addGift(const std::string& giftFrom, const std::string& giftTo, const std::string& giftDetail,
                       size_t mostPerRecipient, const std::string& giftToken = {});
    // Oldest first.
    std::vector<StoredGift> giftsTo(const std::string& giftTo);
    bool deleteGift(int64_t id);

    // Accounts with a friend code, best first; at most `limit` rows.
    std::vector<Record> leaderboard(size_t limit);
    // 1-based place of the friend code in the leaderboard order.
    std::optional<int> rankOf(const std::string& uniqueId);

private:
    class Transaction;
    void execute(const char* sql);
    void createAccountIfMissing(const std::string& deviceId);
    Record readAccount(const std::string& deviceId);
    bool codeHeldByOther(const std::string& uniqueId, const std::string& deviceId);
    bool breaksFriendCodeRule(const std::string& deviceId, const Record& fields);
    void giveOwnCodeIfMissing(const std::string& deviceId);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace gameserver
