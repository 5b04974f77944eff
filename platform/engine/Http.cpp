/*
 * Sends HTTP requests through a replaceable backend and encodes and decodes form bodies.
 * HttpClient makes a curl backend on the first send() unless one was set. ScriptedHttp transfers
 * nothing: it records each request and keeps it pending until the caller picks it by index for
 * answer(), fail() or drop(). Its callbacks run later, from the main queue.
 */
#include "platform/engine/Http.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "platform/engine/MainQueue.h"

namespace engine {

HttpClient& HttpClient::get() {
    static HttpClient client;
    return client;
}

void HttpClient::send(HttpRequest request) { backend().send(std::move(request)); }

// Passing null makes the next send() create the curl backend again.
void HttpClient::setBackend(std::shared_ptr<HttpBackend> backend) { backend_ = std::move(backend); }

HttpBackend& HttpClient::backend() {
    if (!backend_) backend_ = makeCurlBackend();
    return *backend_;
}

void HttpClient::shutdown() { backend_.reset(); }

// No backend means nothing was sent through one, so this is true at once and creates none.
bool HttpClient::waitUntilIdle(std::chrono::milliseconds limit) { return !backend_ || backend_->waitUntilIdle(limit); }

void ScriptedHttp::send(HttpRequest request) {
    sent_.push_back(request.url);
    // URL and fields are read first, because the request is moved away in the next statement.
    auto fields = decodeFormBody(request.body);
    pending_.push_back(Pending{std::move(request), std::move(fields)});
}

namespace {

// Delivery waits for the next frame, as a real transfer would.
void deliverLater(std::function<void(const HttpResponse&)> onComplete, HttpResponse response) {
    if (!onComplete) return;
    MainQueue::post([onComplete = std::move(onComplete), response = std::move(response)] {
        onComplete(response);
    });
}

}  // namespace

void ScriptedHttp::answer(size_t i, long status, const std::string& body) {
    HttpResponse response;
    response.exists = true;
    response.succeeded = true;
    response.status = status;
    response.body = body;
    // at() throws on a bad index before anything changes. The callback must be moved out before
    // drop() destroys the request.
    auto onComplete = std::move(pending_.at(i).request.onComplete);
    // Later requests move down by one: after index 0 is answered, the former 1 is the new 0.
    drop(i);
    deliverLater(std::move(onComplete), std::move(response));
}

void ScriptedHttp::fail(size_t i, const std::string& error) {
    HttpResponse response;
    response.exists = true;
    response.error = error;
    auto onComplete = std::move(pending_.at(i).request.onComplete);
    drop(i);
    deliverLater(std::move(onComplete), std::move(response));
}

void ScriptedHttp::drop(size_t i) {
    // Callers can reach drop() directly, and erasing past the end would be undefined behaviour.
    if (i >= pending_.size()) throw std::out_of_range("no pending request at that index");
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
}

// Gives the oldest pending request whose URL ends this way, or -1. The index holds only until a
// request is removed.
int ScriptedHttp::find(const std::string& urlSuffix) const {
    for (size_t i = 0; i < pending_.size(); ++i) {
        const std::string& url = pending_[i].request.url;
        // The size test comes first, as the subtraction would wrap around for a URL shorter than
        // the suffix.
        if (url.size() >= urlSuffix.size() &&
            url.compare(url.size() - urlSuffix.size(), urlSuffix.size(), urlSuffix) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// Letters, digits and "-_.*" go as they are; space becomes "+"; every other byte (0 here) "%XX".
constexpr std::array<char, 256> makePlainTable() {
    std::array<char, 256> plain{};
    for (int c = '0'; c <= '9'; ++c) plain[c] = static_cast<char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) plain[c] = static_cast<char>(c);
    for (int c = 'a'; c <= 'z'; ++c) plain[c] = static_cast<char>(c);
    for (char c : {'-', '_', '.', '*'}) plain[static_cast<unsigned char>(c)] = c;
    plain[' '] = '+';
    return plain;
}
constexpr std::array<char, 256> kPlain = makePlainTable();
constexpr char kUpperHex[] = "0123456789ABCDEF";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Appends in two passes: the first counts the escapes so that one resize fits exactly, the second
// writes. "a b&" has one escape, so 4 + 2 = 6 characters: "a+b%26". The value must not point into
// out, since the resize may move its buffer.
void formEncodeInto(std::string& out, std::string_view value) {
    size_t escaped = 0;
    for (unsigned char c : value) escaped += kPlain[c] ? 0 : 1;
    const size_t at = out.size();
    out.resize(at + value.size() + 2 * escaped);
    // Through a pointer of its own: a write through the string's could change the string itself,
    // as far as the compiler knows, and would reload it for every byte.
    char* to = out.data() + at;
    for (unsigned char c : value) {
        if (const char plain = kPlain[c]) {
            *to++ = plain;
        } else {
            to[0] = '%';
            to[1] = kUpperHex[c >> 4];
            to[2] = kUpperHex[c & 0xf];
            to += 3;
        }
    }
}

std::string formEncode(const std::string& value) {
    std::string out;
    formEncodeInto(out, value);
    return out;
}

// A "%" not followed by two hex digits is kept as it is.
std::string formDecode(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A real plus sign arrives as "%2B" and is decoded in the next branch.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 &&
                   hexValue(value[i + 2]) >= 0) {
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            out += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> decodeFormBody(const std::string& body) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        // Skips the gap in "a=1&&b=2", which would otherwise add a field with an empty name.
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            // Splits before decoding, so an encoded "&" or "=" stays part of its text. Only the
            // first "=" divides, and without one the whole pair is the name and the value is
            // empty.
            std::string name = formDecode(pair.substr(0, eq));
            std::string value = eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1));
            // A repeated name keeps its last value.
            fields[name] = value;
        }
        start = end + 1;
    }
    return fields;
}

}  // namespace engine
