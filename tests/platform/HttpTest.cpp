/*
 * Tests form encoding, then the one shared HttpClient twice: against a scripted back end that
 * answers only when told, and against the curl back end talking to an httplib server on loopback.
 * In both, a finished transfer puts its completion on MainQueue, and nothing reaches the caller
 * until the test drains that queue. Both fixtures clear the queue and install their own back end
 * first. They shut the client down before clearing the queue again, because completions write into
 * objects on the test's stack.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/engine/Http.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Settings.h"
#include "support/TempDir.h"
#include "tools/game-server/lib/GameServer.h"

using namespace engine;

namespace {

struct FormCase {
    std::string raw;
    std::string encoded;
};

TEST(FormEncoding, EncodesReservedBytesAndRoundTrips)
{
    // Each row is checked in both directions, so it holds the exact form the encoder must give:
    // uppercase hex digits, '+' for a space, and UTF-8 escaped byte by byte.
    const FormCase cases[] = {
        {"a&b", "a%26b"},
        {"a=b", "a%3Db"},
        {"1+1", "1%2B1"},
        {"a/b", "a%2Fb"},
        {"100%", "100%25"},
        {"two words", "two+words"},
        {"\xC3\xA9\xE2\x82\xAC", "%C3%A9%E2%82%AC"},
        {"-_.*", "-_.*"},
        {"AZaz09", "AZaz09"},
        {"~!'()\n", "%7E%21%27%28%29%0A"},
        {"", ""},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(formEncode(c.raw), c.encoded) << c.raw;
        EXPECT_EQ(formDecode(c.encoded), c.raw) << c.encoded;
    }
}

TEST(FormEncoding, DecodesBodiesAndKeepsBrokenEscapes)
{
    // The body has to be split at '&' and '=' before the values are decoded: a%26b%3Dc then stays
    // one value and becomes a&b=c. A name without '=' counts as a field with an empty value, and
    // %zz and the cut-off %4 are kept as they came.
    auto fields = decodeFormBody("name=a%26b%3Dc&photo=x%2By%2F+z&empty=&bare&bad=%zz%4");
    EXPECT_EQ(fields.at("name"), "a&b=c");
    EXPECT_EQ(fields.at("photo"), "x+y/ z");
    EXPECT_EQ(fields.at("empty"), "");
    EXPECT_EQ(fields.at("bare"), "");
    EXPECT_EQ(fields.at("bad"), "%zz%4");
    EXPECT_TRUE(decodeFormBody("").empty());
}

// Records what a completion delivered. The handler captures this object's address, so the object
// must stay in place and outlive any drain that could still run the handler.
struct Completion {
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;

    std::function<void(const HttpResponse&)> handler()
    {
        return [this](const HttpResponse& r) {
            // A count instead of a flag, so that a completion delivered twice shows up as well.
            ++calls;
            response = r;
            thread = std::this_thread::get_id();
        };
    }
};

class ScriptedHttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::clear();
        HttpClient::get().setBackend(scripted);
    }
    void TearDown() override
    {
        // The client goes first, so that whatever it has queued by then is thrown away by the
        // clear instead of running in the next test.
        HttpClient::get().shutdown();
        MainQueue::clear();
    }
    void send(const std::string& url, const std::string& body, Completion& done)
    {
        HttpClient::get().send(HttpRequest{url, HttpMethod::Post, body, done.handler()});
    }

    std::shared_ptr<ScriptedHttp> scripted = std::make_shared<ScriptedHttp>();
};

TEST_F(ScriptedHttpTest, RequestsWaitWithDecodedFieldsUntilAnswered)
{
    Completion list, gift;
    send("http://server/users/list", "device_id=abc&name=a%26b", list);
    send("http://server/users/getGift", "gift_to=x", gift);

    ASSERT_EQ(scripted->pendingCount(), 2u);
    EXPECT_EQ(scripted->pending(0).fields.at("name"), "a&b");
    EXPECT_EQ(scripted->pending(0).request.body, "device_id=abc&name=a%26b");
    // The result is the position in the pending list: the gift request was sent second, so it is
    // 1, and -1 means that nothing matches.
    EXPECT_EQ(scripted->find("/users/getGift"), 1);
    EXPECT_EQ(scripted->find("/users/getUser"), -1);
    MainQueue::drain();
    EXPECT_EQ(list.calls + gift.calls, 0);

    // Answering takes the request off the pending list, which falls from 2 to 1 below, while the
    // list of sent URLs keeps both.
    scripted->answer(1, 200, "{\"status\":1}");
    EXPECT_EQ(gift.calls, 0) << "delivery waits for the next frame";
    MainQueue::drain();
    EXPECT_EQ(gift.calls, 1);
    EXPECT_TRUE(gift.response.exists);
    EXPECT_TRUE(gift.response.succeeded);
    EXPECT_EQ(gift.response.status, 200);
    EXPECT_EQ(gift.response.body, "{\"status\":1}");
    EXPECT_EQ(scripted->pendingCount(), 1u);
    EXPECT_EQ(scripted->sentUrls().size(), 2u);
}

TEST_F(ScriptedHttpTest, FailedTransferAndDroppedRequest)
{
    Completion failed, dropped;
    send("http://server/a", "", failed);
    send("http://server/b", "", dropped);

    scripted->fail(0);
    // Index 0 again: failing the first request removed it, so the request for /b has moved up to
    // the front.
    scripted->drop(0);
    // Several frames, so that a completion arriving late for the dropped request would be caught
    // too.
    for (int frame = 0; frame < 3; ++frame) MainQueue::drain();

    EXPECT_EQ(failed.calls, 1);
    EXPECT_TRUE(failed.response.exists);
    EXPECT_FALSE(failed.response.succeeded);
    EXPECT_EQ(failed.response.status, 0);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(scripted->pendingCount(), 0u);
    EXPECT_THROW(scripted->answer(0, 200, ""), std::out_of_range);
}

int freeLoopbackPort()
{
    // The port in the address is left at 0, which makes the kernel choose a free one; getsockname
    // then reads back which it was. After the close nothing listens there, and that is what the
    // refused connection needs.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The real back end against a small server on a loopback port.
class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::clear();
        Settings::reset();
        // Read through a content reader: the library's own form parsing refuses bodies over 8 KB.
        server.Post("/echo", [this](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
            std::string body;
            reader([&](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
            // Handlers run on the server's threads while the test reads seenHeaders on its own, so
            // both take the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            for (const auto& [name, value] : request.headers) seenHeaders.push_back(name);
            response.set_content("POST " + body, "text/plain");
        });
        server.Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("page", "text/plain");
        });
        server.Post("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("oops", "text/plain");
        });
        server.Post("/held", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock<std::mutex> lock(mutex);
            // Holds the reply until TearDown sets the flag, or for 5 seconds at most. The wait
            // gives up the mutex meanwhile, so other code can still take it.
            released.wait_for(lock, std::chrono::seconds(5), [this] { return release; });
            response.set_content("late", "text/plain");
        });
        // Binding is separate from listening so that the port is known here, before the server
        // thread starts. The loop below then keeps a test from sending before the server is up.
        port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        HttpClient::get().setBackend(HttpClient::makeCurlBackend());
    }

    void TearDown() override
    {
        {
            // The flag changes under the mutex, or a handler could check it, miss the notification
            // and sleep on. This comes before stopping the server, since a handler still holding
            // its reply would delay the join.
            std::lock_guard<std::mutex> lock(mutex);
            release = true;
        }
        released.notify_all();
        HttpClient::get().shutdown();
        server.stop();
        serverThread.join();
        MainQueue::clear();
        Settings::reset();
    }

    // Port 0 stands for the fixture's own server; any other value replaces it.
    std::string url(const std::string& path, int onPort = 0) const
    {
        return "http://127.0.0.1:" + std::to_string(onPort ? onPort : port) + path;
    }

    // Frames until the completion has run, bounded so a hang fails instead of blocking.
    static bool runUntilDone(const Completion& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (done.calls == 0 && std::chrono::steady_clock::now() < deadline) {
            // Completions run only inside a drain, so waiting without draining would never see
            // one.
            MainQueue::drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done.calls > 0;
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    // Guards release and seenHeaders, which the test thread shares with the server's handlers.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::vector<std::string> seenHeaders;
};

TEST_F(CurlHttpTest, PostReachesServerWithoutExtraHeadersAndRepliesOnMainThread)
{
    Completion done;
    // A photo-sized body: curl would otherwise ask the server to confirm before sending it.
    std::string body = "device_id=abc&photo=" + formEncode(std::string(20000, '+'));
    // Each '+' is encoded as the three bytes %2B, so the body is 20 + 3 x 20,000 = 60,020 bytes
    // long.
    HttpClient::get().send(HttpRequest{url("/echo"), HttpMethod::Post, body, done.handler()});

    ASSERT_TRUE(runUntilDone(done));
    EXPECT_EQ(done.calls, 1);
    // The completion must run on the thread that drains the queue, not on one that carries out the
    // transfer.
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    EXPECT_TRUE(done.response.exists);
    EXPECT_TRUE(done.response.succeeded);
    EXPECT_EQ(done.response.status, 200);
    // Compared with == inside EXPECT_TRUE so that a mismatch prints 80 characters instead of two
    // bodies of 60 KB.
    EXPECT_TRUE(done.response.body == "POST " + body) << done.response.body.substr(0, 80);

    // The server library adds the LOCAL_/REMOTE_ address entries itself.
    const std::set<std::string> allowed = {"Host",       "Accept",     "Content-Length", "Content-Type",
                                           "LOCAL_ADDR", "LOCAL_PORT", "REMOTE_ADDR",    "REMOTE_PORT"};
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& header : seenHeaders) EXPECT_TRUE(allowed.count(header)) << "unexpected header " << header;
}

TEST_F(CurlHttpTest, StatusAndMethodReachTheCaller)
{
    struct Case {
        std::string path;
        HttpMethod method;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/page", HttpMethod::Get, 200, "page"},
        {"/broken", HttpMethod::Post, 500, "oops"},
        {"/missing", HttpMethod::Post, 404, ""},
    };
    for (const Case& c : cases) {
        Completion done;
        HttpClient::get().send(HttpRequest{url(c.path), c.method, "", done.handler()});
        ASSERT_TRUE(runUntilDone(done)) << c.path;
        // Success means that the transfer was completed, whatever the server said: 500 and 404
        // count as succeeded, and the caller has to look at the status.
        EXPECT_TRUE(done.response.succeeded) << c.path;
        EXPECT_EQ(done.response.status, c.status) << c.path;
        // An empty expected body means "not checked", as for the 404 row.
        if (!c.body.empty()) {
            EXPECT_EQ(done.response.body, c.body) << c.path;
        }
    }
}

TEST_F(CurlHttpTest, RefusedConnectionAndTimeOutAreFailedTransfers)
{
    // Set before the requests are sent, and far below the 5 seconds for which /held keeps its
    // reply, so the timeout ends that transfer first.
    Settings::get().httpTotalTimeoutMs = 300;
    Completion refused, timedOut, badScheme;
    HttpClient::get().send(HttpRequest{url("/echo", freeLoopbackPort()), HttpMethod::Post, "x=1", refused.handler()});
    HttpClient::get().send(HttpRequest{url("/held"), HttpMethod::Post, "x=1", timedOut.handler()});
    // A scheme other than HTTP has to come back as a failed transfer with no body, not as the
    // contents of the file.
    HttpClient::get().send(HttpRequest{"file:///etc/passwd", HttpMethod::Get, "", badScheme.handler()});

    // All three are under way together. Waiting for one drains the queue for the others too, so a
    // later wait may return at once.
    for (Completion* done : {&refused, &timedOut, &badScheme}) {
        ASSERT_TRUE(runUntilDone(*done, std::chrono::seconds(5)));
        EXPECT_TRUE(done->response.exists);
        EXPECT_FALSE(done->response.succeeded);
        EXPECT_EQ(done->response.status, 0);
        EXPECT_TRUE(done->response.body.empty());
    }
}

TEST_F(CurlHttpTest, ShutdownWithATransferInFlightNeverRunsItsCompletion)
{
    Completion done;
    HttpClient::get().send(HttpRequest{url("/held"), HttpMethod::Post, "", done.handler()});
    // Gives the transfer time to reach the handler, so that the shutdown meets it in flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    auto started = std::chrono::steady_clock::now();
    HttpClient::get().shutdown();
    // The handler holds its reply for up to 5 seconds, so staying under 2 shows that shutdown
    // breaks the transfer off instead of waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    MainQueue::drain();
    EXPECT_EQ(done.calls, 0);
}

// A request the server took but never answered must not be sent a second time behind the game's back.
TEST_F(CurlHttpTest, DroppedPostIsAFailedTransferAndIsNotSentAgain)
{
    TempDir dir;
    gameserver::GameServer gameServer({"127.0.0.1", 0, dir.file("server.db")});
    ASSERT_TRUE(gameServer.start()) << gameServer.lastError();
    Completion first, dropped;
    // A completed request comes first because it can leave curl a connection to reuse, and libcurl
    // may resend by itself when a reused connection closes before any reply.
    HttpClient::get().send(
        HttpRequest{gameServer.baseUrl() + "/users/getGift", HttpMethod::Post, "gift_to=A", first.handler()});
    ASSERT_TRUE(runUntilDone(first));
    gameServer.setFault("/users/deleteGift", gameserver::Fault::drop());
    HttpClient::get().send(
        HttpRequest{gameServer.baseUrl() + "/users/deleteGift", HttpMethod::Post, "id=1", dropped.handler()});

    ASSERT_TRUE(runUntilDone(dropped));
    EXPECT_FALSE(dropped.response.succeeded);
    size_t deletes = 0;
    // The comparison adds 1 for each matching request, so a silent second attempt would make the
    // sum 2.
    for (const auto& request : gameServer.requests()) deletes += request.path == "/users/deleteGift";
    EXPECT_EQ(deletes, 1u);
}

// The fast host waits on this so that a reply always lands in the frame after its request.
TEST_F(CurlHttpTest, WaitUntilIdleReturnsOnceTheCompletionIsQueued)
{
    Completion done, held;
    HttpClient::get().send(HttpRequest{url("/echo"), HttpMethod::Post, "x=1", done.handler()});
    ASSERT_TRUE(HttpClient::get().waitUntilIdle(std::chrono::seconds(5)));
    // Idle means that the reply is queued, not delivered: the completion runs only in the drain
    // below.
    EXPECT_EQ(MainQueue::pending(), 1u);
    MainQueue::drain();
    EXPECT_EQ(done.calls, 1);

    // This transfer is still open when the test returns. TearDown shuts the client down and clears
    // the queue without draining it, so the completion does not write into held after it is gone.
    HttpClient::get().send(HttpRequest{url("/held"), HttpMethod::Post, "", held.handler()});
    EXPECT_FALSE(HttpClient::get().waitUntilIdle(std::chrono::milliseconds(100)));
}

}  // namespace
