#pragma once
// Downloads text and pictures over http/https with libcurl on one worker
// thread. Results are decoded off the main thread and handed back by pump(),
// which the main thread calls once per frame; callbacks run only there.
//
// Limits (all in HttpOptions): only http and https, also for redirects; at most
// maxRedirects hops, each checked like the first address (loopbackOnly included); connect and total timeouts; the body is cut off (and the
// request fails) once it passes the text or picture limit; a status outside
// 200..299 is an error; pictures larger than maxImageSide on either axis are
// refused from their header, before decoding.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HttpRequest.hpp"

namespace eng {

namespace http_detail {
struct Job;
struct Completion;
}  // namespace http_detail

struct HttpOptions {
    double connectTimeoutSeconds = 15.0;
    double totalTimeoutSeconds = 15.0;
    std::size_t maxTextBytes = 1u << 20;   // JSON and other text
    std::size_t maxImageBytes = 4u << 20;  // encoded picture bytes
    int maxRedirects = 5;
    int maxImageSide = 4096;
    std::string userAgent = "StrikeForce/1.0";
    // Only this machine (127.0.0.1, ::1, localhost) is reached; every other address
    // fails at once. Headless runs use it so their reports never depend on the network.
    bool loopbackOnly = false;
};

class HttpClient {
public:
    using Handle = std::shared_ptr<HttpRequest>;

    explicit HttpClient(HttpOptions options = {});
    // Stops the worker and joins it. Unfinished handles become done with an
    // error; their callbacks are not run (their owners may be gone too).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    Handle fetchText(const std::string& url, HttpRequest::Callback callback = {});
    Handle fetchImage(const std::string& url, HttpRequest::Callback callback = {});

    // Main thread: completes finished requests and runs their callbacks.
    // Returns how many requests finished.
    std::size_t pump();

    // Applies to requests started afterwards.
    void setOptions(const HttpOptions& options);
    HttpOptions options() const;

    // Requests handed to the worker and not yet delivered by pump().
    std::size_t unfinished() const;

    // Repeatable runs: each request's result is handed over by the first pump() at or
    // after its start time plus `latency` on `clock` (game seconds), never earlier, and
    // in the order the requests were made. A pump() that finds a request due but not
    // finished waits for it in real time, at most the request's own timeout. Main
    // thread only. An empty clock goes back to delivering results as they arrive.
    using DeliveryClock = std::function<double()>;
    void scheduleDelivery(DeliveryClock clock, double latency);

    // Cancels everything in flight and joins the worker. Their handles finish
    // with an error on the next pump(), which also runs their callbacks;
    // later fetches fail at once.
    void shutdown();

    // Checks an address the way fetch does; empty when it may be fetched.
    static std::string checkAddress(const std::string& url);
    // The address's host in lower case, or "" when it has none.
    static std::string hostOf(const std::string& url);

private:
    using Job = http_detail::Job;
    using Completion = http_detail::Completion;

    Handle start(const std::string& url, HttpRequest::Kind kind, HttpRequest::Callback callback);
    void finishNow(const Handle& req, std::string error);
    void ensureWorker();
    void run();
    void deliver(std::vector<Completion>& batch, bool runCallbacks);
    std::vector<Completion> takeDue();

    mutable std::mutex mutex_;
    HttpOptions options_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<Completion> completed_;
    std::condition_variable completedChanged_;
    // Scheduled delivery; main thread only.
    DeliveryClock deliveryClock_;
    double deliveryLatency_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Handle> scheduled_;  // started under the schedule, not yet delivered
    std::size_t unfinished_ = 0;
    bool stopping_ = false;
    void* multi_ = nullptr;  // CURLM*, kept opaque so the header needs no curl
    std::thread worker_;
};

}  // namespace eng
