/*
 * Runs a GameServer inside the test process and talks to it over loopback HTTP, so that form
 * parsing, limits, replies and storage are checked together. The fixture gives a test its own
 * database file; requests within one test share that database and the request log, so their order
 * matters. post() sends a form and parses the JSON reply, rawPost() hands back the plain HTTP
 * result for faults and sizes, and RawConnection writes unfinished or oddly framed requests byte
 * by byte. A test that changes options_ destroys the server first and calls startServer() again,
 * because the options are handed over at construction.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/game-server/lib/GameServer.h"
#include "tools/game-server/lib/RequestLimits.h"

namespace {

using gameserver::Fault;
using gameserver::FormFields;
using gameserver::GameServer;
using namespace std::chrono_literals;

constexpr const char* kFormType = "application/x-www-form-urlencoded";

// The full record as the game's start-up sync sends it, values already form-encoded.
const std::string kFullRecord =
    "device_id=device-1&unique_id=Ab3dE6gH&online_id=&name=Tom+%26+Jerry%3D&photo=iVBO%2Bw%2F%3D%3D"
    "&points=120&rank=4&coin=55&gems=3&potions=2&total_fights=9&win_fights=5&total_spider_species=12"
    "&owned_spider_species=3&country=7&SpiderData=%5B%7B%22a%22%3A1%7D%5D&MailboxData=%5B%5D"
    "&MatchesboxData=%5B%5D&SpiderDexData=%5B%5D&FriendListData=%5B%5D&AchievementsData=";

// Without a response status stays 0 and json stays a null value, which text() and status() turn
// into "<absent>" and -1. The document member makes a Reply movable but not copyable.
struct Reply {
    int status = 0;
    rapidjson::Document json;
};

class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test name keeps tests of one run apart,
        // so no two of them open the same database.
        dbPath_ = std::filesystem::temp_directory_path() /
                  ("game-server-test-" + std::to_string(getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        // A process id can come round again, and a run that crashed leaves its file behind; a
        // leftover record would change what the first request of a test finds.
        std::filesystem::remove(dbPath_);
        options_.databasePath = dbPath_.string();
        startServer();
    }
    void TearDown() override
    {
        // The server goes before the file, so that the database is not removed under a running
        // server.
        server_.reset();
        std::filesystem::remove(dbPath_);
    }

    // Also the second half of a restart: called after stop() or reset(), it opens the same
    // database file again. The new server is constructed before the assignment destroys the old
    // object, so the caller has to stop the old one first. A failed ASSERT leaves only this
    // helper; in SetUp it also keeps the test body from running.
    void startServer()
    {
        server_ = std::make_unique<GameServer>(options_);
        ASSERT_TRUE(server_->start()) << server_->lastError();
        ASSERT_GT(server_->port(), 0);
    }

    // A new client for each call picks up the current port, which may change when a test restarts
    // the server. The read timeout of five seconds turns a reply that does not come into an empty
    // result instead of a hang.
    httplib::Client client() const
    {
        httplib::Client http("127.0.0.1", server_->port());
        http.set_read_timeout(5, 0);
        return http;
    }

    // The result is empty when the server closes the connection without answering, so callers test
    // it before they read status or body.
    httplib::Result rawPost(const std::string& path, const std::string& body, const char* type = kFormType)
    {
        return client().Post(path.c_str(), body, type);
    }

    // A missing response or a body that is no JSON object is recorded as a failure but does not
    // end the test; the caller still gets a Reply to look at. The HTTP status is stored, not
    // checked.
    Reply post(const std::string& path, const std::string& body)
    {
        Reply reply;
        auto result = rawPost(path, body);
        if (!result) {
            ADD_FAILURE() << path << ": no response";
            return reply;
        }
        reply.status = result->status;
        // Parse copies the strings it reads, so the document stays valid after result and its body
        // are gone.
        reply.json.Parse(result->body.c_str());
        EXPECT_TRUE(reply.json.IsObject()) << path << ": " << result->body;
        return reply;
    }

    std::filesystem::path dbPath_;
    gameserver::ServerOptions options_;
    std::unique_ptr<GameServer> server_;
};

// A number, a null and a missing member all give "<absent>", so comparing with a text also proves
// that the server sent a JSON string. A stored empty text gives "" and stays distinct from an
// absent one.
std::string text(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject() || !object.HasMember(name) || !object[name].IsString()) return "<absent>";
    return object[name].GetString();
}

// A client that writes whatever bytes it is given, however slowly, and reads what comes back.
class RawConnection {
public:
    explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect is kept as a flag, since a constructor cannot use ASSERT; tests that
        // depend on it ask connected().
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { close(fd_); }
    // A copy would share the descriptor, and the two destructors would close it twice.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the server no longer takes bytes.
    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            // The kernel may take just part of the bytes, hence the loop. MSG_NOSIGNAL matters
            // because the server may already have closed the connection: without it the write
            // would raise SIGPIPE and end the test process instead of returning an error.
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }
    // Closes the sending direction alone. The server sees the end of the input, which is what ends
    // a body sent without a length, while its reply can still be read.
    void finishSending() { shutdown(fd_, SHUT_WR); }

    // What the server sends until it closes the connection or `timeout` passes.
    std::string receive(std::chrono::milliseconds timeout)
    {
        std::string out;
        // The deadline is fixed once and the time left is worked out again before each poll, so a
        // server that sends a little at a time cannot stretch the wait beyond the timeout.
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closedByServer_) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[4096];
            ssize_t got = recv(fd_, buffer, sizeof(buffer), 0);
            // Zero is an orderly close and a negative result an error such as a reset; a server
            // that cuts a connection off may cause either. The flag stays set, so later calls
            // return an empty text at once.
            if (got <= 0)
                closedByServer_ = true;
            else
                out.append(buffer, static_cast<size_t>(got));
        }
        return out;
    }
    bool closedByServer() const { return closedByServer_; }

private:
    int fd_;
    bool connected_ = false;
    bool closedByServer_ = false;
};

// Frames a body for chunked transfer: size in hex, data, and a zero chunk at the end. "abcde" with
// a chunk size of 2 gives pieces of 2, 2 and 1 bytes; an empty body gives the closing chunk alone.
// chunkSize must not be 0, or the loop would not advance.
std::string chunked(std::string_view body, size_t chunkSize)
{
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += chunkSize) {
        auto piece = body.substr(at, chunkSize);
        // The size line is hexadecimal: a full piece of 64 * 1024 bytes is announced as 10000.
        // substr shortens the last piece, so its own size is written, not chunkSize.
        std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
        out.append(size).append(piece).append("\r\n");
    }
    return out + "0\r\n\r\n";
}

// The "status" member of the JSON body, not the HTTP status: 1 for a request carried out, 0 for a
// refused one. A value that is no integer gives -1, which matches neither.
int status(const Reply& reply)
{
    return reply.json.IsObject() && reply.json["status"].IsInt() ? reply.json["status"].GetInt() : -1;
}

TEST(FormFieldsTest, DecodesPlusPercentAndMalformedEscapes)
{
    // An escape needs two hex digits of either case. A percent sign at the end, one followed by a
    // non-hex letter and one cut after a single digit stay in the text as they are. "%C3%A9"
    // becomes two bytes, the UTF-8 form of one letter.
    struct Case {
        const char* encoded;
        const char* decoded;
    } cases[] = {
        {"a+b", "a b"}, {"%26%3D%25%2B", "&=%+"}, {"%2f%2F", "//"}, {"100%", "100%"}, {"%G1x", "%G1x"}, {"%4", "%4"},
        {"", ""},       {"%C3%A9", "\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormFields::decode(c.encoded), c.decoded) << c.encoded;

    // Split at "&" this gives five pieces, of which the empty one is dropped, so four fields
    // remain. The repeated "a" counts twice in all(), while get() returns its last value; "c"
    // without "=" is present with an empty value.
    auto form = FormFields::parse("a=1&&b=&c&a=x%3Dy");
    EXPECT_EQ(form.get("a"), "x=y");
    EXPECT_EQ(form.get("b"), "");
    EXPECT_EQ(form.get("c"), "");
    EXPECT_FALSE(form.has("d"));
    EXPECT_EQ(form.all().size(), 4u);
}

TEST_F(GameServerTest, FullRecordIsStoredAndReadBackAsTexts)
{
    auto stored = post("/users/list", kFullRecord + "&isUpdateFirstTimeData=1");
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(status(stored), 1);

    auto fetched = post("/users/list", "device_id=device-1");
    // Indexing a missing member trips an assertion inside rapidjson, so the test stops here before
    // the reference is taken.
    ASSERT_TRUE(fetched.json.HasMember("user"));
    const auto& user = fetched.json["user"];
    EXPECT_EQ(text(user, "unique_id"), "Ab3dE6gH");
    EXPECT_EQ(text(user, "name"), "Tom & Jerry=");
    EXPECT_EQ(text(user, "photo"), "iVBO+w/==");
    EXPECT_EQ(text(user, "points"), "120");
    EXPECT_EQ(text(user, "country"), "7");
    EXPECT_EQ(text(user, "SpiderData"), "[{\"a\":1}]");
    EXPECT_EQ(text(user, "AchievementsData"), "");
    EXPECT_EQ(text(user, "isUpdateFirstTimeData"), "1");
    EXPECT_FALSE(user.HasMember("device_id"));
    for (const auto& member : user.GetObject()) EXPECT_TRUE(member.value.IsString()) << member.name.GetString();
    // The full record has 21 fields; device_id is held back and isUpdateFirstTimeData is added,
    // which makes 21 again. A member that leaks in or gets lost changes the count.
    EXPECT_EQ(user.MemberCount(), 21u);
}

TEST_F(GameServerTest, RecordLargerThanAFormPageIsAccepted)
{
    // The letter needs no percent encoding, so the body is hardly longer than the 60000 characters
    // of the photo, and the comparison below shows that nothing was cut.
    const std::string photo(60000, 'A');
    ASSERT_EQ(post("/users/list", "device_id=device-big&unique_id=Big00001&photo=" + photo).status, 200);
    EXPECT_EQ(text(post("/users/list", "device_id=device-big").json["user"], "photo"), photo);
}

// A bare device_id is a question, not a write: the answer is status 1 without "user", and no empty
// record is created that a second question would find. A request without device_id is refused with
// 0.
TEST_F(GameServerTest, NewIdentityAloneGetsNoUserSoLocalStateIsKept)
{
    auto reply = post("/users/list", "device_id=fresh-device");
    EXPECT_EQ(status(reply), 1);
    EXPECT_FALSE(reply.json.HasMember("user"));
    // Asking again still finds nothing to hand over.
    EXPECT_FALSE(post("/users/list", "device_id=fresh-device").json.HasMember("user"));
    EXPECT_EQ(status(post("/users/list", "name=nobody")), 0);
}

TEST_F(GameServerTest, ShortFormAfterFightChangesOnlyItsFields)
{
    post("/users/list", kFullRecord);
    post("/users/list", "device_id=device-1&points=130&coin=60&total_fights=10&win_fights=6");
    // The reply needs a name here because user refers into its document and is read over several
    // statements.
    const auto reply = post("/users/list", "device_id=device-1");
    const auto& user = reply.json["user"];
    EXPECT_EQ(text(user, "points"), "130");
    EXPECT_EQ(text(user, "coin"), "60");
    EXPECT_EQ(text(user, "total_fights"), "10");
    EXPECT_EQ(text(user, "win_fights"), "6");
    EXPECT_EQ(text(user, "gems"), "3");
    EXPECT_EQ(text(user, "name"), "Tom & Jerry=");
    EXPECT_EQ(text(user, "SpiderData"), "[{\"a\":1}]");
}

// With the first-upload flag the server compares friend codes. A different code, or none, leaves
// the kept record untouched, so points stay 120 although 0 and 1 were sent; the matching code
// makes the upload an ordinary update and points become 140.
TEST_F(GameServerTest, FirstUploadOfAnotherInstallGetsTheKeptAccount)
{
    post("/users/list", kFullRecord);
    // A reinstall brings a new friend code and fresh figures: the kept account wins and is handed back.
    auto reinstall =
        post("/users/list", "device_id=device-1&isUpdateFirstTimeData=1&unique_id=Zz9yX8wV&points=0&SpiderData=");
    EXPECT_EQ(text(reinstall.json["user"], "unique_id"), "Ab3dE6gH");
    EXPECT_EQ(text(reinstall.json["user"], "points"), "120");
    // Entering a social account sends no friend code at all; the same applies.
    auto socialEntry = post("/users/list", "device_id=device-1&isUpdateFirstTimeData=1&name=Social&points=1");
    EXPECT_EQ(text(socialEntry.json["user"], "name"), "Tom & Jerry=");
    // The same install repeating its first upload (its reply got lost) is an ordinary update.
    auto retry = post("/users/list", "device_id=device-1&isUpdateFirstTimeData=1&unique_id=Ab3dE6gH&points=140");
    EXPECT_EQ(text(retry.json["user"], "points"), "140");
}

TEST_F(GameServerTest, AFriendCodeBelongsToTheFirstIdentityThatWroteIt)
{
    post("/users/list", kFullRecord);
    // The first two bodies lack the first-upload flag, so they are refused outright instead of
    // being answered with the kept account. The last one shows that the flag does not help a new
    // identity to a code that is already taken.
    struct Case {
        const char* name;
        const char* body;
    } refused[] = {
        {"another code for the same identity", "device_id=device-1&unique_id=Zz9yX8wV&points=7"},
        {"the code emptied", "device_id=device-1&unique_id=&points=7"},
        {"the code of another identity", "device_id=device-2&unique_id=Ab3dE6gH&points=5"},
        {"the code of another identity, first upload", "device_id=device-3&isUpdateFirstTimeData=1&unique_id=Ab3dE6gH"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        auto reply = post("/users/list", c.body);
        EXPECT_EQ(status(reply), 0);
        EXPECT_FALSE(reply.json.HasMember("user"));
    }
    // Still 120, so a refused request wrote none of its fields, and device-2 got no record at all.
    // The owner's own code is accepted again afterwards.
    EXPECT_EQ(text(post("/users/list", "device_id=device-1").json["user"], "points"), "120");
    EXPECT_FALSE(post("/users/list", "device_id=device-2").json.HasMember("user"));
    EXPECT_EQ(text(post("/users/list", "device_id=device-1&unique_id=Ab3dE6gH&points=7").json["user"], "points"), "7");
}

TEST_F(GameServerTest, ARecordWrittenWithoutAFriendCodeGetsOneOfItsOwn)
{
    post("/users/list", kFullRecord);
    // A social account entered for the first time, and an upload that carries an empty code.
    const std::pair<const char*, const char*> firstWrites[] = {
        {"social-1", "&isUpdateFirstTimeData=1&name=Social&points=1"}, {"device-2", "&unique_id=&points=3"}};
    // Starts with the code stored above, so a generated code is checked against it as well as
    // against the ones generated before.
    std::vector<std::string> codes = {"Ab3dE6gH"};
    for (const auto& [identity, fields] : firstWrites) {
        SCOPED_TRACE(identity);
        auto reply = post("/users/list", std::string("device_id=") + identity + fields);
        const std::string code = text(reply.json["user"], "unique_id");
        EXPECT_EQ(code.size(), 8u);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0);
        codes.push_back(code);
        // Asking again must give the same code: it was stored with the record, not made up for one
        // reply.
        EXPECT_EQ(text(post("/users/list", std::string("device_id=") + identity).json["user"], "unique_id"), code);
    }
    // codes[0] is the code from the full record, so codes[1] is the one generated for social-1.
    // Sent back by the client, it counts as that account's own code and the update goes through.
    auto upload = post("/users/list", "device_id=social-1&unique_id=" + codes[1] + "&points=9");
    EXPECT_EQ(text(upload.json["user"], "points"), "9");
    // Nothing written, nothing to give a code to.
    EXPECT_FALSE(post("/users/list", "device_id=device-4").json.HasMember("user"));
}

TEST_F(GameServerTest, SentGiftsReachTheirRecipientUntilDeleted)
{
    // Decodes to an object with itemType "1" and a nested spiderData; the reply below must return
    // exactly that text. The habitat beneath it is a flat object with itemType "2".
    const std::string spider = "%7B%22itemType%22%3A%221%22%2C%22spiderData%22%3A%7B%22spiderColor%22%3A%224%22%7D%7D";
    const std::string habitat = "%7B%22habitatData_NO%22%3A%220%22%2C%22itemType%22%3A%222%22%7D";
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=BOB00001&gift_from=ANN00001&giftdetail=" + spider)), 1);
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=BOB00001&gift_from=CAT00001&giftdetail=" + habitat)), 1);
    // A gift for somebody else, so that the list of two below also proves the filter by recipient.
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=ZED00001&gift_from=ANN00001&giftdetail=" + habitat)), 1);

    auto gifts = post("/users/getGift", "gift_to=BOB00001");
    ASSERT_TRUE(gifts.json["gift"].IsArray());
    const auto& list = gifts.json["gift"];
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(text(list[0], "gift_from"), "ANN00001");
    EXPECT_EQ(text(list[0], "gift_to"), "BOB00001");
    EXPECT_EQ(text(list[0], "giftdetail"), R"({"itemType":"1","spiderData":{"spiderColor":"4"}})");
    EXPECT_EQ(text(list[1], "gift_from"), "CAT00001");
    const std::string firstId = text(list[0], "id");

    EXPECT_EQ(status(post("/users/deleteGift", "id=" + firstId)), 1);
    // The second delete of one id finds nothing and answers 0, so a client can tell a gift it took
    // from one that was already gone.
    EXPECT_EQ(status(post("/users/deleteGift", "id=" + firstId)), 0);
    auto after = post("/users/getGift", "gift_to=BOB00001");
    ASSERT_EQ(after.json["gift"].Size(), 1u);
    EXPECT_EQ(text(after.json["gift"][0], "gift_from"), "CAT00001");
    EXPECT_EQ(post("/users/getGift", "gift_to=NOBODY00").json["gift"].Size(), 0u);
}

TEST_F(GameServerTest, ARecipientKeepsABoundedNumberOfGiftsOldestFirst)
{
    const std::string habitat = "%7B%22habitatData_NO%22%3A%220%22%2C%22itemType%22%3A%222%22%7D";
    const auto send = [&](const std::string& from) {
        return status(post("/users/sendGift", "gift_to=BOB00001&gift_from=" + from + "&giftdetail=" + habitat));
    };
    // Fills the box to the last place; the senders are numbered so that the order of the list can
    // be checked. ASSERT stops at the first refusal, since the checks below mean nothing with a
    // box that is not full.
    for (size_t i = 0; i < gameserver::kGiftsPerRecipient; ++i) ASSERT_EQ(send("ANN" + std::to_string(i)), 1);
    EXPECT_EQ(send("LATE0001"), 0) << "a full box refuses the gift";
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=CAT00001&gift_from=LATE0001&giftdetail=" + habitat)), 1)
        << "another recipient's box is not full";

    auto gifts = post("/users/getGift", "gift_to=BOB00001");
    ASSERT_EQ(gifts.json["gift"].Size(), gameserver::kGiftsPerRecipient);
    EXPECT_EQ(text(gifts.json["gift"][0], "gift_from"), "ANN0");
    // The limit counts the gifts still waiting, not those sent so far: one deletion lets the next
    // gift in, and it joins at the end of the list.
    EXPECT_EQ(status(post("/users/deleteGift", "id=" + text(gifts.json["gift"][0], "id"))), 1);
    EXPECT_EQ(send("LATE0001"), 1) << "a taken gift makes room";
    auto after = post("/users/getGift", "gift_to=BOB00001");
    EXPECT_EQ(text(after.json["gift"][after.json["gift"].Size() - 1], "gift_from"), "LATE0001");
}

TEST_F(GameServerTest, AGiftTokenIsStoredOnceEvenAfterItsGiftWasTaken)
{
    const std::string gift = "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%7B%22itemType%22%3A%221%22%7D";
    EXPECT_EQ(status(post("/users/sendGift", gift + "&gift_token=t-1")), 1);
    EXPECT_EQ(status(post("/users/sendGift", gift + "&gift_token=t-1")), 1);  // the retry of a lost reply
    auto gifts = post("/users/getGift", "gift_to=BOB00001");
    ASSERT_EQ(gifts.json["gift"].Size(), 1u);

    EXPECT_EQ(status(post("/users/deleteGift", "id=" + text(gifts.json["gift"][0], "id"))), 1);
    // The gift was taken, yet its token is still known: the sender hears 1 again, but nothing is
    // put back into the box, so a late retry cannot deliver the gift twice.
    EXPECT_EQ(status(post("/users/sendGift", gift + "&gift_token=t-1")), 1);
    EXPECT_EQ(post("/users/getGift", "gift_to=BOB00001").json["gift"].Size(), 0u);

    // A token is the sender's own; a new token, or none at all, is a new gift.
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=BOB00001&gift_from=CAT00001&giftdetail=%7B%7D&gift_token=t-1")),
              1);
    EXPECT_EQ(status(post("/users/sendGift", gift + "&gift_token=t-2")), 1);
    EXPECT_EQ(status(post("/users/sendGift", gift)), 1);
    // Three gifts: t-1 from the other sender, t-2, and the one without a token. The token of 65
    // characters on the next line is refused.
    EXPECT_EQ(post("/users/getGift", "gift_to=BOB00001").json["gift"].Size(), 3u);
    EXPECT_EQ(status(post("/users/sendGift", gift + "&gift_token=" + std::string(65, 't'))), 0);
}

TEST_F(GameServerTest, MalformedGiftRequestsAreRefused)
{
    const char* bodies[] = {
        "gift_from=ANN00001&giftdetail=%7B%7D",                   // no recipient
        "gift_to=BOB00001&giftdetail=%7B%7D",                     // no sender
        "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%7B",     // detail is no JSON
        "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%5B%5D",  // detail is no object
    };
    for (const char* body : bodies) EXPECT_EQ(status(post("/users/sendGift", body)), 0) << body;
    EXPECT_EQ(post("/users/getGift", "gift_to=BOB00001").json["gift"].Size(), 0u);
    // An empty id, letters, digits followed by other text, and a number too large for 64 bits. A
    // parser that stopped at the first non-digit would read the third one as id 1.
    for (const char* body : {"id=", "id=abc", "id=1;DROP", "id=99999999999999999999"}) {
        EXPECT_EQ(status(post("/users/deleteGift", body)), 0) << body;
    }
}

TEST_F(GameServerTest, GetUserShowsOnlyThePublicProfileOfAKnownCode)
{
    post("/users/list", kFullRecord);
    auto known = post("/users/getUser", "unique_id=Ab3dE6gH");
    ASSERT_TRUE(known.json.HasMember("user"));
    EXPECT_EQ(text(known.json["user"], "name"), "Tom & Jerry=");
    EXPECT_FALSE(known.json["user"].HasMember("device_id"));
    EXPECT_FALSE(known.json["user"].HasMember("SpiderData"));
    // The code is compared exactly, so lower case does not match. The third body decodes to x' OR
    // 1=1--, which has to be treated as an ordinary unknown code and not as part of a query.
    for (const char* body : {"unique_id=ab3de6gh", "unique_id=", "unique_id=x%27+OR+1%3D1--", ""}) {
        EXPECT_FALSE(post("/users/getUser", body).json.HasMember("user")) << body;
    }
}

TEST_F(GameServerTest, LeaderboardIsOrderedByPointsAndRanksAgree)
{
    // Neither the order of upload nor the order of the texts is the expected one: compared as
    // texts, "9" would come before "20" and "100". The ranking must compare numbers and give 100,
    // 20, 9.
    post("/users/list", "device_id=d1&unique_id=LOW00001&name=Low&points=9&win_fights=1");
    post("/users/list", "device_id=d2&unique_id=TOP00001&name=Top&points=100&win_fights=3&photo=abc");
    post("/users/list", "device_id=d3&unique_id=MID00001&name=Mid&points=20&win_fights=2&photo=");

    auto board = post("/users/getLeaderboard", "");
    const auto& rows = board.json["leaderboard"];
    ASSERT_TRUE(rows.IsArray());
    ASSERT_EQ(rows.Size(), 3u);
    const char* order[] = {"TOP00001", "MID00001", "LOW00001"};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(text(rows[i], "unique_id"), order[i]);
        auto rank = post("/users/getLeaderboardRank", std::string("unique_id=") + order[i]);
        EXPECT_EQ(text(rank.json["leaderboard"], "rank"), std::to_string(i + 1));
    }
    EXPECT_EQ(text(rows[0], "points"), "100");
    EXPECT_EQ(text(rows[0], "win_fights"), "3");
    EXPECT_EQ(text(rows[0], "photo"), "abc");
    // Low sent no photo and Mid sent an empty one; both rows carry the member with a null value
    // rather than an empty text.
    EXPECT_TRUE(rows[1]["photo"].IsNull());
    EXPECT_TRUE(rows[2]["photo"].IsNull());
    EXPECT_FALSE(post("/users/getLeaderboardRank", "unique_id=UNKNOWN0").json.HasMember("leaderboard"));
}

TEST_F(GameServerTest, RecordsAndGiftsSurviveARestart)
{
    post("/users/list", kFullRecord);
    post("/users/sendGift", "gift_to=Ab3dE6gH&gift_from=ANN00001&giftdetail=%7B%7D");
    // The old server has to let go first, because startServer() constructs the new one on the same
    // file while the old object still exists.
    server_->stop();
    startServer();
    EXPECT_EQ(text(post("/users/list", "device_id=device-1").json["user"], "points"), "120");
    EXPECT_EQ(post("/users/getGift", "gift_to=Ab3dE6gH").json["gift"].Size(), 1u);
}

TEST_F(GameServerTest, BodyIsAFormWhateverItsTypeAndEveryRequestIsLogged)
{
    rawPost("/users/list", "device_id=typed&name=A+B", "text/plain");
    auto result = client().Get("/connectivity");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "ok");
    // Any HTTP status will do here; the request is made to be counted in the log below.
    ASSERT_TRUE(client().Get("/store"));

    // A copy of the log from before the last post, which would otherwise be a fourth entry. It
    // holds the requests in order of arrival, with the form already decoded.
    auto log = server_->requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].path, "/users/list");
    EXPECT_EQ(log[0].fields.get("name"), "A B");
    EXPECT_EQ(log[1].path, "/connectivity");
    EXPECT_EQ(text(post("/users/list", "device_id=typed").json["user"], "name"), "A B");
}

TEST_F(GameServerTest, FaultsAnswerInsteadOfTheEndpointUntilCleared)
{
    server_->setFault("/users/sendGift", Fault::withStatus(500, "oops"));
    auto failed = rawPost("/users/sendGift", "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%7B%7D");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(failed->body, "oops");

    // Replaces the fault set before on this path; no clearFault is needed in between. This kind
    // answers with HTTP 200 and the given text.
    server_->setFault("/users/sendGift", Fault::withRawBody("{\"status\":0}"));
    auto raw = rawPost("/users/sendGift", "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%7B%7D");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->status, 200);
    EXPECT_EQ(raw->body, "{\"status\":0}");

    server_->setFault("/connectivity", Fault::drop());
    // A dropped connection gives the client no response at all, so the result is empty rather than
    // an error status.
    EXPECT_FALSE(client().Get("/connectivity"));

    // Faulted requests were logged but not carried out.
    EXPECT_EQ(server_->requests().size(), 3u);
    EXPECT_EQ(post("/users/getGift", "gift_to=BOB00001").json["gift"].Size(), 0u);

    server_->clearFault("/users/sendGift");
    server_->clearFault("/connectivity");
    EXPECT_EQ(status(post("/users/sendGift", "gift_to=BOB00001&gift_from=ANN00001&giftdetail=%7B%7D")), 1);
    EXPECT_TRUE(client().Get("/connectivity"));
}

TEST_F(GameServerTest, HeldReplyWaitsForReleaseThenIsCarriedOut)
{
    server_->setFault("/users/list", Fault::hold());
    // The call blocks until the reply comes, so it needs a thread of its own. Waiting for the
    // logged request proves that it has reached the server, and the 100 ms after that show that
    // the reply is being held back.
    auto pending = std::async(std::launch::async, [&] { return rawPost("/users/list", kFullRecord); });
    ASSERT_TRUE(server_->waitForRequests(1, 2s));
    EXPECT_EQ(pending.wait_for(100ms), std::future_status::timeout);

    // A hold delays the request and does not replace it: after the release the endpoint runs, and
    // its reply contains the record just uploaded.
    server_->releaseHeld("/users/list");
    auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_NE(result->body.find("\"unique_id\":\"Ab3dE6gH\""), std::string::npos);
}

TEST_F(GameServerTest, StopReleasesHeldRepliesAndABusyPortIsReported)
{
    // Takes the port the fixture's server is listening on, so start() has to return false and
    // leave a reason in lastError().
    GameServer second(gameserver::ServerOptions{"127.0.0.1", server_->port(), dbPath_.string(), 100});
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.lastError().empty());

    server_->setFault("/users/getLeaderboard", Fault::hold());
    auto pending = std::async(std::launch::async, [&] { return rawPost("/users/getLeaderboard", ""); });
    ASSERT_TRUE(server_->waitForRequests(1, 2s));
    server_->stop();
    // Two seconds is less than the client's read timeout of five, so a ready future means that
    // stop() ended the wait and not that the client gave up.
    EXPECT_EQ(pending.wait_for(2s), std::future_status::ready);
}

// Builds an object inside an object, depth times, around the number 1: nested(2) is {"a":{"a":1}}.
// A level takes six characters, so nested(40) is 241 characters long and is not refused for its
// length.
std::string nested(size_t depth)
{
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(depth, '}');
}

TEST_F(GameServerTest, GiftDetailMustBeASmallObjectOfTheGamesShape)
{
    // Three details are accepted. The others each break the shape in some way: too deep or too
    // long, an object or array in the wrong place, an unknown name, a number instead of a text, a
    // text that is no number or has too many digits, or a repeated name.
    struct Case {
        std::string detail;
        int status;
    } cases[] = {
        {R"({"itemType":"1","spiderData":{"spiderColor":"3","spiderNo":"5","spiderType":"1"}})", 1},
        {R"({"itemType":"1","spiderData":{"spiderColor":"0","spiderNo":"2","spiderType":"3"}})", 1},
        {R"({"habitatData_NO":"11","itemType":"3"})", 1},
        {nested(131000), 0},  // a body of more than a megabyte
        {nested(40), 0},
        {R"({"itemType":"1","spiderData":{"spiderColor":{"spiderNo":"1"}}})", 0},
        {R"({"itemType":"1","note":"x"})", 0},
        {R"({"itemType":1})", 0},
        {R"({"itemType":"one"})", 0},
        {R"({"habitatData_NO":"123456789012345"})", 0},
        {R"({"itemType":"1","spiderData":["3","5","1"]})", 0},
        {"{" + std::string(1100, ' ') + "}", 0},
        // A name twice: one reader would take the first value, another the last.
        {R"({"itemType":"1","itemType":"2"})", 0},
        {R"({"itemType":"1","spiderData":{"spiderNo":"1","spiderNo":"12"}})", 0},
    };
    for (const auto& c : cases) {
        httplib::Params form{{"gift_to", "BOB00001"}, {"gift_from", "ANN00001"}, {"giftdetail", c.detail}};
        auto result = client().Post("/users/sendGift", form);
        ASSERT_TRUE(result) << c.detail.substr(0, 60);
        rapidjson::Document reply;
        reply.Parse(result->body.c_str());
        EXPECT_EQ(reply.IsObject() ? reply["status"].GetInt() : -1, c.status) << c.detail.substr(0, 60);
    }
    // Matches the three cases with status 1, so a refused detail left nothing in the box.
    EXPECT_EQ(post("/users/getGift", "gift_to=BOB00001").json["gift"].Size(), 3u);
}

TEST_F(GameServerTest, BodyOverTheLimitIsRefusedHoweverItArrives)
{
    // Carried in a field the server never reads, so that only the body limit can refuse it.
    const std::string body = "device_id=big&name=Big&padding=" + std::string(gameserver::kMaxBodyBytes, 'x');
    // Ends without the blank line that closes the headers, so that a request below can add its own
    // way of marking where the body ends.
    const std::string head =
        "POST /users/list HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    const std::string requests[] = {
        head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body,
        head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body, 64 * 1024),
        head + "Connection: close\r\n\r\n" + body,  // no length: the body ends with the connection
    };
    for (const auto& request : requests) {
        RawConnection raw(server_->port());
        ASSERT_TRUE(raw.connected());
        // The result is ignored on purpose: a server may refuse and close before it has taken the
        // whole body.
        raw.send(request);
        raw.finishSending();
        // A refusal and a connection closed without a reply both pass; what must not come back is
        // a 200. The query after it shows that no record was written either.
        EXPECT_EQ(raw.receive(5s).find(" 200 "), std::string::npos) << request.substr(0, 120);
        EXPECT_FALSE(post("/users/list", "device_id=big").json.HasMember("user"));
    }
    // The three lookups made in the loop are the three entries; the oversized requests did not
    // reach the log.
    EXPECT_TRUE(server_->waitForRequests(3, 0ms));
    EXPECT_EQ(server_->requests().size(), 3u);  // only the well-formed ones
}

TEST_F(GameServerTest, FieldsOverTheirLimitRefuseTheRecord)
{
    struct Case {
        const char* field;
        size_t limit;
    } cases[] = {
        {"unique_id", 64},
        {"name", 256},
        {"online_id", 256},
        {"points", 32},
        {"photo", 512 * 1024},
        {"SpiderData", 1024 * 1024},
        {"AchievementsData", 1024 * 1024},
    };
    for (const auto& c : cases) {
        // The same letters serve for points, since values are stored as texts and this test
        // concerns their length alone.
        const std::string atLimit(c.limit, 'A');
        auto kept = post("/users/list", std::string("device_id=fits-") + c.field + "&" + c.field + "=" + atLimit);
        EXPECT_EQ(status(kept), 1) << c.field;
        EXPECT_EQ(text(kept.json["user"], c.field), atLimit) << c.field;

        const std::string refusedDevice = std::string("device_id=over-") + c.field;
        // One character more than the limit refuses the whole record: the valid name sent with it
        // is not stored, as the lookup below shows. Devices are named after the field, so one case
        // cannot see the record of another.
        EXPECT_EQ(status(post("/users/list", refusedDevice + "&name=Kept&" + c.field + "=" + atLimit + "A")), 0)
            << c.field;
        EXPECT_FALSE(post("/users/list", refusedDevice).json.HasMember("user")) << c.field;
    }
    std::string manyFields = "device_id=many&name=Many";
    // Makes 102 fields with the two in front. The names are unknown and the values short, so it is
    // the number of fields that gets the request refused.
    for (int i = 0; i < 100; ++i) manyFields += "&f" + std::to_string(i) + "=1";
    EXPECT_EQ(status(post("/users/list", manyFields)), 0);
    EXPECT_EQ(status(post("/users/getUser", "unique_id=" + std::string(65, 'A'))), 0);
}

TEST_F(GameServerTest, RequestLogKeepsRecentRequestsWithBodiesCut)
{
    const std::string spiders(1024 * 1024, 'S');
    for (int i = 0; i < 3; ++i) post("/users/list", "device_id=d" + std::to_string(i) + "&SpiderData=" + spiders);
    for (const auto& request : server_->requests()) {
        EXPECT_LE(request.fields.get("SpiderData").value_or("").size(), gameserver::RequestLog::kKeptBodyBytes);
    }
    // The stored record is whole: only the log is cut.
    EXPECT_EQ(text(post("/users/list", "device_id=d0").json["user"], "SpiderData").size(), spiders.size());

    server_->clearRequests();
    // Ten more than the log keeps, so U0 to U9 are pushed out and U10 becomes the oldest entry.
    const size_t sent = gameserver::RequestLog::kKeptRequests + 10;
    for (size_t i = 0; i < sent; ++i) post("/users/getUser", "unique_id=U" + std::to_string(i));
    // Counts the requests since the log was cleared, including those already pushed out; otherwise
    // it could not reach a number above the log's size.
    EXPECT_TRUE(server_->waitForRequests(sent, 0ms));
    auto log = server_->requests();
    ASSERT_EQ(log.size(), gameserver::RequestLog::kKeptRequests);
    EXPECT_EQ(log.front().fields.get("unique_id"), "U10");
    EXPECT_EQ(log.back().fields.get("unique_id"), "U" + std::to_string(sent - 1));
}

TEST_F(GameServerTest, SlowSendersAreCutOffWithoutStallingOthers)
{
    // The options are read at construction, so the server is rebuilt with a short timeout to keep
    // the test quick.
    server_.reset();
    options_.requestTimeout = 1500ms;
    startServer();
    // Held by pointer because a RawConnection can be neither copied nor moved, and a growing
    // vector moves its elements.
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int i = 0; i < 16; ++i) {
        stalled.push_back(std::make_unique<RawConnection>(server_->port()));
        stalled.back()->send("POST /users/list HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    RawConnection dripping(server_->port());
    dripping.send("POST /users/list HTTP/1.1\r\n");

    // Others are answered while the slow ones are still held.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(status(post("/users/list", "device_id=quick")), 1);
    for (auto& connection : stalled) {
        connection->receive(0ms);
        EXPECT_FALSE(connection->closedByServer());
    }

    // One header line every 100 ms never finishes a request: the connection is closed at its deadline.
    const auto started = std::chrono::steady_clock::now();
    // A timeout counted from the last byte would be renewed by each line, so the close shows a
    // limit on the whole request. receive() both paces the lines and notices the close; the five
    // seconds end the loop if the close does not come.
    for (int line = 0; !dripping.closedByServer() && std::chrono::steady_clock::now() - started < 5s; ++line) {
        dripping.send("X-Line-" + std::to_string(line) + ": 1\r\n");
        dripping.receive(100ms);
    }
    EXPECT_TRUE(dripping.closedByServer());
    // These connections began before the dripping one, so their deadlines have passed too; 500 ms
    // is a margin for the close to arrive.
    for (auto& connection : stalled) {
        connection->receive(500ms);
        EXPECT_TRUE(connection->closedByServer());
    }
    EXPECT_EQ(status(post("/users/list", "device_id=quick")), 1);
}

TEST_F(GameServerTest, LeaderboardReplyIsBoundedWhateverThePhotos)
{
    server_.reset();
    // Room for exactly two of the photos below, at 512 * 1024 bytes each.
    options_.leaderboardPhotoBytes = 1024 * 1024;
    startServer();
    const std::string photo(512 * 1024, 'P');
    const int players = 4;
    for (int i = 0; i < players; ++i) {
        std::string code = "FAT" + std::to_string(10000 + i);
        // Points fall from 1000 to 997, so the upload order is also the ranking and row i belongs
        // to player i.
        post("/users/list", "device_id=fat" + std::to_string(i) + "&unique_id=" + code +
                                "&points=" + std::to_string(1000 - i) + "&photo=" + photo);
    }
    auto result = rawPost("/users/getLeaderboard", "");
    ASSERT_TRUE(result);
    // The extra 4 KiB is for names, codes, figures and punctuation; the photo allowance covers the
    // pictures alone.
    EXPECT_LE(result->body.size(), options_.leaderboardPhotoBytes + 4 * 1024);
    rapidjson::Document board;
    board.Parse(result->body.c_str());
    const auto& rows = board["leaderboard"];
    ASSERT_EQ(rows.Size(), static_cast<unsigned>(players));
    EXPECT_EQ(text(rows[0], "photo"), photo);  // the best places keep their photos
    EXPECT_EQ(text(rows[1], "photo"), photo);
    EXPECT_TRUE(rows[2]["photo"].IsNull());
    EXPECT_TRUE(rows[3]["photo"].IsNull());
    // A player whose photo was left out keeps the row and the place; the limit shortens the reply
    // but not the ranking.
    for (int i = 0; i < players; ++i) EXPECT_EQ(text(rows[i], "unique_id"), "FAT" + std::to_string(10000 + i));
    EXPECT_EQ(text(post("/users/getLeaderboardRank", "unique_id=FAT10003").json["leaderboard"], "rank"), "4");
}

}  // namespace
