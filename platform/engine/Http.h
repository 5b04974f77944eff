#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpResponse {
    bool exists = false;     // a response object was delivered
    bool succeeded = false;  // the transfer completed
    long status = 0;         // HTTP status, 0 when the transfer failed
    std::string body;
    std::string error;       // transfer error text, for the log
};

enum class HttpMethod { Get, Post };

struct HttpRequest {
    std::string url;
    HttpMethod method = HttpMethod::Post;
    std::string body;
    std::function<void(const HttpResponse&)> onComplete;  // runs on the main thread
};

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    virtual void send(HttpRequest request) = 0;
    // Blocks until every request sent so far has its completion on the main-thread queue, or the
    // limit has passed; false on the limit.
    virtual bool waitUntilIdle(std::chrono::milliseconds) { return true; }
};

class HttpClient {
public:
    static HttpClient& get();
    void send(HttpRequest request);
    void setBackend(std::shared_ptr<HttpBackend> backend);
    HttpBackend& backend();
    // The real back end: libcurl on a worker thread.
    static std::shared_ptr<HttpBackend> makeCurlBackend();
    // Stops the back end (the curl worker is joined); completions not yet delivered never run.
    void shutdown();
    // See HttpBackend::waitUntilIdle; true at once while no back end has been made.
    bool waitUntilIdle(std::chrono::milliseconds limit);

private:
    std::shared_ptr<HttpBackend> backend_;
};

// Test back end: requests wait until the test answers them; delivery happens on the next frame.
class ScriptedHttp : public HttpBackend {
public:
    struct Pending {
        HttpRequest request;
        std::map<std::string, std::string> fields;  // decoded form body
    };
    void send(HttpRequest request) override;
    size_t pendingCount() const { return pending_.size(); }
    const Pending& pending(size_t i = 0) const { return pending_.at(i); }
    // Answers (and removes) pending request i.
    void answer(size_t i, long status, const std::string& body);
    void fail(size_t i, const std::string& error = "connection refused");
    // Drops the request: its completion never runs.
    void drop(size_t i);
    std::vector<std::string> sentUrls() const { return sent_; }
    // Index of the oldest pending request whose URL ends with the suffix, or -1.
    int find(const std::string& urlSuffix) const;

private:
    std::vector<Pending> pending_;
    std::vector<std::string> sent_;
};

// Form encoding: letters, digits and "-_.*" as they are, space as "+", every other byte as %XX.
std::string formEncode(const std::string& value);
// The same, appended to `out`.
void formEncodeInto(std::string& out, std::string_view value);
std::string formDecode(const std::string& value);
std::map<std::string, std::string> decodeFormBody(const std::string& body);

}  // namespace engine
