#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using StoreValue = std::variant<bool, int, float, std::string>;

// Typed key-value store. Writes are visible at once and durable at flush().
// Real back end: an SQLite file, one transaction per flush. Without a path: in memory only.
// A value read as another type than it was written is converted (text "12" reads as 12).
class KeyValueStore {
public:
    static KeyValueStore& get();
    // Opens (or creates) the store file; an empty path means memory only. Unflushed writes are dropped.
    // The host opens Settings::storePath; until then the store is in memory.
    static void open(const std::string& path);
    // Back to an empty in-memory store.
    static void reset();

    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool getBool(const std::string& key, bool def = false) const;
    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.0f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    bool has(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // False (and the writes stay pending) when the file could not be written.
    bool flush();

    // For tests.
    const std::map<std::string, StoreValue>& flushed() const { return durable_; }
    bool hasUnflushed() const { return !pending_.empty(); }
    // Drops unflushed writes, as if the process had died.
    void simulateCrash();
    // Re-reads the same file (a new process on the same store); unflushed writes are lost.
    // In memory, the flushed values stand in for the file.
    void restart();
    // The process dies right after its next `flushes` flushes that write something: atDeath runs
    // at that moment, and nothing written later becomes durable, as restart() then shows.
    void dieAfterFlushes(int flushes, std::function<void()> atDeath);
    bool isDead() const { return dead_; }
    const std::string& path() const { return path_; }

private:
    std::optional<StoreValue> lookup(const std::string& key) const;
    void load();
    void reopen();
    void closeDatabase();
    bool prepareWrites();
    bool writePending();
    bool step(sqlite3_stmt* statement, const char* what);

    std::string path_;
    sqlite3* db_ = nullptr;
    // Prepared once per open database.
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    void countTowardsDeath();
    void forgetDeath();

    std::map<std::string, StoreValue> durable_;
    std::map<std::string, std::optional<StoreValue>> pending_;  // nullopt = removed
    int flushesToDeath_ = 0;                                    // 0: no death planned
    bool dead_ = false;
    std::function<void()> atDeath_;
};

}  // namespace engine
