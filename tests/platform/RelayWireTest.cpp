/*
 * Checks that relay messages survive the trip to bytes and back, that the byte layout is the
 * agreed one, and that encodeMessage and decodeMessage both refuse what breaks the wire limits.
 * Valid messages are built from Values and Tables and go through the encoder; malformed ones are
 * mostly written byte by byte and go straight to the decoder, which must refuse them with an error
 * text. The last test leaves the wire aside and checks that Table stays fast and ordered with many
 * keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/relay/Wire.h"

using namespace relay;

namespace {

std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list) out.push_back(static_cast<char>(b));
    return out;
}

// A body of `depth` arrays, each inside the one before.
Message nested(size_t depth)
{
    // The loop wraps depth - 1 times, so nested(5) is a null inside four arrays, with the body
    // table as the fifth level.
    Value inner;
    for (size_t i = 1; i < depth; ++i) inner = Value::array({inner});
    Message message{Kind::RaiseEvent, {}};
    message.body.set(kPayload, inner);
    return message;
}

TEST(RelayWireTest, EveryValueTypeComesBackAsItWasSent)
{
    Table player;
    // The explicit length of 12 keeps the zero byte and what follows it; without it the text would
    // end after seven characters.
    player.set(std::string("PlayerInfo"), Value::text(std::string("{\"a\":1}\0tail", 12)));
    player.set(-5, Value::float32(-0.25f));
    Message sent{Kind::PlayerJoined, {}};
    sent.body.set(kPlayer, Value::table(player));
    sent.body.set(kPayload,
                  Value::array({Value(), Value::boolean(true), Value::byte(255), Value::int32(INT32_MIN),
                                Value::float32(INFINITY), Value::text(""), Value::table({}), Value::array({})}));
    const std::optional<std::string> wire = encodeMessage(sent);
    ASSERT_TRUE(wire);
    std::string error;
    const std::optional<Message> got = decodeMessage(*wire, error);
    ASSERT_TRUE(got) << error;
    EXPECT_EQ(got->kind, Kind::PlayerJoined);
    EXPECT_EQ(got->body, sent.body);
}

// The bytes the server's README documents.
TEST(RelayWireTest, AMessageIsVersionKindThenTheBodyTable)
{
    Message event{Kind::RaiseEvent, {}};
    event.body.set(kCode, Value::byte(7));
    // Numbers of several bytes go low byte first, so -2 is fe ff ff ff. Entries are written in the
    // order they were set, so the code comes before k.
    event.body.set(std::string("k"), Value::int32(-2));
    EXPECT_EQ(encodeMessage(event), bytes({1, 7,  6, 2, 0, 0,   0,  // version, kind, table of 2
                                           3, 13, 0, 0, 0, 2,   7,  // int32 key 13: byte 7
                                           5, 1,  0, 0, 0, 'k', 3, 0xfe, 0xff, 0xff, 0xff}));  // text key "k": int32 -2
}

TEST(RelayWireTest, MalformedMessagesAreRefused)
{
    // At most 64 bytes, 4 levels and 3 entries, so a short message can break each limit. The
    // four-entry table takes 31 bytes and the deep one 32, so neither is refused for its size.
    const WireLimits limits{64, 4, 3};
    const struct {
        const char* what;
        std::string wire;
    } cases[] = {
        {"empty", ""},
        {"another version", bytes({2, 7, 6, 0, 0, 0, 0})},
        {"body not a table", bytes({1, 7, 7, 0, 0, 0, 0})},
        {"trailing byte", bytes({1, 7, 6, 0, 0, 0, 0, 0})},
        {"bool 2", bytes({1, 7, 6, 1, 0, 0, 0, 3, 1, 0, 0, 0, 1, 2})},
        {"unknown type", bytes({1, 7, 6, 1, 0, 0, 0, 3, 1, 0, 0, 0, 9})},
        {"bool key", bytes({1, 7, 6, 1, 0, 0, 0, 1, 1, 0})},
        {"same key twice", bytes({1, 7, 6, 2, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 1, 0, 0, 0, 0})},
        {"table over its entry limit",
         bytes({1, 7, 6, 4, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0})},
        {"array longer than the message", bytes({1, 7, 6, 1, 0, 0, 0, 3, 1, 0, 0, 0, 7, 0xff, 0xff, 0xff, 0xff})},
        {"text longer than the message", bytes({1, 7, 6, 1, 0, 0, 0, 3, 1, 0, 0, 0, 5, 0xff, 0xff, 0xff, 0x7f, 'a'})},
        {"nested deeper than the limit",
         bytes({1, 7, 6, 1, 0, 0, 0, 3, 1, 0, 0, 0, 7, 1, 0, 0, 0, 7, 1, 0, 0, 0, 7, 1, 0, 0, 0, 7, 0, 0, 0, 0})},
        {"over the size limit", std::string(65, '\1')},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeMessage(c.wire, error, limits)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(RelayWireTest, EveryCutOffMessageIsRefused)
{
    Message sent = nested(5);
    sent.body.set(std::string("name"), Value::text("room"));
    const std::string wire = *encodeMessage(sent);
    // Covers each proper prefix, the empty one included. The whole message is left out because it
    // is valid.
    for (size_t length = 0; length < wire.size(); ++length) {
        std::string error;
        EXPECT_FALSE(decodeMessage(std::string_view(wire).substr(0, length), error)) << length;
    }
}

TEST(RelayWireTest, TheLimitsHoldBothWays)
{
    const WireLimits limits;
    std::string error;
    // At the depth limit a message goes through; one deeper is neither sent nor read.
    EXPECT_TRUE(decodeMessage(*encodeMessage(nested(limits.maxDepth)), error));
    EXPECT_FALSE(encodeMessage(nested(limits.maxDepth + 1)));
    // Encoding with a larger depth limit of 64 yields bytes that the default limits refuse to
    // produce, so the decoder's own check is tested.
    EXPECT_FALSE(decodeMessage(*encodeMessage(nested(limits.maxDepth + 1), {1024, 64, 256}), error));

    Message big{Kind::RaiseEvent, {}};
    big.body.set(kPayload, Value::text(std::string(limits.maxBytes, 'x')));
    EXPECT_FALSE(encodeMessage(big));
    Table wide;
    // Runs up to and including the limit, giving one entry too many. set() keeps a null as an
    // entry, unlike merge(), where it removes the key.
    for (int32_t i = 0; i <= static_cast<int32_t>(limits.maxTableEntries); ++i) wide.set(i, Value());
    EXPECT_FALSE(encodeMessage(Message{Kind::SetRoomProperties, wide}));
}

TEST(RelayWireTest, ATableOfManyKeysTakesEachChangeAtTheSameCost)
{
    // Were each key searched for among all the others, this would take minutes.
    constexpr int kKeys = 100000;
    const auto change = [](int key, Value value) {
        Table one;
        one.set(std::to_string(key), std::move(value));
        return one;
    };
    Table table;
    for (int i = 0; i < kKeys; ++i) table.merge(change(i, Value::int32(i)));
    // A null removes its key, so the even keys go and the 50000 odd ones stay, with 1 now first.
    for (int i = 0; i < kKeys; i += 2) table.merge(change(i, Value()));
    EXPECT_EQ(table.size(), static_cast<size_t>(kKeys / 2));
    EXPECT_EQ(table.getInt(std::to_string(kKeys - 1)), kKeys - 1);
    EXPECT_EQ(table.find(std::string("4")), nullptr);
    EXPECT_EQ(table.begin()->first, Key(std::string("1")));  // the order they were first set in
    EXPECT_EQ(Table(table), table);
}

}  // namespace
