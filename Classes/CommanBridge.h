#pragma once
// The game's service object for what is not a screen: clock and calendar, the key-value store,
// the device identity, and in the sibling CommanBridge*.cpp files the saved collections (Plist),
// a new player's state and the spiderdex pass (Seeding), the volume switches (Audio) and the Java
// side.
#include <cstdint>
#include <string>

class CommanBridge {
public:
    static CommanBridge* getInstance();

    // Instants are wall-clock milliseconds since the epoch; durations are whole minutes.
    static int64_t getCurrentTime();
    static int64_t getMinutsToMilisecond(int64_t minutes);
    static int64_t getMilisecondToMinuts(int64_t milliseconds);
    static std::string getTimeFromMinuts(int64_t minutes);

    // Calendar days packed as day x 1000000 + month x 10000 + year, local time.
    static int32_t getCurrentDate();
    static int32_t getDayDiffrent(int32_t previousDate, int32_t currentDate);
    static std::string getCurrentDateTime();

    // The account identity: the social user id while logged in, else the device's own.
    static std::string getUniqueID();
    // The device's own identity, logged in or not ("" when the Java side cannot be reached).
    static std::string getDeviceID();

    // The app's Java side (CommanBridgeJava.cpp). A Java method that is missing makes the call a
    // no-op answering false.
    static bool isInternetConnected();
    static void showNetworkErrorMessage();
    static void shareMessage(const char* text);
    static void openSupportMail();
    static void initPlugins();
    static void loadPlugins();
    // Silence and sound back on for the Java side; the switches and their keys stay as they are.
    static void volumeOff();
    static void volumeOn();

    void setDataToStore(const std::string& key, bool value);
    bool getBoolDataFromStore(const std::string& key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    void setStringForKey(const char* key, const std::string& value);

    // Saved collections: a writer stores its collection as one JSON text, flushed unless the
    // caller flushes it later together with other writes; a reader replaces its collection when
    // the stored text is a JSON object.
    void updateSpiderData(bool flush = true);
    void updateMailboxData(bool flush = true);
    void updateMatchesboxData(bool flush = true);
    void updateSpiderDexData(bool flush = true);
    void updateFriendListData(bool flush = true);
    void updateAchievementsData(bool flush = true);
    void getSpiderData();
    void getMailboxData();
    void getMatchesboxData();
    void getSpiderDexData();
    void getFriendListData();
    void getAchievementsData();
    void writePlistData();   // all six writers, not flushed: the caller's flush makes them durable
    void updatePlistData();  // all six writers, one flush
    void getPlistData();     // all six readers

    // First-run seeding, and opening the spiderdex entries of owned common spiders.
    void setSpiderDexData();
    void setSpiderData();
    void setMatchesboxData();
    // After loading: the game cannot run without a spiderdex and matchboxes, so an empty one is
    // seeded again (a stored "{}" included). An empty spider list stays empty.
    void seedEmptyCollections();
    void updateSpiderDexData_Vector();

private:
    CommanBridge() = default;
    bool init();
};

// The natives the app's Java side calls, possibly from another thread: each posts its work to the
// main thread. The two texts they keep (initscaleText, initscale1Text) are game globals.
namespace javanatives {
void initscale(const std::string& text);
void initscale1(const std::string& text);
std::string initScaleVal();
std::string initStartApp();
void resetviewscale(float bannerHeight);
void resetviewscale1();
void rewardAdSuccessCallback();
void rewardAdFailedCallback();
void failedToLoadBanner();
void volumeOff();
void volumeOn();
void saveShareCallback();
}  // namespace javanatives
