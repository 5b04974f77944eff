/*
 * Parses JSON text into the caller's document; false means malformed text or a root that is not an
 * object, such as [1].
 */
#include "JsonReader.h"

bool JsonReader::parseObject(const std::string& text, rapidjson::Document& document)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError() && document.IsObject();
}

bool JsonReader::parseObjectInPlace(std::string& text, rapidjson::Document& document)
{
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(text.data());
    return !document.HasParseError() && document.IsObject();
}
