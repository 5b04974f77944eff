/*
 * Builds the JSON text of replies: jsonReply() opens an object, writes the status, lets the
 * caller's function add members with the helpers below it, then closes the object.
 */
#include "tools/game-server/lib/JsonReply.h"

namespace gameserver {

std::string jsonReply(int status, const std::function<void(JsonWriter&)>& members) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("status");
    writer.Int(status);
    // The function must close every object it opens, as EndObject below ends the reply itself.
    // Without a function, status 200 gives {"status":200}.
    if (members) members(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void writeKey(JsonWriter& writer, const std::string& key) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void writeText(JsonWriter& writer, const std::string& text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeRecord(JsonWriter& writer, const Record& record) {
    writer.StartObject();
    for (const auto& [name, value] : record) {
        writeKey(writer, name);
        writeText(writer, value);
    }
    writer.EndObject();
}

}  // namespace gameserver
