// The saved store's rows as SQLite holds them: every part of the input is one row of its table,
// a key, a type column and a value of any SQLite type (null, integer, real, text, blob). The
// store opens the file as the game does at launch and every key is read as each kind. A row the
// store takes reads back as the game wrote it, and keeps that reading after a flush and a reopen.
// Part layout: the type column (8 bytes), the value's SQLite type (1 byte), its 8 bytes for a
// number or the rest for a text or blob after the key and a zero byte.
// fuzz-options: -max_len=8192
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/KeyValueStore.h"
#include "support/FuzzSupport.h"

namespace {

constexpr size_t kHeaderBytes = 9;

struct Row {
    std::string key;
    int64_t type = 0;
    int sqliteType = SQLITE_NULL;
    std::string bytes;  // 8 bytes of the number, or the text or blob
};

std::string storePath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-store-" + std::to_string(::getpid()) + ".db")).string();
    return path;
}

void removeStore()
{
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(storePath() + suffix);
}

Row readRow(const std::string& part)
{
    Row row;
    if (part.size() < kHeaderBytes) return row;
    std::memcpy(&row.type, part.data(), sizeof row.type);
    row.sqliteType = 1 + static_cast<unsigned char>(part[8]) % 5;
    const std::string rest = part.substr(kHeaderBytes);
    const size_t end = rest.find('\0');
    row.key = rest.substr(0, end);
    row.bytes = end == std::string::npos ? std::string() : rest.substr(end + 1);
    return row;
}

std::string writeRow(const Row& row)
{
    std::string part(reinterpret_cast<const char*>(&row.type), sizeof row.type);
    part.push_back(static_cast<char>(row.sqliteType - 1));
    return part + row.key + '\0' + row.bytes;
}

template <typename Number>
Number numberOf(const std::string& bytes)
{
    Number number{};
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
    return number;
}

void bindValue(sqlite3_stmt* insert, const Row& row)
{
    const auto size = static_cast<int>(row.bytes.size());
    switch (row.sqliteType) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(insert, 3, numberOf<int64_t>(row.bytes));
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(insert, 3, numberOf<double>(row.bytes));
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(insert, 3, row.bytes.data(), size, SQLITE_TRANSIENT);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(insert, 3, row.bytes.data(), size, SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(insert, 3);
        break;
    }
}

void writeStore(const std::vector<Row>& rows)
{
    removeStore();
    sqlite3* db = nullptr;
    if (sqlite3_open(storePath().c_str(), &db) != SQLITE_OK) fuzz::fail("cannot make %s", storePath().c_str());
    sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, row.type);
        bindValue(insert, row);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// Each key as every kind the game reads.
std::map<std::string, std::string> readings(const std::vector<Row>& rows)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    std::map<std::string, std::string> read;
    for (const Row& row : rows) {
        if (!store.has(row.key)) continue;
        read[row.key] = store.getString(row.key) + "|" + std::to_string(store.getInt(row.key)) + "|" +
                        std::to_string(store.getFloat(row.key)) + "|" + std::to_string(store.getBool(row.key));
    }
    return read;
}

}  // namespace

// The rows the store writes for values of each kind the game saves.
std::vector<std::string> fuzzSeeds()
{
    removeStore();
    engine::KeyValueStore::open(storePath());
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setBool("isMusicOn", true);
    store.setInt("coin", 500);
    store.setInt("DailyReward", -2147483647);
    store.setFloat("AdScaleRatio", 1.0f);
    store.setString("name", "Guest4711");
    store.setString("SpiderData", R"({"Spider_1":{"growth":"100","strength":"80","totalStrength":"80"}})");
    store.flush();
    std::vector<std::string> parts;
    sqlite3* db = nullptr;
    sqlite3_open(storePath().c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv ORDER BY key", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        Row row;
        row.key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        row.type = sqlite3_column_int64(select, 1);
        row.sqliteType = sqlite3_column_type(select, 2);
        if (row.sqliteType == SQLITE_INTEGER) {
            const int64_t number = sqlite3_column_int64(select, 2);
            row.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        } else if (row.sqliteType == SQLITE_FLOAT) {
            const double number = sqlite3_column_double(select, 2);
            row.bytes.assign(reinterpret_cast<const char*>(&number), sizeof number);
        } else {
            row.bytes.assign(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                             static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        }
        parts.push_back(writeRow(row));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    engine::KeyValueStore::reset();
    removeStore();
    return {fuzz::joinParts(parts)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<Row> rows;
    for (const std::string& part : fuzz::splitParts(data, size)) rows.push_back(readRow(part));
    writeStore(rows);
    engine::KeyValueStore::open(storePath());
    const std::map<std::string, std::string> first = readings(rows);
    // What the store took, written again by the store itself and read by a new process.
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    for (const auto& [key, value] : store.flushed()) {
        const engine::StoreValue copy = value;
        std::visit(
            [&store, key = key](const auto& held) {
                using Held = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<Held, bool>)
                    store.setBool(key, held);
                else if constexpr (std::is_same_v<Held, int>)
                    store.setInt(key, held);
                else if constexpr (std::is_same_v<Held, float>)
                    store.setFloat(key, held);
                else
                    store.setString(key, held);
            },
            copy);
    }
    store.flush();
    store.restart();
    if (readings(rows) != first) fuzz::fail("a row read differently after the store wrote it again");
    engine::KeyValueStore::reset();
    return 0;
}
