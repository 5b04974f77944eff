#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace relay {

class Value;
using Array = std::vector<Value>;
// Room and player properties are keyed by texts, event payloads by small integers.
using Key = std::variant<int32_t, std::string>;

// Key-value pairs in the order they were first set. Typed getters answer nothing (or the default)
// when the key is missing or holds another type, so a reader of a peer's data never guesses.
// Setting, finding and removing a key cost the same however many entries the table holds.
class Table {
public:
    Table() = default;
    Table(const Table& other);
    Table(Table&& other) noexcept = default;
    Table& operator=(const Table& other);
    Table& operator=(Table&& other) noexcept = default;
    ~Table();

    void set(Key key, Value value);
    // Sets every entry of `changes`; a nil value removes its key.
    void merge(const Table& changes);
    void erase(const Key& key);
    const Value* find(const Key& key) const;
    using Entries = std::list<std::pair<Key, Value>>;
    // Defined below Value: the entries' type is complete only there.
    bool empty() const;
    size_t size() const;
    Entries::const_iterator begin() const;
    Entries::const_iterator end() const;

    std::optional<bool> getBool(const Key& key) const;
    std::optional<uint8_t> getByte(const Key& key) const;
    std::optional<int32_t> getInt(const Key& key) const;
    std::optional<float> getFloat(const Key& key) const;
    const std::string* getText(const Key& key) const;
    const Table* getTable(const Key& key) const;
    const Array* getArray(const Key& key) const;

    // Same keys with equal values, in any order.
    bool operator==(const Table& other) const;

private:
    // Small tables, such as most message bodies, are searched in place.
    static constexpr size_t kIndexedFrom = 16;

    template <typename Self>
    static auto locate(Self& self, const Key& key);
    void reindex();

    Entries entries_;
    // Empty, or every key with its entry.
    std::unordered_map<Key, Entries::iterator> index_;
};

// One value of a message: the types every back end can carry.
class Value {
public:
    enum class Type : uint8_t { Nil, Bool, Byte, Int32, Float32, Text, Table, Array };

    Value() = default;
    static Value boolean(bool b) { return Value(b); }
    static Value byte(uint8_t b) { return Value(b); }
    static Value int32(int32_t i) { return Value(i); }
    static Value float32(float f) { return Value(f); }
    static Value text(std::string s) { return Value(std::move(s)); }
    static Value table(Table t) { return Value(std::move(t)); }
    static Value array(Array a) { return Value(std::move(a)); }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNil() const { return type() == Type::Nil; }
    const bool* asBool() const { return std::get_if<bool>(&data_); }
    const uint8_t* asByte() const { return std::get_if<uint8_t>(&data_); }
    const int32_t* asInt() const { return std::get_if<int32_t>(&data_); }
    const float* asFloat() const { return std::get_if<float>(&data_); }
    const std::string* asText() const { return std::get_if<std::string>(&data_); }
    const Table* asTable() const { return std::get_if<Table>(&data_); }
    const Array* asArray() const { return std::get_if<Array>(&data_); }

    bool operator==(const Value& other) const { return data_ == other.data_; }

private:
    template <typename T>
    explicit Value(T value) : data_(std::move(value)) {}

    // The order of the alternatives is the order of Type.
    std::variant<std::monostate, bool, uint8_t, int32_t, float, std::string, Table, Array> data_;
};

inline bool Table::empty() const { return entries_.empty(); }
inline size_t Table::size() const { return entries_.size(); }
inline Table::Entries::const_iterator Table::begin() const { return entries_.begin(); }
inline Table::Entries::const_iterator Table::end() const { return entries_.end(); }

}  // namespace relay
