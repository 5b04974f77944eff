#include <gtest/gtest.h>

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
        KeyValueStore::reset();
        engine::Log::reset();
    }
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
    const std::string awkwardText = "it's \"quoted\"; DROP TABLE kv; -- \xC3\xA5";
    store().setBool("flag", true);
    store().setInt("coins", -2147483647 - 1);
    store().setFloat("ratio", 0.1f);
    store().setString("name", awkwardText);

    EXPECT_TRUE(store().getBool("flag"));
    EXPECT_EQ(store().getString("name"), awkwardText);
    EXPECT_TRUE(store().hasUnflushed());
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
    store().remove("kept");

    store().simulateCrash();
    EXPECT_EQ(store().getInt("kept"), 1);
    EXPECT_EQ(store().getInt("overwritten"), 1);
    EXPECT_FALSE(store().has("fresh"));

    store().restart();
    EXPECT_EQ(store().getInt("kept"), 1);
    EXPECT_EQ(store().getInt("overwritten"), 1);
    EXPECT_FALSE(store().has("fresh"));
}

TEST_F(StoreTest, AProcessDiesRightAfterItsNthFlushThatWrites)
{
    int deaths = 0;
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
    EXPECT_EQ(store().getInt("huge"), 0);
}

TEST_F(StoreTest, InMemoryStoreKeepsFlushedValuesAcrossARestart)
{
    KeyValueStore::open("");
    store().setInt("durable", 1);
    store().flush();
    store().setInt("lost", 2);
    store().restart();
    EXPECT_EQ(store().getInt("durable"), 1);
    EXPECT_FALSE(store().has("lost"));
}

TEST_F(StoreTest, AFlushThatCannotWriteFailsAndKeepsTheWritesPending)
{
    engine::Log::startCapture();
    KeyValueStore::open(dir.file("no-such-folder/store.db"));
    store().setInt("coins", 5);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().hasUnflushed());
    EXPECT_EQ(store().getInt("coins"), 5);
    EXPECT_TRUE(engine::Log::contains("cannot open"));
}

}  // namespace
