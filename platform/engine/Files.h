#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using Bytes = std::vector<unsigned char>;

// The resource folder and the file helpers the game uses.
class Files {
public:
    // Resolves a resource name against the resource folder (Settings::resourceDir).
    static std::string fullPath(const std::string& name);
    static bool exists(const std::string& name);
    // Whole file as bytes; nullopt when it cannot be read.
    static std::optional<Bytes> readBytes(const std::string& name);
    // A property list whose root is a dictionary of texts (non-text values as their text form).
    static std::map<std::string, std::string> readPlistDictionary(const std::string& name);
};

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(const Bytes& data);
std::string base64Encode(const std::string& data);
// nullopt on characters outside the alphabet or a bad length.
std::optional<Bytes> base64Decode(const std::string& text);

}  // namespace engine
