/*
 * Keeps a table's entries in a list, in the order they were first set, and adds a hash index once
 * there are enough of them. The index stores iterators into that same list, so each change to the
 * list must be matched in the index. set, erase and find go through locate, which picks the linear
 * search or the index; the typed getters build on find.
 */
#include "platform/relay/Value.h"

#include <algorithm>

namespace relay {

// Copied index entries would point into the other table's list, so the index is built anew.
Table::Table(const Table& other) : entries_(other.entries_) { reindex(); }

Table& Table::operator=(const Table& other) {
    if (this != &other) {
        entries_ = other.entries_;
        reindex();
    }
    return *this;
}

Table::~Table() = default;

void Table::reindex() {
    index_.clear();
    // Below the threshold the index stays empty, which tells locate to search the list.
    if (entries_.size() < kIndexedFrom) return;
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) index_.emplace(entry->first, entry);
}

template <typename Self>
auto Table::locate(Self& self, const Key& key) {
    if (self.index_.empty())
        return std::find_if(self.entries_.begin(), self.entries_.end(),
                            [&key](const auto& entry) { return entry.first == key; });
    const auto found = self.index_.find(key);
    // The index stores mutable iterators; the cast turns one into a const_iterator when the table
    // is const.
    return found == self.index_.end() ? self.entries_.end() : decltype(self.entries_.end())(found->second);
}

void Table::set(Key key, Value value) {
    const auto entry = locate(*this, key);
    if (entry != entries_.end()) {
        // A replaced value keeps its entry's place in the order, and the index stays valid.
        entry->second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    // The 16th entry triggers the first indexing. Once filled, the index is kept up even if
    // erasing brings the table back to 15 entries.
    if (!index_.empty())
        index_.emplace(entries_.back().first, std::prev(entries_.end()));
    else if (entries_.size() == kIndexedFrom)
        reindex();
}

void Table::erase(const Key& key) {
    const auto entry = locate(*this, key);
    if (entry == entries_.end()) return;
    // The index goes first, while the list entry, which key may refer to, still exists.
    index_.erase(key);
    entries_.erase(entry);
}

void Table::merge(const Table& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNil())
            erase(key);
        else
            set(key, value);
    }
}

const Value* Table::find(const Key& key) const {
    const auto entry = locate(*this, key);
    return entry == entries_.end() ? nullptr : &entry->second;
}

namespace {

template <typename T, typename Getter>
std::optional<T> scalarAt(const Table& table, const Key& key, Getter getter) {
    const Value* value = table.find(key);
    // No conversion takes place: getInt on an entry holding a byte gives nullopt, just like a
    // missing key.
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
        // Keys are unique, so equal sizes and a match for each entry here leave no extra key on
        // the other side.
        const Value* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

}  // namespace relay
