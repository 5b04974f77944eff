#pragma once

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <string>

#include "tools/game-server/lib/AccountStore.h"

namespace gameserver {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// {"status":N, ...members}: the shape of every reply.
std::string jsonReply(int status, const std::function<void(JsonWriter&)>& members = {});

void writeKey(JsonWriter& writer, const std::string& key);
void writeText(JsonWriter& writer, const std::string& text);
// An object with each field as a text member.
void writeRecord(JsonWriter& writer, const Record& record);

}  // namespace gameserver
