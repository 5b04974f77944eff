#pragma once
// The one way outside JSON is read (server replies, gift details, saved texts, the social
// profile): iteratively, so deep nesting cannot exhaust the stack, and without exceptions, so an
// out-of-range number is a parse error like any other.
#include <rapidjson/document.h>

#include <string>

class JsonReader {
public:
    // True when the text parses and its root is an object.
    static bool parseObject(const std::string& text, rapidjson::Document& document);
    // The same, parsed in place: the document's strings point into `text`, which must outlive it.
    static bool parseObjectInPlace(std::string& text, rapidjson::Document& document);
};
