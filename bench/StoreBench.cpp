// One flush of one key to the store's file, beside the same upsert with its statements
// prepared once.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "GameData.h"
#include "SavedCollections.h"
#include "bench/BenchGame.h"
#include "bench/Figures.h"
#include "platform/engine/KeyValueStore.h"

namespace {

// A flush may cost a fifth more than the bare upsert.
constexpr double kFlushGoal = 1.2;
constexpr const char* kKey = "FriendListData";

// A store file of its own, removed with its journal files at the end.
class TemporaryFile {
public:
    // The process id and the name keep the two sides' files apart. Removing first clears
    // leftovers, so each side starts on a new file.
    explicit TemporaryFile(const char* name)
        : path_(std::filesystem::temp_directory_path() /
                (std::string("spider-bench-") + std::to_string(getpid()) + "-" + name))
    {
        removeAll();
    }
    ~TemporaryFile() { removeAll(); }
    std::string path() const { return path_.string(); }

private:
    void removeAll() const
    {
        // SQLite may leave these companions beside the database; removing one that does not exist
        // is no error.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

// Rebuilds the game state on every call, so each side makes its text in the same way, whichever
// runs first.
std::string friendsText()
{
    bench::resetGame();
    bench::buildCatalogues();
    bench::buildLargestState();
    return SavedCollections::writeFriends(friendsData_var);
}

// The same schema, pragmas and upsert as the store, prepared once.
class PreparedUpsert {
public:
    explicit PreparedUpsert(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode, NORMAL syncs at checkpoints rather than at every commit, which weighs
        // heavily on the time of so small a transaction.
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The table must exist before the upsert is prepared, since SQLite resolves table names
        // while preparing.
        sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &upsert_,
                           nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    }
    ~PreparedUpsert()
    {
        // Statements go before the connection, which sqlite3_close would otherwise leave open.
        // Finalizing a null statement does nothing.
        for (sqlite3_stmt* statement : {begin_, upsert_, commit_}) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void write(const std::string& key, const std::string& text)
    {
        // Each call is a whole transaction, so every iteration pays for its own commit, and BEGIN
        // IMMEDIATE takes the write lock at the start.
        run(begin_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, 3);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        run(upsert_);
        run(commit_);
    }

private:
    static void run(sqlite3_stmt* statement)
    {
        // None of the three statements returns rows, so one step completes it. The reset readies
        // it for the next call; bindings outlive a reset, but write() replaces all three.
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

const bool registered = [] {
    bench::figure(
        "store_flush_one_key", kFlushGoal,
        [](benchmark::State& state) {
            // Made before the loop, so that building and serialising the friends is not timed.
            const std::string text = friendsText();
            TemporaryFile file("store");
            engine::KeyValueStore::open(file.path());
            engine::KeyValueStore& store = engine::KeyValueStore::get();
            for (auto _ : state) {
                store.setString(kKey, text);
                store.flush();
            }
            // Switches the store to another path before `file` goes out of scope and deletes its
            // files.
            engine::KeyValueStore::open("");
        },
        [](benchmark::State& state) {
            const std::string text = friendsText();
            TemporaryFile file("prepared");
            // Declared after `file` and so destroyed first: the connection is closed by the time
            // the files are removed.
            PreparedUpsert upsert(file.path());
            for (auto _ : state) upsert.write(kKey, text);
        });
    return true;
}();

}  // namespace
