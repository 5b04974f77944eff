/*
 * Checks the key-value store's promise: writes can be read at once but last only after a flush.
 * Each test gets its own folder and database file, and restart() or simulateCrash() stands in for
 * the end of a process, so pending and flushed values can be told apart. One test writes rows
 * straight through SQLite to see how loading treats values that do not fit. The store is a single
 * global instance, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "support/TempDir.h"

using engine::KeyValueStore;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { KeyValueStore::open(dir.file("store.db")); }
    void TearDown() override
    {
        // The store lets go of its file here, before the folder is removed with the fixture's
        // members.
        KeyValueStore::reset();
        engine::Log::reset();
    }
    // Asks for the instance on each call, so a test that opens another store goes on with the new
    // one.
    KeyValueStore& store() { return KeyValueStore::get(); }

    TempDir dir;
};

TEST_F(StoreTest, NeverWrittenKeysReadAsZeroOrTheGivenDefault)
{
    EXPECT_FALSE(store().getBool("absent"));
    EXPECT_EQ(store().getInt("absent"), 0);
    EXPECT_EQ(store().getFloat("absent"), 0.0f);
    EXPECT_EQ(store().getString("absent"), "");
    EXPECT_TRUE(store().getBool("absent", true));
    EXPECT_EQ(store().getInt("absent", -3), -3);
    EXPECT_EQ(store().getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store().getString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store().has("absent"));
}

TEST_F(StoreTest, WritesAreVisibleAtOnceAndSurviveARestartOnlyAfterFlush)
{
    // Quotes, a semicolon, SQL words and a two-byte character must all come back unchanged.
    const std::string awkwardText = "it's \"quoted\"; DROP TABLE kv; -- \xC3\xA5";
    store().setBool("flag", true);
    // The smallest int; written as a single literal, its digits would not fit an int before the
    // minus is applied.
    store().setInt("coins", -2147483647 - 1);
    store().setFloat("ratio", 0.1f);
    store().setString("name", awkwardText);

    EXPECT_TRUE(store().getBool("flag"));
    EXPECT_EQ(store().getString("name"), awkwardText);
    EXPECT_TRUE(store().hasUnflushed());
    // flushed() shows only what is durable, so it stays empty until the flush and then holds all
    // four keys.
    EXPECT_TRUE(store().flushed().empty());

    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(store().hasUnflushed());
    EXPECT_EQ(store().flushed().size(), 4u);

    store().restart();
    EXPECT_TRUE(store().getBool("flag"));
    EXPECT_EQ(store().getInt("coins"), -2147483647 - 1);
    EXPECT_EQ(store().getFloat("ratio"), 0.1f);
    EXPECT_EQ(store().getString("name"), awkwardText);
}

TEST_F(StoreTest, ACrashDropsOnlyTheUnflushedWrites)
{
    store().setInt("kept", 1);
    store().setInt("overwritten", 1);
    store().flush();
    store().setInt("overwritten", 2);
    store().setInt("fresh", 3);
    // A removal is a pending write too, so the crash brings the key back with its flushed value.
    store().remove("kept");

    store().simulateCrash();
    EXPECT_EQ(store().getInt("kept"), 1);
    EXPECT_EQ(store().getInt("overwritten"), 1);
    EXPECT_FALSE(store().has("fresh"));

    // After the crash the values come from memory; the restart shows that the saved state agrees.
    store().restart();
    EXPECT_EQ(store().getInt("kept"), 1);
    EXPECT_EQ(store().getInt("overwritten"), 1);
    EXPECT_FALSE(store().has("fresh"));
}

TEST_F(StoreTest, AProcessDiesRightAfterItsNthFlushThatWrites)
{
    int deaths = 0;
    // The second flush that writes is still saved, and death comes right after it, so "second"
    // survives the restart.
    store().dieAfterFlushes(2, [&] { ++deaths; });
    store().setInt("first", 1);
    store().flush();
    store().flush();  // nothing to write: not counted
    store().setInt("second", 2);
    store().flush();
    EXPECT_TRUE(store().isDead());
    EXPECT_EQ(deaths, 1);
    // The dead process still reads what it writes; none of it is durable.
    store().setInt("third", 3);
    // A dead process gets no sign of failure: the flush reports success although nothing is saved.
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(store().getInt("third"), 3);

    store().restart();
    EXPECT_FALSE(store().isDead());
    EXPECT_EQ(store().getInt("first"), 1);
    EXPECT_EQ(store().getInt("second"), 2);
    EXPECT_FALSE(store().has("third"));
    store().setInt("third", 3);
    store().flush();
    store().restart();
    EXPECT_EQ(store().getInt("third"), 3);
    // The order to die is used up; flushes after the restart do not set it off again.
    EXPECT_EQ(deaths, 1);
}

TEST_F(StoreTest, RemoveHidesTheKeyAtOnceAndIsDurableAtFlush)
{
    store().setString("gone", "x");
    store().flush();
    store().remove("gone");
    EXPECT_FALSE(store().has("gone"));
    EXPECT_EQ(store().getString("gone", "def"), "def");
    store().flush();
    EXPECT_EQ(store().flushed().count("gone"), 0u);
    store().restart();
    EXPECT_FALSE(store().has("gone"));
}

TEST_F(StoreTest, AValueReadAsAnotherTypeIsConverted)
{
    store().setString("number", "12");
    store().setInt("count", 7);
    store().setString("huge", "1e30");
    EXPECT_EQ(store().getInt("number"), 12);
    EXPECT_TRUE(store().getBool("number"));
    EXPECT_EQ(store().getString("count"), "7");
    EXPECT_EQ(store().getFloat("count"), 7.0f);
    // 1e30 lies outside the int range and reads as 0, although it fits a float. Likewise 1e300 is
    // too large for a float and reads as 0 below.
    EXPECT_EQ(store().getInt("huge"), 0);
    EXPECT_EQ(store().getFloat("huge"), 1e30f);
    store().setString("huger", "1e300");
    EXPECT_EQ(store().getFloat("huger"), 0.0f);
}

// A saved store is outside data: a row whose value is not of its type column's kind, or does not
// fit it, is skipped with a log line instead of being read cut down to another number.
TEST_F(StoreTest, ARowWhoseValueDoesNotFitItsTypeIsSkipped)
{
    using Bind = std::function<void(sqlite3_stmt*)>;
    const auto integer = [](sqlite3_int64 value) -> Bind {
        return [value](sqlite3_stmt* row) { sqlite3_bind_int64(row, 3, value); };
    };
    const auto real = [](double value) -> Bind {
        return [value](sqlite3_stmt* row) { sqlite3_bind_double(row, 3, value); };
    };
    const auto text = [](const char* value) -> Bind {
        // SQLITE_STATIC makes SQLite use the text without copying it, so it must live until the
        // step; the literals in the table do.
        return [value](sqlite3_stmt* row) { sqlite3_bind_text(row, 3, value, -1, SQLITE_STATIC); };
    };
    const Bind null = [](sqlite3_stmt* row) { sqlite3_bind_null(row, 3); };
    struct Row {
        const char* key;
        sqlite3_int64 type;
        Bind value;
        std::string readAsText;  // "" for a skipped row
    };
    const Row rows[] = {
        {"coin", 1, integer(99999999999999), ""},
        {"gems", 1, integer(2147483647), "2147483647"},
        {"points", 1, integer(-2147483648LL), "-2147483648"},
        {"below", 1, integer(-2147483649LL), ""},
        {"countText", 1, text("12"), ""},
        {"countReal", 1, real(12.0), ""},
        {"wrappedType", 4294967297LL, integer(5), ""},  // a type that reads as 1 in 32 bits
        {"flag", 0, integer(5), "true"},
        {"flagText", 0, text("1"), ""},
        {"scale", 2, real(2.5), "2.500000"},
        {"scaleWhole", 2, integer(3), "3.000000"},
        {"scaleHuge", 2, real(1e300), ""},
        {"name", 3, text("Mia"), "Mia"},
        {"nameNumber", 3, integer(7), ""},
        {"nameNull", 3, null, ""},
        {"unknownType", 9, integer(1), ""},
    };
    // The store gives up the file so that the test can write to it on its own connection.
    KeyValueStore::reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("store.db").c_str(), &db), SQLITE_OK);
    // The value column has no declared type, so SQLite keeps each value in the kind it was bound
    // with. With an INTEGER column, the text "12" would be stored as a number and its row would no
    // longer test anything.
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO kv VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    for (const Row& row : rows) {
        sqlite3_bind_text(insert, 1, row.key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 2, row.type);
        row.value(insert);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE) << row.key;
        // A statement must be reset before it can run again; all three parameters are bound anew
        // for each row.
        sqlite3_reset(insert);
    }
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(insert);
    sqlite3_close(db);

    // Capturing starts before the store is opened, so that lines logged while it loads are caught.
    engine::Log::startCapture();
    KeyValueStore::open(dir.file("store.db"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store().has(row.key), !row.readAsText.empty());
        EXPECT_EQ(store().getString(row.key), row.readAsText);
    }
    // A skipped row counts as never written, so the caller's default comes back.
    EXPECT_EQ(store().getInt("coin", -1), -1);
    EXPECT_TRUE(engine::Log::contains("skipping entry \"coin\""));
}

TEST_F(StoreTest, InMemoryStoreKeepsFlushedValuesAcrossARestart)
{
    KeyValueStore::open("");
    store().setInt("durable", 1);
    store().flush();
    store().setInt("lost", 2);
    store().restart();
    EXPECT_EQ(store().getInt("durable"), 1);
    // "lost" was set after the flush, so it goes with the restart.
    EXPECT_FALSE(store().has("lost"));
}

TEST_F(StoreTest, AFlushThatCannotWriteFailsAndKeepsTheWritesPending)
{
    engine::Log::startCapture();
    // SQLite can create a missing file but not a missing folder, so this path cannot be opened.
    KeyValueStore::open(dir.file("no-such-folder/store.db"));
    store().setInt("coins", 5);
    EXPECT_FALSE(store().flush());
    // The failed write stays pending, so a later flush still has it to save, and reads go on
    // returning 5.
    EXPECT_TRUE(store().hasUnflushed());
    EXPECT_EQ(store().getInt("coins"), 5);
    EXPECT_TRUE(engine::Log::contains("cannot open"));
}

}  // namespace
