/*
 * Offers shared helpers for time, dates, the player's identity and small saved values, reached
 * through one instance. Times are in milliseconds and durations in minutes, while dates are packed
 * into one integer as day, month and year digits, which getCurrentDate writes and getDayDiffrent
 * takes apart. Nothing is cached here: each call asks the clock, the store or the Java side again.
 */
#include "CommanBridge.h"

#include <cinttypes>
#include <cstdint>
#include <ctime>

#include "FacebookBridge.h"
#include "TextFormat.h"
#include "platform/engine/Clock.h"
#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/javaside/JavaSide.h"

namespace {

struct CalendarDay {
    int32_t day;
    int32_t month;
    int32_t year;
};

// For 5032024, dividing by 10000 leaves 503, which splits into day 5 and month 3, and the
// remainder is the year 2024.
CalendarDay unpackDate(int32_t packed) { return {(packed / 10000) / 100, (packed / 10000) % 100, packed % 10000}; }

int32_t monthLength(int32_t month, int32_t year)
{
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    return 31;
}

std::tm localNow()
{
    const engine::Clock& clock = engine::Clock::get();
    return clock.localTime(clock.nowMillis() / 1000);
}

bool isSocialLoginActive() { return FacebookBridge::getInstance()->isLogin(); }

}  // namespace

CommanBridge* CommanBridge::getInstance()
{
    // Created on first use and not deleted anywhere in this class.
    static CommanBridge* instance = nullptr;
    if (!instance) {
        instance = new CommanBridge();
        instance->init();
    }
    return instance;
}

bool CommanBridge::init() { return true; }

int64_t CommanBridge::getCurrentTime() { return engine::Clock::get().nowMillis(); }

int64_t CommanBridge::getMinutsToMilisecond(int64_t minutes)
{
    // Saved durations are untrusted: clamp instead of overflowing.
    int64_t milliseconds = 0;
    if (__builtin_mul_overflow(minutes, int64_t{60000}, &milliseconds)) {
        engine::log("Minutes out of range : %" PRId64, minutes);
        return minutes < 0 ? INT64_MIN : INT64_MAX;
    }
    return milliseconds;
}

// Part minutes are dropped: 119999 gives 1.
int64_t CommanBridge::getMilisecondToMinuts(int64_t milliseconds) { return milliseconds / 60000; }

std::string CommanBridge::getTimeFromMinuts(int64_t minutes)
{
    // Shows the two largest units and drops the rest: 1500 minutes become 01d01h and 125 become
    // 02h05m. Zero or less gives an empty text.
    if (minutes >= 1440) return format("%.2" PRId64 "d%.2" PRId64 "h", (minutes / 60) / 24, (minutes / 60) % 24);
    if (minutes >= 60) return format("%.2" PRId64 "h%.2" PRId64 "m", minutes / 60, minutes % 60);
    if (minutes >= 1) return format("%.2" PRId64 "m", minutes);
    return "";
}

int32_t CommanBridge::getCurrentDate()
{
    const std::tm now = localNow();
    // tm_mon counts from 0 and tm_year from 1900, hence the corrections.
    return now.tm_mday * 1000000 + (now.tm_mon + 1) * 10000 + (now.tm_year + 1900);
}

int32_t CommanBridge::getDayDiffrent(int32_t previousDate, int32_t currentDate)
{
    engine::log("prvDate : %d", previousDate);
    engine::log("curDate : %d", currentDate);
    const CalendarDay prv = unpackDate(previousDate);
    CalendarDay cur = unpackDate(currentDate);

    // Subtracts like written arithmetic, borrowing from the month and then the year. From 31
    // December to 1 January, days are 31 + 1 - 31 = 1, months 0 + 12 - 12 = 0 and the years become
    // equal, giving 1.
    int32_t days = cur.day - prv.day;
    if (cur.day < prv.day) {
        cur.month -= 1;
        days = monthLength(prv.month, prv.year) + cur.day - prv.day;
    }
    int32_t months = cur.month - prv.month;
    if (cur.month < prv.month) {
        cur.year -= 1;
        months = cur.month + 12 - prv.month;
    }
    // An earlier current date ends up here through the borrowing, even within the same month, and
    // gives -1.
    if (cur.year < prv.year) return -1;
    return months * 30 + days + (cur.year - prv.year) * 365;
}

std::string CommanBridge::getCurrentDateTime()
{
    const std::tm now = localNow();
    char text[80] = "";
    std::strftime(text, sizeof text, "%d %b %I:%M %p", &now);
    return text;
}

std::string CommanBridge::getDeviceID()
{
    return javaside::callStaticString(engine::Settings::get().javaClassPath, "getUniqueID", "()Ljava/lang/String;");
}

std::string CommanBridge::getUniqueID()
{
    std::string identity = getDeviceID();
    if (isSocialLoginActive()) identity = engine::KeyValueStore::get().getString("FBUserId");
    return identity;
}

void CommanBridge::setDataToStore(const std::string& key, bool value)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setBool(key, value);
    // Flushed at once, so the value does not wait for a later save.
    store.flush();
}

bool CommanBridge::getBoolDataFromStore(const std::string& key) { return engine::KeyValueStore::get().getBool(key); }

std::string CommanBridge::getStringForKey(const char* key, const std::string& defaultValue)
{
    return engine::KeyValueStore::get().getString(key, defaultValue);
}

void CommanBridge::setStringForKey(const char* key, const std::string& value)
{
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    store.setString(key, value);
    store.flush();
}
