#include <curl/curl.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Http.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainQueue.h"
#include "platform/engine/Settings.h"

namespace engine {

namespace {

struct Transfer {
    HttpRequest request;
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    std::string received;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

size_t appendReceived(char* data, size_t size, size_t count, void* transfer) {
    static_cast<Transfer*>(transfer)->received.append(data, size * count);
    return size * count;
}

// Runs on the worker; the log line and the completion both wait for the main thread.
void deliver(Transfer& transfer, HttpResponse response) {
    MainQueue::post([url = std::move(transfer.request.url), onComplete = std::move(transfer.request.onComplete),
                     response = std::move(response)] {
        if (!response.succeeded) log("HTTP request to %s failed: %s", url.c_str(), response.error.c_str());
        if (onComplete) onComplete(response);
    });
}

HttpResponse failedResponse(const std::string& error) {
    HttpResponse response;
    response.exists = true;
    response.error = error;
    return response;
}

// libcurl multi on one worker thread. The main thread only queues requests; the worker owns every
// easy handle and posts each completion to the main-thread queue.
class CurlBackend : public HttpBackend {
public:
    CurlBackend() : multi_(curl_multi_init()), worker_([this] { run(); }) {}

    ~CurlBackend() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        curl_multi_wakeup(multi_);
        worker_.join();
        curl_multi_cleanup(multi_);
    }

    void send(HttpRequest request) override {
        auto transfer = std::make_unique<Transfer>();
        transfer->request = std::move(request);
        // Settings are main-thread data, so they are read here rather than on the worker.
        transfer->connectTimeoutMs = Settings::get().httpConnectTimeoutMs;
        transfer->totalTimeoutMs = Settings::get().httpTotalTimeoutMs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queued_.push_back(std::move(transfer));
            ++unfinished_;
        }
        curl_multi_wakeup(multi_);
    }

    bool waitUntilIdle(std::chrono::milliseconds limit) override {
        std::unique_lock<std::mutex> lock(mutex_);
        return idle_.wait_for(lock, limit, [this] { return unfinished_ == 0; });
    }

private:
    void run() {
        while (takeQueued()) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            finishDone();
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, transfer] : active_) curl_multi_remove_handle(multi_, easy);
        active_.clear();
    }

    // Starts what the main thread queued; false once the back end is shutting down.
    bool takeQueued() {
        std::vector<std::unique_ptr<Transfer>> starting;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return false;
            starting.swap(queued_);
        }
        for (auto& transfer : starting) start(std::move(transfer));
        return true;
    }

    void start(std::unique_ptr<Transfer> transfer) {
        CURL* easy = curl_easy_init();
        if (!easy) {
            finish(*transfer, failedResponse("cannot create a transfer"));
            return;
        }
        transfer->easy = easy;
        configure(*transfer);
        curl_multi_add_handle(multi_, easy);
        active_[easy] = std::move(transfer);
    }

    static void configure(Transfer& transfer) {
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
        // URLs may come from outside (a profile picture): never let them reach files or other schemes.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.totalTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendReceived);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
        if (transfer.request.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer.request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.request.body.data());
            // Big bodies (photos) would otherwise wait for a "100 Continue" first.
            transfer.headers = curl_slist_append(nullptr, "Expect:");
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
            // On a reused connection that dies, curl silently sends the request again; a gift sent
            // or consumed twice is worse than a reply reported as failed.
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
    }

    void finishDone() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi_, easy);
            auto found = active_.find(easy);
            if (found == active_.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(found->second);
            active_.erase(found);
            finish(*transfer, responseOf(*transfer, result));
        }
    }

    void finish(Transfer& transfer, HttpResponse response) {
        deliver(transfer, std::move(response));
        std::lock_guard<std::mutex> lock(mutex_);
        --unfinished_;
        idle_.notify_all();
    }

    static HttpResponse responseOf(Transfer& transfer, CURLcode result) {
        if (result != CURLE_OK)
            return failedResponse(transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(result));
        HttpResponse response;
        response.exists = true;
        response.succeeded = true;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
        response.body = std::move(transfer.received);
        return response;
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<std::unique_ptr<Transfer>> queued_;
    size_t unfinished_ = 0;  // sent, completion not yet posted
    bool stopping_ = false;
    CURLM* multi_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
    std::thread worker_;
};

void stopHttpAtExit() { HttpClient::get().shutdown(); }

}  // namespace

std::shared_ptr<HttpBackend> HttpClient::makeCurlBackend() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // The worker posts to the main-thread queue, so it must stop before the queue goes away at exit:
        // touching the queue first makes it outlive the hook registered after it.
        MainQueue::pending();
        HttpClient::get();
        std::atexit(stopHttpAtExit);
    });
    return std::make_shared<CurlBackend>();
}

}  // namespace engine
