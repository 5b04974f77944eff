/*
 * Keeps typed settings in two maps: durable_ mirrors what has been flushed, and pending_ holds
 * sets and removals made since. Reads look in pending_ first and convert the value to the type
 * asked for. flush() writes pending_ to SQLite in one transaction, and only after that succeeds
 * merges it into durable_, so a failed write can be tried again. open() and restart() rebuild the
 * maps from the file, while an empty path skips SQLite altogether. A planned death makes later
 * flushes do nothing until the store is opened or restarted.
 */
#include "platform/engine/KeyValueStore.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sqlite3.h>
#include <utility>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// The column "type" holds the index of the value's alternative in StoreValue.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

// Owns one prepared statement for a scope. A failed prepare leaves the pointer null, which the
// bool test reports and sqlite3_finalize accepts.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// IMMEDIATE takes the write lock at the start, so a competing writer shows up here rather than
// halfway through the entries.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";
// The key is the primary key, so REPLACE swaps out the old row along with its type.
constexpr const char* kUpsert = "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)";
constexpr const char* kErase = "DELETE FROM kv WHERE key = ?1";

bool execute(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    log("engine: store: %s failed: %s", sql, error ? error : "unknown error");
    sqlite3_free(error);
    return false;
}

// The cases follow the order of alternatives in StoreValue, which is also the number saved in the
// type column; reordering the variant would change the meaning of existing files. Text is bound
// without a copy, so the value must stay unchanged until the statement has run and its bindings
// are cleared.
void bindValue(sqlite3_stmt* stmt, int index, const StoreValue& value) {
    switch (value.index()) {
        case 0: sqlite3_bind_int(stmt, index, std::get<bool>(value) ? 1 : 0); break;
        case 1: sqlite3_bind_int(stmt, index, std::get<int>(value)); break;
        case 2: sqlite3_bind_double(stmt, index, std::get<float>(value)); break;
        default: {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its byte count, because fetching may convert the value and change
    // its length. Using the count also keeps embedded zero bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int length = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(length)) : std::string();
}

// A row's value must be of the SQLite type its type column says, and within the range of the
// alternative it fills: a 64-bit integer is not read as its low 32 bits.
std::optional<StoreValue> columnValue(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    // Read before the numeric getters below, as SQLite leaves the reported type undefined once a
    // value has been converted.
    const int stored = sqlite3_column_type(stmt, valueColumn);
    const bool isInteger = stored == SQLITE_INTEGER;
    const sqlite3_int64 integer = sqlite3_column_int64(stmt, valueColumn);
    const double real = sqlite3_column_double(stmt, valueColumn);
    const bool fitsInt = integer >= std::numeric_limits<int>::min() && integer <= std::numeric_limits<int>::max();
    const bool fitsFloat = std::isnan(real) || std::fabs(real) <= std::numeric_limits<float>::max();
    // Built in place: a temporary variant moved into the optional makes gcc warn of a maybe-uninitialized text.
    std::optional<StoreValue> value;
    switch (sqlite3_column_int64(stmt, typeColumn)) {
        // A type of 0 with text in the value column fills nothing, and the empty result tells
        // load() to skip the row.
        case 0: if (isInteger) value.emplace(std::in_place_type<bool>, integer != 0); break;
        case 1: if (isInteger && fitsInt) value.emplace(std::in_place_type<int>, static_cast<int>(integer)); break;
        case 2:
            if ((stored == SQLITE_FLOAT || isInteger) && fitsFloat)
                value.emplace(std::in_place_type<float>, static_cast<float>(real));
            break;
        case 3: if (stored == SQLITE_TEXT) value.emplace(std::in_place_type<std::string>, columnText(stmt, valueColumn)); break;
        default: break;
    }
    return value;
}

std::string asText(const StoreValue& value) {
    switch (value.index()) {
        case 0: return std::get<bool>(value) ? "true" : "false";
        case 1: return std::to_string(std::get<int>(value));
        // std::to_string writes six decimals, so 0.5 reads as "0.500000".
        case 2: return std::to_string(std::get<float>(value));
        default: return std::get<std::string>(value);
    }
}

double asNumber(const StoreValue& value) {
    switch (value.index()) {
        case 0: return std::get<bool>(value) ? 1.0 : 0.0;
        case 1: return std::get<int>(value);
        case 2: return std::get<float>(value);
        default: {
            const std::string& text = std::get<std::string>(value);
            // strtod takes the leading number and ignores the rest: "12abc" gives 12, while
            // "false" or other text without a number gives 0.
            return text == "true" ? 1.0 : std::strtod(text.c_str(), nullptr);
        }
    }
}

// A stored int is returned directly; other types go through a double and lose their fraction, so
// "12.9" reads as 12. The range test is negated so that NaN fails it too and gives 0, as does
// "3000000000".
int asInt(const StoreValue& value) {
    if (const int* stored = std::get_if<int>(&value)) return *stored;
    const double number = asNumber(value);
    // Out-of-range texts would be undefined as an int.
    if (!(number >= -2147483648.0 && number <= 2147483647.0)) return 0;
    return static_cast<int>(number);
}

float asFloat(const StoreValue& value) {
    const double number = asNumber(value);
    // Past a float's range the conversion would be undefined.
    if (std::fabs(number) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(number);
}

}  // namespace

KeyValueStore& KeyValueStore::get() {
    static KeyValueStore instance;
    return instance;
}

// The path must be set before reopen(), which uses it, and the database opened before load() reads
// it. If opening fails, the store starts empty and a later flush tries the file again.
void KeyValueStore::open(const std::string& path) {
    KeyValueStore& store = get();
    store.forgetDeath();
    store.path_ = path;
    store.reopen();
    store.load();
}

void KeyValueStore::reset() { open(""); }

KeyValueStore::~KeyValueStore() { closeDatabase(); }

void KeyValueStore::closeDatabase() {
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some. Nulling each pointer makes a second call harmless, which reopen() relies on after
    // a failure.
    for (sqlite3_stmt** statement : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// May stop with only some statements prepared; reopen() then closes the database, which releases
// those.
bool KeyValueStore::prepareWrites() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, kBegin}, {&commit_, kCommit}, {&rollback_, kRollback}, {&upsert_, kUpsert}, {&erase_, kErase}};
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK) {
            log("engine: store: cannot prepare writes to %s: %s", path_.c_str(), sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

// Runs a statement that returns no rows and makes it ready to run again.
bool KeyValueStore::step(sqlite3_stmt* statement, const char* what) {
    // The error text is logged before the reset, while it still belongs to this step. Reset alone
    // would keep the old bindings, so they are cleared separately.
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    if (!done) log("engine: store: %s failed: %s", what, sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return done;
}

// Leaves db_ either null or fully usable, with the table created and all five write statements
// ready; writePending() depends on that. The schema runs before prepareWrites() because the upsert
// and delete cannot be prepared without the table.
void KeyValueStore::reopen() {
    closeDatabase();
    if (path_.empty()) return;
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) {
        log("engine: store: cannot open %s: %s", path_.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // as well.
        closeDatabase();
        return;
    }
    // WAL keeps every flush atomic while sparing a full sync per flush; the game flushes often.
    if (!execute(db_, "PRAGMA journal_mode=WAL") || !execute(db_, "PRAGMA synchronous=NORMAL") ||
        !execute(db_, kSchema) || !prepareWrites()) {
        closeDatabase();
    }
}

// Both maps are cleared before the database is checked, so a store that could not be opened does
// not show values from the previous path.
void KeyValueStore::load() {
    durable_.clear();
    pending_.clear();
    if (!db_) return;
    Statement select(db_, "SELECT key, type, value FROM kv");
    if (!select) {
        log("engine: store: cannot read %s: %s", path_.c_str(), sqlite3_errmsg(db_));
        return;
    }
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        std::optional<StoreValue> value = columnValue(select.get(), 1, 2);
        if (!value) {
            log("engine: store: skipping entry \"%s\" in %s: type %lld with a value that is not one",
                columnText(select.get(), 0).c_str(), path_.c_str(),
                static_cast<long long>(sqlite3_column_int64(select.get(), 1)));
            // A skipped row stays in the file but counts as absent here, so getters return their
            // default; setting the key again replaces the row.
            continue;
        }
        durable_[columnText(select.get(), 0)] = std::move(*value);
    }
}

std::optional<StoreValue> KeyValueStore::lookup(const std::string& key) const {
    // Finding an entry here settles the lookup even when it holds nullopt: that is a pending
    // removal, and it hides the value still in durable_.
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (auto it = durable_.find(key); it != durable_.end()) return it->second;
    return std::nullopt;
}

// The default applies only to an absent key. A stored text that is not a number converts to 0 and
// so reads as false.
bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto value = lookup(key);
    return value ? asNumber(*value) != 0.0 : def;
}

int KeyValueStore::getInt(const std::string& key, int def) const {
    auto value = lookup(key);
    return value ? asInt(*value) : def;
}

float KeyValueStore::getFloat(const std::string& key, float def) const {
    auto value = lookup(key);
    return value ? asFloat(*value) : def;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& def) const {
    auto value = lookup(key);
    return value ? asText(*value) : def;
}

bool KeyValueStore::has(const std::string& key) const { return lookup(key).has_value(); }

// Setters touch memory only. Repeated writes to a key overwrite one pending entry, so a flush
// writes just the last value.
void KeyValueStore::setBool(const std::string& key, bool value) { pending_[key] = StoreValue{value}; }
void KeyValueStore::setInt(const std::string& key, int value) { pending_[key] = StoreValue{value}; }
void KeyValueStore::setFloat(const std::string& key, float value) { pending_[key] = StoreValue{value}; }
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    pending_[key] = StoreValue{value};
}
// The removal is recorded rather than the entry erased, because flush() needs it to delete the
// row.
void KeyValueStore::remove(const std::string& key) { pending_[key] = std::nullopt; }

// Writes the pending entries as one transaction and leaves pending_ untouched. With "a" set to 5
// and "b" removed, it begins, upserts ("a", 1, 5), deletes "b" and commits. A failure on any entry
// rolls back the earlier ones too.
bool KeyValueStore::writePending() {
    // The database may be closed after a failed open, so each flush gives it another chance.
    if (!db_) reopen();
    if (!db_) return false;
    if (!step(begin_, kBegin)) return false;
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* stmt = value ? upsert_ : erase_;
        // The key is bound without a copy; it lives in pending_, which does not change during the
        // loop.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(value->index()));
            bindValue(stmt, 3, *value);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            log("engine: store: writing %s failed: %s", key.c_str(), sqlite3_errmsg(db_));
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            step(rollback_, kRollback);
            return false;
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (step(commit_, kCommit)) return true;
    // A failed commit can leave the transaction open, and the next BEGIN would then be refused.
    step(rollback_, kRollback);
    return false;
}

bool KeyValueStore::flush() {
    // What a dead process writes stays in its memory until restart() drops it.
    if (pending_.empty() || dead_) return true;
    if (!path_.empty() && !writePending()) return false;
    // Reached only once the file holds these changes, or at once for an in-memory store, so
    // durable_ does not run ahead of the file.
    for (auto& [key, value] : pending_) {
        if (value) {
            durable_[key] = std::move(*value);
        } else {
            durable_.erase(key);
        }
    }
    pending_.clear();
    // Comes last so that the callback sees the flush complete, with its values durable and nothing
    // pending.
    countTowardsDeath();
    return true;
}

void KeyValueStore::simulateCrash() { pending_.clear(); }

void KeyValueStore::dieAfterFlushes(int flushes, std::function<void()> atDeath) {
    flushesToDeath_ = flushes;
    atDeath_ = std::move(atDeath);
}

void KeyValueStore::countTowardsDeath() {
    // Zero means no plan and is left alone. With 2 planned, the first flush lowers the count to 1
    // and returns; the second reaches 0 and the store dies.
    if (flushesToDeath_ == 0 || --flushesToDeath_ > 0) return;
    dead_ = true;
    if (atDeath_) atDeath_();
}

void KeyValueStore::forgetDeath() {
    flushesToDeath_ = 0;
    dead_ = false;
    atDeath_ = nullptr;
}

// The death is cleared first, or flush() would go on discarding nothing and writing nothing after
// the restart. An in-memory store returns early because load() would empty durable_, its only
// copy.
void KeyValueStore::restart() {
    forgetDeath();
    // Memory holds an in-memory store's flushed values, so they outlive the "process".
    if (path_.empty()) {
        pending_.clear();
        return;
    }
    reopen();
    load();
}

}  // namespace engine
