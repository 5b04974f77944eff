#pragma once
#include <functional>
#include <string>
#include <vector>

namespace javaside {

using Args = std::vector<std::string>;
// A registered static method; booleans travel as "true" / "false".
using StaticMethod = std::function<std::string(const Args&)>;

// Static methods looked up by class path, name and signature, as the app's Java side offers them.
class Registry {
public:
    static void registerStatic(const std::string& classPath, const std::string& name,
                               const std::string& signature, StaticMethod method);
    static bool has(const std::string& classPath, const std::string& name, const std::string& signature);
    static void clear();
};

// A method that is not registered makes the call a no-op returning false / "".
bool callStaticBool(const std::string& classPath, const std::string& name, const std::string& signature,
                    const Args& args = {});
std::string callStaticString(const std::string& classPath, const std::string& name,
                             const std::string& signature, const Args& args = {});
void callStaticVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                    const Args& args = {});

// The exported natives may be called from any thread: each posts its work here, and the work runs
// on the main thread at the next frame.
void postNative(std::function<void()> work);

// The desktop stand-in for the app's Java side: "getUniqueID" (an id generated once and kept in the
// key-value store), "isConnected", "shareMessage" and "showNetworkErrorMessage" (both only logged).
void registerDesktopHost(const std::string& classPath);

}  // namespace javaside
