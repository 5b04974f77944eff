/*
 * Reads resource files by name and converts bytes to and from base64. The file helpers resolve
 * names through fullPath() on each call, so a changed resource folder applies from the next call.
 * Encoder and decoder share one alphabet, and the decode table is built from it at compile time.
 */
#include "platform/engine/Files.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace engine {

std::string Files::fullPath(const std::string& name) {
    const std::string& dir = Settings::get().resourceDir;
    // Absolute names, and any name while no folder is set, stay as they are. Otherwise "data" and
    // "data/" both turn "a.txt" into "data/a.txt".
    if (name.empty() || name.front() == '/' || dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool Files::exists(const std::string& name) {
    // Tests by opening, so a file that is there but cannot be opened counts as missing.
    std::ifstream file(fullPath(name), std::ios::binary);
    return file.good();
}

std::optional<Bytes> Files::readBytes(const std::string& name) {
    std::ifstream file(fullPath(name), std::ios::binary);
    if (!file) return std::nullopt;
    // An empty file gives an empty vector, which is not the same as nullopt.
    Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
}

namespace {

// Text form of a scalar plist value; nullopt for containers.
std::optional<std::string> plistScalarText(const pugi::xml_node& value) {
    const std::string kind = value.name();
    // A boolean carries its value in the element's name and has no text inside, so the name is
    // returned.
    if (kind == "true" || kind == "false") return kind;
    if (kind == "dict" || kind == "array") return std::nullopt;
    return std::string(value.text().get());
}

pugi::xml_node plistRootDict(const pugi::xml_document& doc) {
    // Accepts a dictionary inside a plist element or as the root itself. A missing plist gives an
    // empty node, whose child() is empty too, so the chain needs no check.
    if (pugi::xml_node dict = doc.child("plist").child("dict")) return dict;
    return doc.child("dict");
}

}  // namespace

std::map<std::string, std::string> Files::readPlistDictionary(const std::string& name) {
    std::map<std::string, std::string> result;
    pugi::xml_document doc;
    const std::string path = fullPath(name);
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        log("engine: cannot read property list %s: %s", path.c_str(), parsed.description());
        return result;
    }
    const pugi::xml_node dict = plistRootDict(doc);
    if (!dict) {
        log("engine: property list %s has no dictionary", path.c_str());
        return result;
    }
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        // A key with no value after it is skipped; if another key follows directly, that one gets
        // its own turn in the loop.
        if (!value || std::strcmp(value.name(), "key") == 0) continue;
        // Nested containers are left out, and a repeated key keeps its last scalar value.
        if (auto text = plistScalarText(value)) result[key.text().get()] = std::move(*text);
    }
    return result;
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // -1 marks bytes outside the alphabet, "=" included; valid entries are 0 to 63.
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

std::string encodeRange(const unsigned char* data, size_t size) {
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes need 6 / 3 * 4 = 8.
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t left = size - i;
        // Bytes fill 24 bits from the top and missing ones stay zero. The single byte 0x4D gives
        // 0x4D0000, whose first sextets are 19 and 16: "TQ==".
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (left > 1) group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (left > 2) group |= data[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

}  // namespace

std::string base64Encode(const Bytes& data) { return encodeRange(data.data(), data.size()); }

std::string base64Encode(const std::string& data) {
    return encodeRange(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::optional<Bytes> base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a multiple of four here, so text that is not empty has a second-last
    // character.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    Bytes out;
    out.reserve(text.size() / 4 * 3);
    const size_t dataChars = text.size() - padding;
    uint32_t group = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        const int8_t sextet = kDecodeTable[static_cast<unsigned char>(text[i])];
        if (sextet < 0) return std::nullopt;  // also a "=" before the end
        group = (group << 6) | static_cast<uint32_t>(sextet);
        // Four sextets make 24 bits, which are three whole bytes; the casts keep the low eight
        // bits of each shift.
        if (i % 4 == 3) {
            out.push_back(static_cast<unsigned char>(group >> 16));
            out.push_back(static_cast<unsigned char>(group >> 8));
            out.push_back(static_cast<unsigned char>(group));
            group = 0;
        }
    }
    // Three sextets hold 18 bits, two bytes and 2 bits of filler. With two "=" there are 12 bits
    // and 4 of filler: "TQ" is 19 * 64 + 16 = 1232, and 1232 >> 4 is 0x4D again.
    if (padding == 1) {
        out.push_back(static_cast<unsigned char>(group >> 10));
        out.push_back(static_cast<unsigned char>(group >> 2));
    } else if (padding == 2) {
        out.push_back(static_cast<unsigned char>(group >> 4));
    }
    return out;
}

}  // namespace engine
