#pragma once
// The relay's own message format on the network, version 1 (described in the README's relay
// server section). One message a packet: a version byte, the kind byte, then the body as one
// table value. Every value starts with its type byte; texts, tables and arrays carry their length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/relay/Protocol.h"

namespace relay {

constexpr uint8_t kWireVersion = 1;

struct WireLimits {
    size_t maxBytes = 64 * 1024;  // a whole message
    size_t maxDepth = 16;         // tables and arrays inside each other, the body included
    size_t maxTableEntries = 256;
};

// The bytes `value` takes in a message.
size_t encodedSize(const Value& value);

// Keeps one property table within what a message can carry: at most `maxTableEntries` entries, its
// encoding within `maxBytes`. It holds the table's encoded size, so that a merge costs what the
// change holds, not what the table holds.
class PropertySize {
public:
    explicit PropertySize(const Table& table = {});

    // Whether `table`, the one measured, stays within the limits once `changes` are merged into it.
    bool allows(const Table& table, const Table& changes, const WireLimits& limits) const;
    // Merges `changes` into `table` when allowed; false, and nothing changed, otherwise.
    bool merge(Table& table, const Table& changes, const WireLimits& limits);

private:
    struct Measure {
        size_t entries;
        size_t bytes;
    };
    Measure after(const Table& table, const Table& changes) const;
    static bool fits(const Measure& measure, const WireLimits& limits);

    size_t bytes_;
};

// Nothing when the message breaks a limit: it is not sent.
std::optional<std::string> encodeMessage(const Message& message, const WireLimits& limits = {});

// Reads outside data without recursion and without throwing; nothing, with the reason in
// `error`, for anything that is not one whole well-formed message within the limits.
std::optional<Message> decodeMessage(std::string_view bytes, std::string& error, const WireLimits& limits = {});

}  // namespace relay
