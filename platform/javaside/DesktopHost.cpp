/*
 * Registers four static methods under the given class path, so that code calling through the Java
 * bridge gets an answer on the desktop. Each handler takes the argument list and returns text;
 * void methods return an empty string.
 */
#include <cstdio>
#include <string>

#include "platform/engine/KeyValueStore.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/javaside/JavaSide.h"

namespace javaside {

namespace {

const char* const kDeviceIdKey = "desktopDeviceId";

// Made once per store from the OS's entropy (two stores seeded alike are still two accounts), then
// kept, so the account key stays stable.
std::string desktopDeviceId() {
    engine::KeyValueStore& store = engine::KeyValueStore::get();
    std::string id = store.getString(kDeviceIdKey);
    // A stored id wins, so the random words are drawn only when the store holds none.
    if (!id.empty()) return id;
    engine::Random& random = engine::Random::get();
    unsigned high = random.entropyWord();
    unsigned low = random.entropyWord();
    char text[17];
    // Each word is padded to eight hex digits: 1 and 255 give 00000001000000ff. The sixteen digits
    // and the terminator fill the buffer exactly.
    std::snprintf(text, sizeof text, "%08x%08x", high, low);
    id = text;
    store.setString(kDeviceIdKey, id);
    store.flush();
    return id;
}

}  // namespace

void registerDesktopHost(const std::string& classPath) {
    Registry::registerStatic(classPath, "getUniqueID", "()Ljava/lang/String;",
                             [](const Args&) { return desktopDeviceId(); });
    Registry::registerStatic(classPath, "isConnected", "()Z", [](const Args&) { return std::string("true"); });
    Registry::registerStatic(classPath, "shareMessage", "(Ljava/lang/String;)V", [](const Args& args) {
        engine::log("shareMessage: %s", args.empty() ? "" : args[0].c_str());
        return std::string();
    });
    Registry::registerStatic(classPath, "showNetworkErrorMessage", "()V", [](const Args&) {
        engine::log("showNetworkErrorMessage: no network connection");
        return std::string();
    });
}

}  // namespace javaside
