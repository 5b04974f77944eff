/*
 * Pins down the helpers of CommanBridge that deal with durations, packed dates, the clock, the
 * key-value store and the player's id. A packed date is the integer formed by day, month and
 * four-digit year, so the day's leading zero drops out and 1012026 is 1 January 2026. The time
 * comes from the fixture's clock, which starts at midnight UTC on that day; tests move the clock
 * or its offset to reach other dates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "CommanBridge.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"
#include "platform/social/Social.h"
#include "support/GameTest.h"

namespace {

using CommanBridgeTest = GameTest;

// 2026-12-21 15:45:00 UTC
constexpr int64_t kWinterAfternoonMillis = 1797867900000LL;

TEST_F(CommanBridgeTest, MinuteConversions)
{
    EXPECT_EQ(CommanBridge::getMinutsToMilisecond(35), 2100000);
    // Division rounds toward zero: 119999 / 60000 gives 1, and -59999 / 60000 gives 0, not -1.
    EXPECT_EQ(CommanBridge::getMilisecondToMinuts(119999), 1);
    EXPECT_EQ(CommanBridge::getMilisecondToMinuts(-59999), 0);
    EXPECT_EQ(CommanBridge::getMilisecondToMinuts(INT64_MAX), INT64_MAX / 60000);
}

TEST_F(CommanBridgeTest, MinutesFromSavedDataNeverOverflow)
{
    // Multiplying these by 60000 would overflow a signed 64-bit integer, which is undefined in
    // C++, so the result stays at the nearest limit.
    EXPECT_EQ(CommanBridge::getMinutsToMilisecond(INT64_MAX), INT64_MAX);
    EXPECT_EQ(CommanBridge::getMinutsToMilisecond(INT64_MIN), INT64_MIN);
    EXPECT_TRUE(engine::Log::contains("Minutes out of range"));
}

TEST_F(CommanBridgeTest, DurationTexts)
{
    // The text holds at most two units, padded to two digits. 1560 minutes are one day and 120
    // minutes, hence 01d02h; from a full day on, spare minutes are dropped. Zero and negative
    // durations give an empty text.
    struct Case {
        int64_t minutes;
        const char* text;
    };
    const Case cases[] = {
        {1560, "01d02h"},
        {75, "01h15m"},
        {28, "28m"},
        {1500, "01d01h"},
        {10080, "07d00h"},
        {90, "01h30m"},
        {60, "01h00m"},
        {5, "05m"},
        {59, "59m"},
        {1, "01m"},
        {1439, "23h59m"},
        {1440, "01d00h"},
        {144000, "100d00h"},
        {0, ""},
        {-5, ""},
        // Beyond 32 bits the day count still prints exactly.
        {int64_t{3000000000} * 1440, "3000000000d00h"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommanBridge::getTimeFromMinuts(c.minutes), c.text) << c.minutes;
}

TEST_F(CommanBridgeTest, DayDifferences)
{
    // A later date that in fact comes first gives -1, not the signed distance: from 20 May to 10
    // May the answer is -1, not -10.
    struct Case {
        int32_t earlier, later, days;
    };
    const Case cases[] = {
        {21122026, 21122026, 0}, {31012024, 1022024, 1},  {28022023, 1032023, 1},   {28022024, 1032024, 2},
        {28022100, 1032100, 2},  {31122023, 1012024, 1},  {15012024, 15032024, 60}, {15062024, 14072024, 29},
        {1012024, 1012025, 365}, {1012025, 31122024, -1}, {20052024, 10052024, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommanBridge::getDayDiffrent(c.earlier, c.later), c.days) << c.earlier << " -> " << c.later;
}

TEST_F(CommanBridgeTest, DayDifferenceLogsBothDates)
{
    CommanBridge::getDayDiffrent(1012025, 2012025);
    EXPECT_TRUE(engine::Log::contains("prvDate : 1012025"));
    EXPECT_TRUE(engine::Log::contains("curDate : 2012025"));
}

TEST_F(CommanBridgeTest, ClockAndLocalDate)
{
    EXPECT_EQ(CommanBridge::getCurrentTime(), 1767225600000LL);
    EXPECT_EQ(CommanBridge::getCurrentDate(), 1012026);
    EXPECT_EQ(CommanBridge::getCurrentDateTime(), "01 Jan 12:00 AM");

    clock().set(kWinterAfternoonMillis);
    EXPECT_EQ(CommanBridge::getCurrentTime(), kWinterAfternoonMillis);
    EXPECT_EQ(CommanBridge::getCurrentDate(), 21122026);
    EXPECT_EQ(CommanBridge::getCurrentDateTime(), "21 Dec 03:45 PM");
}

TEST_F(CommanBridgeTest, DateFollowsTheLocalTimeZone)
{
    // One hour west of UTC, the starting midnight is still 11 PM on the last day of 2025, so day,
    // month and year all change.
    clock().setUtcOffsetMinutes(-60);
    EXPECT_EQ(CommanBridge::getCurrentDate(), 31122025);
    EXPECT_EQ(CommanBridge::getCurrentDateTime(), "31 Dec 11:00 PM");
    clock().setUtcOffsetMinutes(9 * 60);
    // 15:45 UTC plus nine hours is 00:45 on the following day, 22 December.
    clock().set(kWinterAfternoonMillis);
    EXPECT_EQ(CommanBridge::getCurrentDate(), 22122026);
}

TEST_F(CommanBridgeTest, StoreWrappersFlushAndDefault)
{
    CommanBridge* bridge = CommanBridge::getInstance();
    EXPECT_EQ(bridge, CommanBridge::getInstance());
    EXPECT_FALSE(bridge->getBoolDataFromStore("neverWritten"));
    EXPECT_EQ(bridge->getStringForKey("neverWritten", "fallback"), "fallback");

    bridge->setDataToStore("isUpdateOnlineData", true);
    bridge->setStringForKey("SpiderData", "{}");
    EXPECT_TRUE(bridge->getBoolDataFromStore("isUpdateOnlineData"));
    EXPECT_EQ(bridge->getStringForKey("SpiderData", "fallback"), "{}");
    // No flush is called here, so the setters must have written the values out themselves.
    EXPECT_FALSE(engine::KeyValueStore::get().hasUnflushed());
}

TEST_F(CommanBridgeTest, UniqueIdComesFromTheJavaSide)
{
    EXPECT_EQ(CommanBridge::getUniqueID(), "");
    javaside::Registry::registerStatic(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;",
                                       [](const javaside::Args&) { return std::string("device-42"); });
    // Logged out, the stored social id plays no part.
    engine::KeyValueStore::get().setString("FBUserId", "social-7");
    EXPECT_EQ(CommanBridge::getUniqueID(), "device-42");

    // Logged in, the account is the social one; the device keeps its own id.
    auto social = std::make_shared<social::ScriptedSocial>();
    // The scripted backend is told about the login but given no id, so social-7 can come only from
    // the stored FBUserId.
    social->setLoggedIn(true);
    social::Plugin::get().setBackend(social);
    EXPECT_EQ(CommanBridge::getUniqueID(), "social-7");
    EXPECT_EQ(CommanBridge::getDeviceID(), "device-42");
}

}  // namespace
