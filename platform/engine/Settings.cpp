/*
 * Holds the one shared Settings object and overlays it with environment variables. Two tables pair
 * each variable name with a pointer to the member it fills, one for text and one for numbers, and
 * applyEnvironment() walks both. reset() puts the defaults back, undoing overrides applied
 * earlier.
 */
#include "platform/engine/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// The environment names of the settings. Keep in step with the fields of Settings.
const std::pair<const char*, std::string Settings::*> kTextVariables[] = {
    {"SPIDER_SERVER_URL", &Settings::gameServerUrl},
    {"SPIDER_CONNECTIVITY_URL", &Settings::connectivityUrl},
    {"SPIDER_SUPPORT_ADDRESS", &Settings::supportAddress},
    {"SPIDER_APP_NAME", &Settings::appDisplayName},
    {"SPIDER_STORE_PAGE_URL", &Settings::storePageUrl},
    {"SPIDER_WINDOW_TITLE", &Settings::windowTitle},
    {"SPIDER_JAVA_CLASS_PATH", &Settings::javaClassPath},
    {"SPIDER_AD_SDK_KEY", &Settings::adSdkKey},
    {"SPIDER_AD_APP_ID", &Settings::adAppId},
    {"SPIDER_RELAY_APP_ID", &Settings::relayAppId},
    {"SPIDER_RELAY_ADDRESS", &Settings::relayAddress},
    {"SPIDER_STORE", &Settings::storePath},
    {"SPIDER_RESOURCES", &Settings::resourceDir},
};

const std::pair<const char*, long Settings::*> kNumberVariables[] = {
    {"SPIDER_HTTP_CONNECT_TIMEOUT_MS", &Settings::httpConnectTimeoutMs},
    {"SPIDER_HTTP_TIMEOUT_MS", &Settings::httpTotalTimeoutMs},
};

// Accepts "1500" but refuses "", "15s" and "-5"; on refusal out keeps its value.
bool parseNonNegative(const char* text, long& out) {
    // strtol reports overflow through errno and does not clear it on success, so an older error
    // would be mistaken for one from this call.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) return false;
    out = value;
    return true;
}

}  // namespace

Settings& Settings::get() {
    static Settings instance;
    return instance;
}

// Assigns into the existing object, so references from get() stay valid and see the defaults.
void Settings::reset() { get() = Settings{}; }

void Settings::applyEnvironment() {
    Settings& settings = get();
    for (const auto& [name, field] : kTextVariables) {
        // A variable set to an empty string still overrides the field; only an unset one is
        // skipped.
        if (const char* value = std::getenv(name)) settings.*field = value;
    }
    for (const auto& [name, field] : kNumberVariables) {
        const char* value = std::getenv(name);
        if (!value) continue;
        long parsed = 0;
        if (parseNonNegative(value, parsed)) {
            settings.*field = parsed;
        } else {
            log("engine: ignoring %s=\"%s\": not a number of milliseconds", name, value);
        }
    }
}

}  // namespace engine
