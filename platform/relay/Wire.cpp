/*
 * Turns messages into bytes and back, and measures how large property tables would be. A message
 * is a version byte, a kind byte and the body table; each value is a type byte followed by its
 * content, with lengths and numbers in four bytes, lowest first. Writer recurses over values,
 * while Decoder keeps the open tables and arrays on a stack of its own and reads through the
 * bounds-checked Reader. Both apply the same WireLimits. encodedSize repeats Writer's layout in
 * numbers, so a change to the format has to be made in Writer, Decoder and the size functions
 * together.
 */
#include "platform/relay/Wire.h"

#include <bit>
#include <vector>

namespace relay {
namespace {

using Type = Value::Type;

class Writer {
public:
    explicit Writer(const WireLimits& limits) : limits_(limits) {}

    void byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Lowest byte first: 258 becomes 02 01 00 00, whatever the byte order of the machine.
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) byte(static_cast<uint8_t>(v >> shift));
    }
    void text(const std::string& s) {
        // The type bytes are the positions in Value::Type, so reordering that enum changes the
        // format.
        byte(static_cast<uint8_t>(Type::Text));
        u32(static_cast<uint32_t>(s.size()));
        out_ += s;
    }
    // A key has the same layout as an int32 or text value, which is why value passes its int32
    // case through here.
    void key(const Key& key) {
        if (const int32_t* number = std::get_if<int32_t>(&key)) {
            byte(static_cast<uint8_t>(Type::Int32));
            u32(static_cast<uint32_t>(*number));
        } else {
            text(std::get<std::string>(key));
        }
    }

    // Our own values only, and no deeper than the limit, so the recursion is bounded.
    bool value(const Value& v, size_t depth) {
        // Stops a large value early. The last item written can still overshoot, so encodeMessage
        // checks the size once more.
        if (out_.size() > limits_.maxBytes) return false;
        switch (v.type()) {
        case Type::Nil:
            byte(static_cast<uint8_t>(Type::Nil));
            return true;
        case Type::Bool:
            byte(static_cast<uint8_t>(Type::Bool));
            byte(*v.asBool() ? 1 : 0);
            return true;
        case Type::Byte:
            byte(static_cast<uint8_t>(Type::Byte));
            byte(*v.asByte());
            return true;
        case Type::Int32:
            key(*v.asInt());
            return true;
        case Type::Float32:
            byte(static_cast<uint8_t>(Type::Float32));
            u32(std::bit_cast<uint32_t>(*v.asFloat()));
            return true;
        case Type::Text:
            text(*v.asText());
            return true;
        case Type::Table:
            return table(*v.asTable(), depth);
        case Type::Array:
            return array(*v.asArray(), depth);
        }
        return false;
    }
    bool table(const Table& t, size_t depth) {
        // The body has depth 0, so with maxDepth 2 it may hold a table, but not a table within
        // that table. Decoder::open counts the same way.
        if (depth >= limits_.maxDepth || t.size() > limits_.maxTableEntries) return false;
        byte(static_cast<uint8_t>(Type::Table));
        u32(static_cast<uint32_t>(t.size()));
        for (const auto& [k, v] : t) {
            key(k);
            if (!value(v, depth + 1)) return false;
        }
        return true;
    }
    bool array(const Array& a, size_t depth) {
        if (depth >= limits_.maxDepth) return false;
        byte(static_cast<uint8_t>(Type::Array));
        u32(static_cast<uint32_t>(a.size()));
        for (const Value& v : a) {
            if (!value(v, depth + 1)) return false;
        }
        return true;
    }

    // Gives a mutable reference so that encodeMessage can move the bytes out; the writer is
    // finished after that.
    std::string& out() { return out_; }

private:
    // Held by reference, so the limits must outlive the writer.
    const WireLimits& limits_;
    std::string out_;
};

// Walks the bytes without going past their end. Each read reports false when too little is left,
// and the caller then gives up on the message, because text may already have consumed its length.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // pos_ never exceeds the size, so the subtraction cannot wrap.
    size_t left() const { return bytes_.size() - pos_; }
    bool u8(uint8_t& out) {
        if (left() < 1) return false;
        out = static_cast<uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool u32(uint32_t& out) {
        if (left() < 4) return false;
        out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[pos_++])) << shift;
        return true;
    }
    bool text(std::string& out) {
        uint32_t length = 0;
        // Comparing the length with what is left avoids a sum of position and length that could
        // overflow.
        if (!u32(length) || length > left()) return false;
        out.assign(bytes_.substr(pos_, length));
        pos_ += length;
        return true;
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// A table or array being read, with how many entries it still expects.
struct Open {
    bool isTable = false;
    uint32_t remaining = 0;
    Table table;
    Array array;
    std::optional<Key> key;  // a table's key whose value comes next

    // Moves the contents out, so it is called once, just before the entry leaves the stack.
    Value close() { return isTable ? Value::table(std::move(table)) : Value::array(std::move(array)); }
    // Needs remaining above 0 and, for a table, a key that has been read.
    void add(Value value) {
        if (isTable)
            table.set(std::move(*key), std::move(value));
        else
            array.push_back(std::move(value));
        // Moving from the key leaves the optional engaged; the reset makes values read a fresh key
        // for the next entry.
        key.reset();
        --remaining;
    }
};

// Reads one message from bytes that may be malformed. The first failed check stores its reason in
// error_ and ends the whole read; no partial message is returned. One decoder serves one message,
// since position and stack are not reset.
class Decoder {
public:
    Decoder(std::string_view bytes, const WireLimits& limits, std::string& error)
        : in_(bytes), limits_(limits), error_(error) {}

    std::optional<Message> message() {
        uint8_t version = 0, kind = 0, type = 0;
        if (!in_.u8(version) || !in_.u8(kind) || !in_.u8(type)) return refuse("message shorter than its header");
        if (version != kWireVersion) return refuse("unknown format version " + std::to_string(version));
        if (type != static_cast<uint8_t>(Type::Table)) return refuse("the body is not a table");
        // Puts the body on the stack, which values relies on, as it starts from the top entry.
        if (!open(true)) return std::nullopt;
        std::optional<Value> body = values();
        if (!body) return std::nullopt;
        if (in_.left() != 0) return refuse("bytes after the end of the message");
        // Dereferencing is valid because the outermost entry was opened as a table. The kind byte
        // is not compared with the enumerators, so a receiver can meet a value that has no name.
        return Message{static_cast<Kind>(kind), *body->asTable()};
    }

private:
    // Returns false so that a check can record its reason and leave in one statement.
    bool fail(std::string reason) {
        error_ = std::move(reason);
        return false;
    }
    std::optional<Message> refuse(std::string reason) {
        fail(std::move(reason));
        return std::nullopt;
    }

    bool open(bool isTable) {
        uint32_t count = 0;
        if (!in_.u32(count)) return fail("cut off in a length");
        // The stack size is the depth of the new entry: with maxDepth 2, the body opens at size 0,
        // a table in it at 1, and the next is refused at 2.
        if (stack_.size() >= limits_.maxDepth) return fail("nested deeper than " + std::to_string(limits_.maxDepth));
        // Arrays have no entry limit of their own; the remaining bytes bound them below.
        if (isTable && count > limits_.maxTableEntries) return fail("a table of " + std::to_string(count) + " entries");
        // Every entry takes at least one byte, so a count beyond what is left is a lie.
        if (count > in_.left()) return fail("a length beyond the end of the message");
        // May reallocate the stack, so references to its entries must not be used after this call.
        stack_.push_back(Open{isTable, count, {}, {}, {}});
        return true;
    }

    bool key(Open& top) {
        uint8_t type = 0;
        if (!in_.u8(type)) return fail("cut off before a key");
        Key key;
        if (type == static_cast<uint8_t>(Type::Int32)) {
            uint32_t raw = 0;
            if (!in_.u32(raw)) return fail("cut off in a key");
            key = static_cast<int32_t>(raw);
        } else if (type == static_cast<uint8_t>(Type::Text)) {
            std::string text;
            if (!in_.text(text)) return fail("cut off in a key");
            key = std::move(text);
        } else {
            return fail("a key that is neither an int32 nor a text");
        }
        // Table::set would replace the earlier value without notice, leaving fewer entries than
        // the count promised.
        if (top.table.find(key)) return fail("a key twice in one table");
        top.key = std::move(key);
        return true;
    }

    // The value that starts here, unless it opens a table or array (then it waits on the stack).
    bool scalarOrOpen(std::optional<Value>& scalar) {
        uint8_t type = 0;
        if (!in_.u8(type)) return fail("cut off before a value");
        uint8_t b = 0;
        uint32_t raw = 0;
        std::string text;
        switch (static_cast<Type>(type)) {
        case Type::Nil:
            scalar = Value();
            return true;
        case Type::Bool:
            if (!in_.u8(b) || b > 1) return fail("a bool that is neither 0 nor 1");
            scalar = Value::boolean(b == 1);
            return true;
        case Type::Byte:
            if (!in_.u8(b)) return fail("cut off in a byte");
            scalar = Value::byte(b);
            return true;
        case Type::Int32:
            if (!in_.u32(raw)) return fail("cut off in an int32");
            scalar = Value::int32(static_cast<int32_t>(raw));
            return true;
        case Type::Float32:
            if (!in_.u32(raw)) return fail("cut off in a float32");
            scalar = Value::float32(std::bit_cast<float>(raw));
            return true;
        case Type::Text:
            if (!in_.text(text)) return fail("cut off in a text");
            scalar = Value::text(std::move(text));
            return true;
        case Type::Table:
            // Succeeds with scalar left empty, which tells values that there is nothing to add
            // yet.
            return open(true);
        case Type::Array:
            return open(false);
        }
        // The cast above accepts any byte; one that names no type matches no case and ends here.
        return fail("unknown value type " + std::to_string(type));
    }

    // Reads until the outermost table closes.
    std::optional<Value> values() {
        // For a table {1: [7]}, key 1 is read and the array goes on top of the stack. 7 is added
        // to it, its count drops to 0, and it closes into the table under the waiting key. The
        // table's count is then 0 too, so it closes and is returned.
        while (true) {
            Open& top = stack_.back();
            // Tested before reading, so an empty table or array closes at once.
            if (top.remaining == 0) {
                // Taken out before pop_back, which destroys the entry top refers to.
                Value done = top.close();
                stack_.pop_back();
                if (stack_.empty()) return done;
                stack_.back().add(std::move(done));
                continue;
            }
            if (top.isTable && !top.key && !key(top)) return std::nullopt;
            std::optional<Value> scalar;
            if (!scalarOrOpen(scalar)) return std::nullopt;
            if (scalar) stack_.back().add(std::move(*scalar));  // `top` may have moved: push_back above
        }
    }

    Reader in_;
    const WireLimits& limits_;
    std::string& error_;
    std::vector<Open> stack_;
};

constexpr size_t kTypeBytes = 1;
constexpr size_t kLengthBytes = 4;

// An int32 key has no length, but its number takes the same four bytes: 5 in all. The text key
// "hp" takes 1 + 4 + 2 = 7.
size_t keySize(const Key& key) {
    const std::string* text = std::get_if<std::string>(&key);
    return kTypeBytes + kLengthBytes + (text ? text->size() : 0);
}

// A table holding "hp" with an int32 takes 5 for its own head, 7 for the key and 5 for the value:
// 17 bytes. An empty table takes 5.
size_t tableSize(const Table& table) {
    size_t bytes = kTypeBytes + kLengthBytes;
    for (const auto& [key, entry] : table) bytes += keySize(key) + encodedSize(entry);
    return bytes;
}

}  // namespace

// Gives the number of bytes Writer::value would write, without writing them. Each case must follow
// the matching case there.
size_t encodedSize(const Value& value) {
    switch (value.type()) {
    case Type::Nil:
        return kTypeBytes;
    case Type::Bool:
    case Type::Byte:
        return kTypeBytes + 1;
    case Type::Int32:
    case Type::Float32:
        return kTypeBytes + 4;
    case Type::Text:
        return kTypeBytes + kLengthBytes + value.asText()->size();
    case Type::Table:
        return tableSize(*value.asTable());
    case Type::Array: {
        size_t bytes = kTypeBytes + kLengthBytes;
        for (const Value& element : *value.asArray()) bytes += encodedSize(element);
        return bytes;
    }
    }
    return 0;
}

// Measures the whole table once; later changes are counted from this total.
PropertySize::PropertySize(const Table& table) : bytes_(tableSize(table)) {}

// Computes the size a merge would lead to, without performing it. bytes_ must belong to the table
// passed in, so changes made to it by other means than merge would falsify the result.
PropertySize::Measure PropertySize::after(const Table& table, const Table& changes) const {
    Measure measure{table.size(), bytes_};
    for (const auto& [key, value] : changes) {
        if (const Value* old = table.find(key)) {
            // The old entry is taken off whether it is replaced or removed. Setting "hp" to nil in
            // the 17-byte table above gives 17 - 12 = 5 bytes and no entries.
            measure.bytes -= keySize(key) + encodedSize(*old);
            --measure.entries;
        }
        // A nil adds nothing, as Table::merge removes the key; for a key that was absent the
        // measure stays as it was.
        if (value.isNil()) continue;
        measure.bytes += keySize(key) + encodedSize(value);
        ++measure.entries;
    }
    return measure;
}

// Both limits are inclusive. The bytes counted are those of the table alone, without message
// header or surrounding fields.
bool PropertySize::fits(const Measure& measure, const WireLimits& limits) {
    return measure.entries <= limits.maxTableEntries && measure.bytes <= limits.maxBytes;
}

bool PropertySize::allows(const Table& table, const Table& changes, const WireLimits& limits) const {
    return fits(after(table, changes), limits);
}

bool PropertySize::merge(Table& table, const Table& changes, const WireLimits& limits) {
    const Measure measure = after(table, changes);
    // Decided before anything changes, so a refusal leaves both the table and bytes_ as they were.
    if (!fits(measure, limits)) return false;
    table.merge(changes);
    bytes_ = measure.bytes;
    return true;
}

std::optional<std::string> encodeMessage(const Message& message, const WireLimits& limits) {
    Writer writer(limits);
    writer.byte(kWireVersion);
    writer.byte(static_cast<uint8_t>(message.kind));
    // table fails on depth, entry count or size; the second test catches bytes written after the
    // last size check inside value.
    if (!writer.table(message.body, 0) || writer.out().size() > limits.maxBytes) return std::nullopt;
    return std::move(writer.out());
}

std::optional<Message> decodeMessage(std::string_view bytes, std::string& error, const WireLimits& limits) {
    // Refuses an oversized message before any of it is read. error is written just on failure.
    if (bytes.size() > limits.maxBytes) {
        error = "a message of " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                std::to_string(limits.maxBytes);
        return std::nullopt;
    }
    return Decoder(bytes, limits, error).message();
}

}  // namespace relay
