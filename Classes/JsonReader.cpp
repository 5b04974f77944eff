#include "JsonReader.h"

bool JsonReader::parseObject(const std::string& text, rapidjson::Document& document)
{
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError() && document.IsObject();
}
