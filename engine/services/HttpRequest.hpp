#pragma once
// One download, as the game sees it: poll done() from a timed sequence
// (`co_await WaitUntil([&]{ return req->done(); })`) or pass a callback.
// Every field is written on the main thread by HttpClient::pump(), so reading
// it there needs no locking. Handles are shared: dropping yours is always safe.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/services/DecodedImage.hpp"

namespace eng {

class HttpClient;

class HttpRequest {
public:
    enum class Kind { Text, Image };
    using Callback = std::function<void(const HttpRequest&)>;

    HttpRequest(std::string url, Kind kind, Callback callback);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    Kind kind() const { return kind_; }

    bool done() const { return done_; }
    // Finished with a 2xx status and (for pictures) a decoded image.
    bool ok() const { return done_ && error_.empty(); }
    // Empty while running and on success; otherwise says what went wrong.
    const std::string& error() const { return error_; }
    // HTTP status of the final response, 0 when no response arrived.
    long status() const { return status_; }
    const std::string& body() const { return body_; }
    const DecodedImage& image() const { return image_; }

    // Stops the transfer; the callback will not run and the request finishes
    // with the error "cancelled". Safe from any thread, any number of times.
    void cancel() { cancelRequested_.store(true); }
    bool cancelRequested() const { return cancelRequested_.load(); }

private:
    friend class HttpClient;

    std::string url_;
    Kind kind_;
    Callback callback_;
    std::atomic<bool> cancelRequested_{false};
    bool done_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    DecodedImage image_;
    // Scheduled delivery (HttpClient::scheduleDelivery): when the game may see the
    // result, the order of the request, and when the transfer started in real time.
    double dueAt_ = 0;
    std::uint64_t order_ = 0;
    std::chrono::steady_clock::time_point startedAt_{};
};

}  // namespace eng
