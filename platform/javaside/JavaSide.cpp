/*
 * Keeps a table of callable functions and dispatches the bridge's static calls through it. The
 * string call does the lookup and the invocation, and the bool and void calls are built on it.
 * Work coming from the natives takes another path and is queued on the engine's main queue.
 */
#include "platform/javaside/JavaSide.h"

#include <map>
#include <tuple>
#include <utility>

#include "platform/engine/MainQueue.h"

namespace javaside {

namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;

std::map<MethodKey, StaticMethod>& methods() {
    // Created on first use, so a registration made during static initialisation already finds the
    // map.
    static std::map<MethodKey, StaticMethod> registered;
    return registered;
}

// The pointer aims into the map and holds until the table is cleared. Overloads differ by
// signature, so all three parts must match.
const StaticMethod* lookup(const std::string& classPath, const std::string& name, const std::string& signature) {
    auto found = methods().find(MethodKey{classPath, name, signature});
    return found == methods().end() ? nullptr : &found->second;
}

}  // namespace

void Registry::registerStatic(const std::string& classPath, const std::string& name,
                              const std::string& signature, StaticMethod method) {
    // Registering the same key again replaces the earlier method.
    methods()[MethodKey{classPath, name, signature}] = std::move(method);
}

bool Registry::has(const std::string& classPath, const std::string& name, const std::string& signature) {
    return lookup(classPath, name, signature) != nullptr;
}

void Registry::clear() { methods().clear(); }

std::string callStaticString(const std::string& classPath, const std::string& name,
                             const std::string& signature, const Args& args) {
    const StaticMethod* method = lookup(classPath, name, signature);
    return method ? (*method)(args) : std::string();
}

bool callStaticBool(const std::string& classPath, const std::string& name, const std::string& signature,
                    const Args& args) {
    // Only the exact text "true" counts, so an unregistered method's empty answer reads as false.
    return callStaticString(classPath, name, signature, args) == "true";
}

void callStaticVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                    const Args& args) {
    callStaticString(classPath, name, signature, args);
}

void postNative(std::function<void()> work) { engine::MainQueue::post(std::move(work)); }

}  // namespace javaside
