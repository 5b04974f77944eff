/*
 * Stores player accounts and the gifts between them in a SQLite database. The account, gift and
 * ranking calls take the mutex first; helpers such as readAccount and codeHeldByOther take no lock
 * and rely on their caller's. Calls that must change several things together open a Transaction,
 * which undoes everything unless commit is reached, so an early return is also a rollback. An
 * account update creates the row, checks the friend code, writes the fields and reads the row
 * back, all in one transaction.
 */
#include "tools/game-server/lib/AccountStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace gameserver {

namespace {

// The order that ranks players: points, then won fights, then the earlier account.
constexpr const char* kRankedAccounts =
    " FROM accounts WHERE unique_id IS NOT NULL AND unique_id <> ''"
    " ORDER BY CAST(points AS INTEGER) DESC, CAST(win_fights AS INTEGER) DESC, rowid";
// Ranks are read from this index alone, so no account's photo or collections slow a rank or the leaderboard.
constexpr const char* kRankIndex =
    "CREATE INDEX IF NOT EXISTS accounts_by_rank ON accounts"
    " (CAST(points AS INTEGER) DESC, CAST(win_fights AS INTEGER) DESC, unique_id)"
    " WHERE unique_id IS NOT NULL AND unique_id <> ''";

constexpr const char* kFriendCodeAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kFriendCodeLength = 8;

std::string randomFriendCode() {
    // Seeded once and kept between calls; the engine has no lock of its own and is used here with
    // the store's mutex held.
    static std::mt19937_64 engine{std::random_device{}()};
    // Both ends of the range are included, hence the - 1: indexes 0 to 61 for 62 characters.
    std::uniform_int_distribution<size_t> pick(0, std::char_traits<char>::length(kFriendCodeAlphabet) - 1);
    std::string code;
    for (size_t i = 0; i < kFriendCodeLength; ++i) code += kFriendCodeAlphabet[pick(engine)];
    return code;
}

// Owns one prepared statement and finalizes it at the end of its scope, or of the full expression
// when used as a temporary. Parameters are numbered from 1, columns from 0. It cannot be copied,
// as two owners would finalize the same statement twice.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string("game-server: bad statement: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go before
        // the step.
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // True while a row is available.
    bool step() {
        // Anything but a row or the normal end throws, a database still locked after the busy
        // timeout included.
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("game-server: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
    }
    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::string text(int column) const {
        // Reading bytes with their length keeps zero bytes inside a value. NULL and an empty value
        // both come back as an empty string here; isNull tells them apart.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::string(bytes, sqlite3_column_bytes(stmt_, column)) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    // The row's non-null columns under the given names.
    Record record(const std::vector<std::string>& names) const {
        // Column i is paired with names[i], so the SELECT must list its columns in the order of
        // names. An empty text stays in the record, a NULL is left out.
        Record out;
        for (size_t i = 0; i < names.size(); ++i) {
            if (!isNull(static_cast<int>(i))) out.emplace_back(names[i], text(static_cast<int>(i)));
        }
        return out;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The friend-code lookup and the next write sequence each read one index entry, not every account.
constexpr const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS accounts_by_written_seq ON accounts (written_seq)",
    "CREATE INDEX IF NOT EXISTS accounts_by_code ON accounts (unique_id, written_seq)",
};

std::string joined(const std::vector<std::string>& names, const char* separator) {
    std::string out;
    for (const auto& name : names) {
        if (!out.empty()) out += separator;
        out += name;
    }
    return out;
}

// updateAccount puts field names into the SQL text, where a parameter cannot stand for a column,
// so only names from this list may get there.
bool isAccountField(const std::string& name) {
    const auto& fields = AccountStore::accountFields();
    return std::find(fields.begin(), fields.end(), name) != fields.end();
}

}  // namespace

// One write to the disk for all that a call changes.
class AccountStore::Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so no other connection can write between the
    // checks a call makes and its own changes.
    explicit Transaction(AccountStore& store) : store_(store) { Statement(store_.db_, "BEGIN IMMEDIATE").step(); }
    ~Transaction() {
        // Uses sqlite3_exec and drops the result, because Statement could throw and a destructor
        // must not.
        if (!committed_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        Statement(store_.db_, "COMMIT").step();
        // Set only after COMMIT succeeded; if it throws, the destructor still rolls back.
        committed_ = true;
    }

private:
    AccountStore& store_;
    bool committed_ = false;
};

std::optional<std::string> findField(const Record& record, const std::string& name) {
    // With duplicate names the first one wins.
    for (const auto& [key, value] : record) {
        if (key == name) return value;
    }
    return std::nullopt;
}

const std::vector<std::string>& AccountStore::accountFields() {
    static const std::vector<std::string> fields = {
        "unique_id", "online_id", "name", "photo", "points", "rank", "coin", "gems", "potions",
        "total_fights", "win_fights", "total_spider_species", "owned_spider_species", "country",
        "SpiderData", "MailboxData", "MatchesboxData", "SpiderDexData", "FriendListData", "AchievementsData",
        "isUpdateFirstTimeData"};
    return fields;
}

const std::vector<std::string>& AccountStore::publicFields() {
    // What a lookup by friend code returns; coins, gems and collections are not among it.
    static const std::vector<std::string> fields = {"unique_id", "name", "photo", "points", "rank", "win_fights"};
    return fields;
}

const std::vector<std::string>& AccountStore::leaderboardFields() {
    // The stored rank is left out: a row's position in the result is its place.
    static const std::vector<std::string> fields = {"unique_id", "name", "photo", "points", "win_fights"};
    return fields;
}

AccountStore::AccountStore(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        // SQLite usually leaves a handle even when opening fails, and the message must be read
        // from it before it is closed. Only a lack of memory leaves none.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("game-server: cannot open " + path + ": " + message);
    }
    // Waits up to two seconds for another connection's lock before a statement fails.
    sqlite3_busy_timeout(db_, 2000);
    // A crash of the server never corrupts the file in this mode, and a write syncs once, not four times.
    execute("PRAGMA journal_mode = WAL");
    execute("PRAGMA synchronous = NORMAL");
    std::string columns;
    for (const auto& name : accountFields()) columns += ", " + name + " TEXT";
    // The columns come from accountFields, but a table that already exists is left as it is: a
    // name added to that list does not reach an older database through this statement.
    execute(("CREATE TABLE IF NOT EXISTS accounts (device_id TEXT PRIMARY KEY" + columns +
             ", written_seq INTEGER NOT NULL DEFAULT 0)").c_str());
    execute("CREATE TABLE IF NOT EXISTS gifts (id INTEGER PRIMARY KEY AUTOINCREMENT,"
            " gift_from TEXT NOT NULL, gift_to TEXT NOT NULL, giftdetail TEXT NOT NULL)");
    execute("CREATE INDEX IF NOT EXISTS gifts_by_recipient ON gifts (gift_to)");
    // Kept after the gift is taken: a retry that comes later must not give it again.
    execute("CREATE TABLE IF NOT EXISTS gift_tokens (gift_from TEXT NOT NULL, gift_token TEXT NOT NULL,"
            " PRIMARY KEY (gift_from, gift_token))");
    execute(kRankIndex);
    for (const char* index : kIndexes) execute(index);
}

AccountStore::~AccountStore() { sqlite3_close(db_); }

// Closes the database on failure, because a constructor that throws never gets its destructor run.
// That makes it fit for the constructor's setup only.
void AccountStore::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("game-server: " + message);
    }
}

void AccountStore::createAccountIfMissing(const std::string& deviceId) {
    // An existing row is left untouched; a new one has only its device id, with the other fields
    // NULL and written_seq 0.
    Statement(db_, "INSERT OR IGNORE INTO accounts (device_id) VALUES (?)").bind(1, deviceId).step();
}

Record AccountStore::readAccount(const std::string& deviceId) {
    Statement select(db_, "SELECT " + joined(accountFields(), ", ") + " FROM accounts WHERE device_id = ?");
    select.bind(1, deviceId);
    // An empty record means either no such row or a row with no field set yet.
    return select.step() ? select.record(accountFields()) : Record{};
}

Record AccountStore::account(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    // Even this read may write, since an unknown device gets its row here; peekAccount never
    // creates one.
    Transaction transaction(*this);
    createAccountIfMissing(deviceId);
    Record record = readAccount(deviceId);
    transaction.commit();
    return record;
}

Record AccountStore::peekAccount(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    return readAccount(deviceId);
}

bool AccountStore::codeHeldByOther(const std::string& uniqueId, const std::string& deviceId) {
    Statement select(db_, "SELECT 1 FROM accounts WHERE unique_id = ? AND device_id <> ? LIMIT 1");
    select.bind(1, uniqueId).bind(2, deviceId);
    return select.step();
}

// A stored code is final: with "abc" stored, an update carrying "abc" passes, while "xyz" or an
// empty code breaks the rule. With none stored, an empty code or one that no other device holds
// passes. An update without unique_id always passes.
bool AccountStore::breaksFriendCodeRule(const std::string& deviceId, const Record& fields) {
    auto carried = findField(fields, "unique_id");
    if (!carried) return false;
    auto stored = findField(readAccount(deviceId), "unique_id");
    if (stored && !stored->empty()) return *carried != *stored;
    return !carried->empty() && codeHeldByOther(*carried, deviceId);
}

// The row must exist already, or the UPDATE matches nothing. Codes are drawn until one is free,
// which stays true up to the write because the caller's transaction is open.
void AccountStore::giveOwnCodeIfMissing(const std::string& deviceId) {
    auto stored = findField(readAccount(deviceId), "unique_id");
    if (stored && !stored->empty()) return;
    std::string code = randomFriendCode();
    while (codeHeldByOther(code, deviceId)) code = randomFriendCode();
    Statement(db_, "UPDATE accounts SET unique_id = ? WHERE device_id = ?").bind(1, code).bind(2, deviceId).step();
}

std::optional<Record> AccountStore::updateAccount(const std::string& deviceId, const Record& fields) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    createAccountIfMissing(deviceId);
    Record known;
    std::copy_if(fields.begin(), fields.end(), std::back_inserter(known),
                 [](const auto& field) { return isAccountField(field.first); });
    // Returning here rolls back, so a row created just above for an unknown device disappears too.
    if (breaksFriendCodeRule(deviceId, known)) return std::nullopt;
    // With no known field nothing is written: the sequence does not advance, no code is given, and
    // the account is only read back.
    if (!known.empty()) {
        std::string sql = "UPDATE accounts SET ";
        // For name and coin this makes "SET name = ?, coin = ?, written_seq = ... WHERE device_id
        // = ?", with the values bound at 1 and 2 and the device at 3. The assignment of
        // written_seq always follows, so the last comma is never left hanging.
        for (const auto& field : known) sql += field.first + " = ?, ";
        // One more than the highest in the table: after 7 comes 8, so the latest written account
        // has the largest number.
        sql += "written_seq = (SELECT COALESCE(MAX(written_seq), 0) + 1 FROM accounts) WHERE device_id = ?";
        Statement update(db_, sql);
        int index = 1;
        for (const auto& field : known) update.bind(index++, field.second);
        update.bind(index, deviceId).step();
        giveOwnCodeIfMissing(deviceId);
    }
    Record record = readAccount(deviceId);
    transaction.commit();
    return record;
}

std::optional<Record> AccountStore::publicAccount(const std::string& uniqueId) {
    std::lock_guard lock(mutex_);
    // The table does not enforce unique codes; should several rows share one, the latest written
    // is returned.
    Statement select(db_, "SELECT " + joined(publicFields(), ", ") +
                              " FROM accounts WHERE unique_id = ? ORDER BY written_seq DESC LIMIT 1");
    select.bind(1, uniqueId);
    if (!select.step()) return std::nullopt;
    return select.record(publicFields());
}

AccountStore::GiftStored AccountStore::addGift(const std::string& giftFrom, const std::string& giftTo,
                                               const std::string& giftDetail, size_t mostPerRecipient,
                                               const std::string& giftToken) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    // The token is claimed before the mailbox is counted. If the recipient turns out to be full,
    // the rollback releases the token, so the sender can retry with the same one later. An empty
    // token turns the duplicate check off.
    if (!giftToken.empty()) {
        Statement(db_, "INSERT OR IGNORE INTO gift_tokens (gift_from, gift_token) VALUES (?, ?)")
            .bind(1, giftFrom)
            .bind(2, giftToken)
            .step();
        // No changed row means the insert was ignored: this sender has used the token before.
        // Another sender may use the same token.
        if (sqlite3_changes(db_) == 0) return GiftStored::AlreadySent;
    }
    Statement waiting(db_, "SELECT COUNT(*) FROM gifts WHERE gift_to = ?");
    waiting.bind(1, giftTo).step();
    // With a limit of 20, the gift is stored when 19 are waiting and refused when 20 are.
    if (waiting.integer(0) >= static_cast<int64_t>(mostPerRecipient)) return GiftStored::RecipientFull;
    Statement(db_, "INSERT INTO gifts (gift_from, gift_to, giftdetail) VALUES (?, ?, ?)")
        .bind(1, giftFrom)
        .bind(2, giftTo)
        .bind(3, giftDetail)
        .step();
    transaction.commit();
    return GiftStored::Stored;
}

std::vector<StoredGift> AccountStore::giftsTo(const std::string& giftTo) {
    std::lock_guard lock(mutex_);
    // Ids grow with each insert, so the oldest gift comes first.
    Statement select(db_, "SELECT id, gift_from, gift_to, giftdetail FROM gifts WHERE gift_to = ? ORDER BY id");
    select.bind(1, giftTo);
    std::vector<StoredGift> gifts;
    while (select.step()) {
        gifts.push_back({select.integer(0), select.text(1), select.text(2), select.text(3)});
    }
    return gifts;
}

bool AccountStore::deleteGift(int64_t id) {
    std::lock_guard lock(mutex_);
    Statement(db_, "DELETE FROM gifts WHERE id = ?").bind(1, id).step();
    // False when the gift was already gone, so of two calls for one gift only the first gets true.
    // AUTOINCREMENT never reuses an id, so a late call cannot delete a newer gift.
    return sqlite3_changes(db_) > 0;
}

std::vector<Record> AccountStore::leaderboard(size_t limit) {
    std::lock_guard lock(mutex_);
    // Points are stored as text and cast for the order; compared as text, "90" would come before
    // "100".
    Statement select(db_, "SELECT " + joined(leaderboardFields(), ", ") + kRankedAccounts + " LIMIT ?");
    select.bind(1, static_cast<int64_t>(limit));
    std::vector<Record> rows;
    while (select.step()) rows.push_back(select.record(leaderboardFields()));
    return rows;
}

std::optional<int> AccountStore::rankOf(const std::string& uniqueId) {
    std::lock_guard lock(mutex_);
    Statement select(db_, std::string("SELECT unique_id") + kRankedAccounts);
    // Walks the ranking from the top, so the cost grows with the place. Ties get places of their
    // own: points of 300, 200 and 200 with equal wins give 1, 2 and 3, the earlier account first.
    // An empty code is not in the ranking and gives no place.
    for (int place = 1; select.step(); ++place) {
        if (select.text(0) == uniqueId) return place;
    }
    return std::nullopt;
}

}  // namespace gameserver
