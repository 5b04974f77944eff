#pragma once
#include <string>

namespace engine {

// Everything that is a setting rather than game data. Filled by the host from flags and the
// environment; the defaults work on a developer's machine with the local game server.
struct Settings {
    std::string gameServerUrl = "http://127.0.0.1:8765";
    std::string connectivityUrl = "http://127.0.0.1:8765/connectivity";
    std::string supportAddress = "support@localhost";
    std::string appDisplayName = "Spider Game";
    std::string storePageUrl = "http://127.0.0.1:8765/store";
    std::string windowTitle = "Spider Game";
    std::string javaClassPath = "org/spidergame/app/AppActivity";
    std::string adSdkKey = "local-ad-sdk-key";
    std::string adAppId = "local-ad-app-id";
    std::string relayAppId = "00000000-0000-0000-0000-000000000000";
    std::string relayAddress = "";  // "HOST:PORT" of a relay server; empty: the in-process relay
    std::string storePath = "";  // empty: in memory
    std::string resourceDir = "resources";
    long httpConnectTimeoutMs = 5000;
    long httpTotalTimeoutMs = 15000;

    static Settings& get();
    static void reset();
    // Overrides fields from the environment (unset variables leave them as they are):
    //   SPIDER_SERVER_URL, SPIDER_CONNECTIVITY_URL, SPIDER_SUPPORT_ADDRESS, SPIDER_APP_NAME,
    //   SPIDER_STORE_PAGE_URL, SPIDER_WINDOW_TITLE, SPIDER_JAVA_CLASS_PATH, SPIDER_AD_SDK_KEY,
    //   SPIDER_AD_APP_ID, SPIDER_RELAY_APP_ID, SPIDER_RELAY_ADDRESS (HOST:PORT), SPIDER_STORE (store path),
    //   SPIDER_RESOURCES (resource folder), SPIDER_HTTP_CONNECT_TIMEOUT_MS, SPIDER_HTTP_TIMEOUT_MS.
    // A time-out that is not a whole non-negative number is logged and ignored.
    static void applyEnvironment();
};

}  // namespace engine
