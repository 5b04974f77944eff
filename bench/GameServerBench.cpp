// The local game server's sync ("/users/list") and friend-code lookup ("/users/getUser") on a file
// of 100,000 accounts, beside the same on 1,000: each touches a few index entries, so neither may
// grow with the number of accounts.
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/Figures.h"
#include "tools/game-server/lib/AccountStore.h"
#include "tools/game-server/lib/GameEndpoints.h"

namespace {

// With a hundred times the accounts, a request may take at most 1.5 times as long.
constexpr double kFlatGoal = 1.5;
constexpr size_t kFewAccounts = 1000;
constexpr size_t kManyAccounts = 100000;

std::string codeOf(size_t account) { return "CODE" + std::to_string(account); }

// Owns a database file for the length of one benchmark call, with the store and endpoints that
// work on it. The endpoints are built on *store_, so they are made after it and destroyed before
// it.
class ServerFile {
public:
    explicit ServerFile(size_t accounts)
        : path_(std::filesystem::temp_directory_path() /
                ("game-server-bench-" + std::to_string(::getpid()) + "-" + std::to_string(accounts) + ".db"))
    {
        // Clears what an earlier process with the same id may have left, so that the rows are
        // inserted into a new file.
        removeFiles();
        // The store comes before fill(), which inserts into the accounts table but does not create
        // it.
        store_ = std::make_unique<gameserver::AccountStore>(path_.string());
        fill(accounts);
        endpoints_ = std::make_unique<gameserver::GameEndpoints>(*store_, 100, 8 * 1024 * 1024);
    }
    ~ServerFile()
    {
        endpoints_.reset();
        store_.reset();
        removeFiles();
    }
    ServerFile(const ServerFile&) = delete;
    ServerFile& operator=(const ServerFile&) = delete;

    gameserver::GameEndpoints& endpoints() { return *endpoints_; }

private:
    // One transaction on a connection of its own: the server's own writes would take minutes.
    void fill(size_t accounts) const
    {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO accounts (device_id, unique_id, name, points, win_fights, written_seq)"
                           " VALUES (?, ?, 'Player', ?, '3', ?)",
                           -1, &insert, nullptr);
        for (size_t i = 0; i < accounts; ++i) {
            const std::string device = "DEVICE" + std::to_string(i);
            const std::string code = codeOf(i);
            // Spreads the scores: account 20000 gets 140000 % 100000 = 40000. As 7 shares no
            // factor with 100000, no two of the 100,000 accounts get the same score.
            const std::string points = std::to_string(i * 7 % 100000);
            // SQLITE_TRANSIENT makes SQLite copy the text, since these strings end with each pass
            // of the loop.
            sqlite3_bind_text(insert, 1, device.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, code.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, points.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(i + 1));
            sqlite3_step(insert);
            // A stepped statement must be reset before it can be bound again.
            sqlite3_reset(insert);
        }
        // Finalized before the close, because sqlite3_close refuses a connection that still has
        // statements.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    void removeFiles() const
    {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_.string() + suffix);
    }

    std::filesystem::path path_;
    std::unique_ptr<gameserver::AccountStore> store_;
    std::unique_ptr<gameserver::GameEndpoints> endpoints_;
};

bench::Body syncing(size_t accounts)
{
    return [accounts](benchmark::State& state) {
        ServerFile file(accounts);
        // An account from the middle of the file: 500 of 1,000, or 50000 of 100,000.
        const size_t player = accounts / 2;
        int points = 0;
        for (auto _ : state) {
            // The score rises with each iteration, so no two requests of a run are alike. Building
            // and parsing the form are timed along with the sync.
            const std::string body = "device_id=DEVICE" + std::to_string(player) + "&unique_id=" + codeOf(player) +
                                     "&points=" + std::to_string(++points) + "&coin=500&total_fights=4&win_fights=3";
            benchmark::DoNotOptimize(file.endpoints().list(gameserver::FormFields::parse(body)));
        }
    };
}

bench::Body lookingUp(size_t accounts)
{
    return [accounts](benchmark::State& state) {
        ServerFile file(accounts);
        // Parsed once ahead of the loop, so only the lookup is timed.
        const gameserver::FormFields form = gameserver::FormFields::parse("unique_id=" + codeOf(accounts / 2));
        for (auto _ : state) benchmark::DoNotOptimize(file.endpoints().getUser(form));
    };
}

// Initialising this constant registers both figures before main() runs the benchmarks. The files
// are not built here but when a body is called.
const bool registered = [] {
    bench::figure("server_sync/100000", kFlatGoal, syncing(kManyAccounts), syncing(kFewAccounts));
    bench::figure("server_friend_code_lookup/100000", kFlatGoal, lookingUp(kManyAccounts), lookingUp(kFewAccounts));
    return true;
}();

}  // namespace
