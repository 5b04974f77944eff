#include "platform/relay/Value.h"

#include <algorithm>

namespace relay {

void Table::set(Key key, Value value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void Table::merge(const Table& changes) {
    for (const auto& change : changes) {
        const Key& key = change.first;
        if (!change.second.isNil()) {
            set(key, change.second);
            continue;
        }
        std::erase_if(entries_, [&key](const auto& entry) { return entry.first == key; });
    }
}

const Value* Table::find(const Key& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

namespace {

template <typename T, typename Getter>
std::optional<T> scalarAt(const Table& table, const Key& key, Getter getter) {
    const Value* value = table.find(key);
    const T* scalar = value ? (value->*getter)() : nullptr;
    if (!scalar) return std::nullopt;
    return *scalar;
}

template <typename T, typename Getter>
const T* objectAt(const Table& table, const Key& key, Getter getter) {
    const Value* value = table.find(key);
    return value ? (value->*getter)() : nullptr;
}

}  // namespace

std::optional<bool> Table::getBool(const Key& key) const { return scalarAt<bool>(*this, key, &Value::asBool); }
std::optional<uint8_t> Table::getByte(const Key& key) const { return scalarAt<uint8_t>(*this, key, &Value::asByte); }
std::optional<int32_t> Table::getInt(const Key& key) const { return scalarAt<int32_t>(*this, key, &Value::asInt); }
std::optional<float> Table::getFloat(const Key& key) const { return scalarAt<float>(*this, key, &Value::asFloat); }
const std::string* Table::getText(const Key& key) const { return objectAt<std::string>(*this, key, &Value::asText); }
const Table* Table::getTable(const Key& key) const { return objectAt<Table>(*this, key, &Value::asTable); }
const Array* Table::getArray(const Key& key) const { return objectAt<Array>(*this, key, &Value::asArray); }

bool Table::operator==(const Table& other) const {
    if (size() != other.size()) return false;
    return std::all_of(begin(), end(), [&other](const auto& entry) {
        const Value* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

}  // namespace relay
