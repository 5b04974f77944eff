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

}  // namespace javaside
