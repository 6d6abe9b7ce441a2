/*
 * Downloads text and pictures on one worker thread and hands the results over in pump(). start()
 * checks the address and queues a Job; run() drives the transfers through one curl multi handle,
 * follows redirects itself and turns each ending into a Completion; deliver() moves that into the
 * request and runs its callback on the thread that called pump(). The two sides meet in incoming_,
 * completed_ and stopping_, guarded by mutex_. With a delivery clock set, results are held until
 * their due time and handed over in request order.
 */
#include "engine/services/HttpClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/services/ImageDecoder.hpp"

namespace eng {

namespace http_detail {

// One transfer's state. curl keeps raw pointers to the Job and to its errbuf while the easy handle
// lives, so a Job must stay at one address: lists pass its unique_ptr around and never the Job
// itself.
struct Job {
    using Handle = std::shared_ptr<HttpRequest>;
    Handle req;
    // A copy taken in start(), so a later setOptions() does not change a download that is already
    // queued or running.
    HttpOptions options;
    std::size_t limit = 0;
    CURL* easy = nullptr;
    std::string body;
    // Set by onWrite() before it aborts, because curl reports that only as a write error and
    // transferError() needs the real cause.
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};
    std::string noProxy;
    // Redirects are followed here, hop by hop, so every address passes the same checks.
    std::string currentUrl;
    int hops = 0;
    // One end time for the whole chain of redirects; nextHop() gives each new transfer only the
    // time that is left.
    std::chrono::steady_clock::time_point deadline;
};

// The outcome as it waits for delivery; an empty error means success. The worker fills this and
// leaves the request's own result fields to deliver().
struct Completion {
    std::shared_ptr<HttpRequest> req;
    long status = 0;
    std::string body;
    DecodedImage image;
    std::string error;
};

}  // namespace http_detail

namespace {

using http_detail::Completion;
using http_detail::Job;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string describeBytes(std::size_t n) { return std::to_string(n) + " bytes"; }

// curl ends the transfer when the returned count differs from the one it offered, so returning 0
// is the way to abort.
std::size_t onWrite(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const std::size_t len = size * count;
    if (job->req->cancelRequested()) return 0;
    // The limit itself is allowed: with a limit of 100 and 90 bytes held, a block of 10 is kept
    // and a block of 11 aborts.
    if (job->body.size() + len > job->limit) {
        job->tooLarge = true;
        return 0;  // aborts the transfer right away instead of buffering the rest
    }
    job->body.append(data, len);
    return len;
}

// A non-zero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which transferError() reports
// as a cancel.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* job = static_cast<Job*>(user);
    return job->req->cancelRequested() ? 1 : 0;
}

// Loopback must never go through a proxy (the tests' servers live there).
std::string noProxyList() {
    std::string list;
    if (const char* v = std::getenv("no_proxy"); v && *v) list = v;
    else if (const char* V = std::getenv("NO_PROXY"); V && *V) list = V;
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.1,::1";
}

// Rounds to the nearest millisecond but never below 1, because curl takes a total timeout of 0 as
// no limit. 2.5 gives 2500; 0.0004 rounds to 0 and is raised to 1. The negated test also catches
// NaN.
long millis(double seconds) {
    if (!(seconds > 0)) return 1;
    return std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5));
}

// Expects a lower-case host as hostOf() returns it; curl keeps the brackets around an IPv6 host.
// The match is by exact text, so other spellings of a loopback address do not count.
bool isLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

// Other 3xx answers, such as 304, are not followed and end as an HTTP status error in run().
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Returns the host in lower case without the port, or an empty string when the address cannot be
// parsed. The empty string fails isLoopbackHost(), so such an address is refused in a
// loopback-only run.
std::string HttpClient::hostOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    std::string out;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        host)
        out = lower(host);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

// Returns the reason for refusing the address, or an empty string when it may be used. Both
// start() and nextHop() rely on it, so a rule added here covers redirects too.
std::string HttpClient::checkAddress(const std::string& url) {
    if (url.empty()) return "empty address";
    // The scheme is checked by hand first, so that the reason is the scheme
    // rather than whatever curl makes of an address it does not support.
    const auto colon = url.find(':');
    bool schemeChars = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (std::size_t i = 0; schemeChars && i < colon; ++i) {
        const char c = url[i];
        schemeChars = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    // "//host/x" has no colon and stops here, while "localhost:8080/x" passes with the scheme
    // "localhost" and is refused by the next test.
    if (!schemeChars) return "address '" + url + "' has no scheme: only http and https are allowed";
    const std::string scheme = lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return "unsupported address '" + url + "': only http and https are allowed";
    // curl reads "http:///x" as host "x"; a missing authority is refused here.
    if (url.compare(colon, 3, "://") != 0 || colon + 3 >= url.size() || url[colon + 3] == '/' ||
        url[colon + 3] == '?' || url[colon + 3] == '#')
        return "address '" + url + "' has no host";

    // curl's own parser has the last word and catches what the tests above do not look at, such as
    // a malformed port.
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string error;
    char* host = nullptr;
    const CURLUcode rc = curl_url_set(u, CURLUPART_URL, url.c_str(), 0);
    if (rc == CURLUE_NO_HOST) {
        error = "address '" + url + "' has no host";
    } else if (rc != CURLUE_OK) {
        error = std::string("invalid address '") + url + "' (" + curl_url_strerror(rc) + ")";
    } else {
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        if (!host || !*host) error = "address '" + url + "' has no host";
    }
    curl_free(host);
    curl_url_cleanup(u);
    return error;
}

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) { initCurlOnce(); }

// The worker must be joined first, since it uses multi_ and completed_. Results nobody pumped are
// still stored and marked done, so handles kept by callers do not look pending, but their
// callbacks are not run.
HttpClient::~HttpClient() {
    shutdown();
    std::vector<Completion> rest;
    {
        std::lock_guard lock(mutex_);
        rest.swap(completed_);
    }
    deliver(rest, false);
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient::Handle HttpClient::fetchText(const std::string& url, HttpRequest::Callback callback) {
    return start(url, HttpRequest::Kind::Text, std::move(callback));
}

HttpClient::Handle HttpClient::fetchImage(const std::string& url, HttpRequest::Callback callback) {
    return start(url, HttpRequest::Kind::Image, std::move(callback));
}

// Takes mutex_ itself, so the caller must not hold it. The count goes up here because deliver()
// takes one off for each completion, refused requests included.
void HttpClient::finishNow(const Handle& req, std::string error) {
    std::lock_guard lock(mutex_);
    Completion c;
    c.req = req;
    c.error = std::move(error);
    completed_.push_back(std::move(c));
    ++unfinished_;
    completedChanged_.notify_all();
}

HttpClient::Handle HttpClient::start(const std::string& url, HttpRequest::Kind kind, HttpRequest::Callback callback) {
    auto req = std::make_shared<HttpRequest>(url, kind, std::move(callback));
    req->order_ = nextOrder_++;
    req->startedAt_ = std::chrono::steady_clock::now();
    // The due time is fixed at the request and not at the download's end: at clock time 10 with a
    // latency of 0.5 the result is due at 10.5. Refused addresses are scheduled as well, as this
    // comes before the checks.
    if (deliveryClock_) {
        req->dueAt_ = deliveryClock_() + deliveryLatency_;
        scheduled_.push_back(req);
    }
    // Even a refused address completes through pump(), so callers see one order.
    if (auto why = checkAddress(url); !why.empty()) {
        finishNow(req, why);
        return req;
    }
    if (options().loopbackOnly) {
        if (!isLoopbackHost(hostOf(url))) {
            finishNow(req, "download of " + url + " skipped: this run reaches only this machine");
            return req;
        }
    }
    // stopping_ is tested and the job queued under one lock, so shutdown() either makes this
    // request be refused or finds its job in incoming_.
    std::unique_lock lock(mutex_);
    if (stopping_) {
        lock.unlock();
        finishNow(req, "download of " + url + " refused: the download service is shut down");
        return req;
    }
    auto job = std::make_unique<Job>();
    job->req = req;
    job->options = options_;
    job->limit = kind == HttpRequest::Kind::Image ? options_.maxImageBytes : options_.maxTextBytes;
    incoming_.push_back(std::move(job));
    ++unfinished_;
    lock.unlock();
    // Called with the lock released, because it locks mutex_ too, and before the wakeup, because
    // it creates multi_.
    ensureWorker();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return req;
}

// Starts the thread at the first accepted download and does nothing while it exists or after
// shutdown. multi_ has to be set before the thread starts, as run() reads it at once.
void HttpClient::ensureWorker() {
    std::lock_guard lock(mutex_);
    if (worker_.joinable() || stopping_) return;
    if (!multi_) multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

void HttpClient::setOptions(const HttpOptions& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

HttpOptions HttpClient::options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

// Counts requests until they are delivered, so a finished download still waiting for pump() is
// included.
std::size_t HttpClient::unfinished() const {
    std::lock_guard lock(mutex_);
    return unfinished_;
}

void HttpClient::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Lets shutdown() be called again, as the destructor does after an explicit call.
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
    }
    // Without the wakeup an idle worker could sleep up to a second in curl_multi_poll() before it
    // sees the flag.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // Joined without holding mutex_: the worker needs it to read stopping_ and to queue its
    // cancelled completions.
    if (worker_.joinable()) worker_.join();
    // Jobs that never reached the worker.
    std::vector<std::unique_ptr<Job>> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(incoming_);
        for (auto& j : left) {
            Completion c;
            c.req = j->req;
            c.error = "download of " + j->req->url() + " cancelled: the download service shut down";
            completed_.push_back(std::move(c));
        }
        completedChanged_.notify_all();
    }
}

// A negative latency counts as 0. An empty clock goes back to handing results over as they come in
// and forgets the waiting list.
void HttpClient::scheduleDelivery(DeliveryClock clock, double latency) {
    deliveryClock_ = std::move(clock);
    deliveryLatency_ = deliveryClock_ ? std::max(0.0, latency) : 0.0;
    if (!deliveryClock_) scheduled_.clear();
}

std::size_t HttpClient::pump() {
    std::vector<Completion> batch;
    if (deliveryClock_) {
        batch = takeDue();
    } else {
        // The lock covers only the swap, so deliver() runs without it and callbacks may start new
        // downloads. Those are not in this batch and wait for a later pump().
        std::lock_guard lock(mutex_);
        batch.swap(completed_);
    }
    deliver(batch, true);
    return batch.size();
}

// The completions whose time has come, in request order. A request that is due but
// still running is waited for, until its own timeout (plus a margin for the worker)
// has passed since it started; after that it is left for a later pump.
std::vector<Completion> HttpClient::takeDue() {
    const double now = deliveryClock_();
    std::unique_lock lock(mutex_);
    const HttpOptions o = options_;
    // With limits of 5 and 20 seconds the wait ends 26 seconds after the request started.
    const auto budget = std::chrono::milliseconds(millis(o.connectTimeoutSeconds + o.totalTimeoutSeconds + 1.0));
    auto hasCompletion = [&](const HttpRequest* r) {
        for (auto& c : completed_)
            if (c.req.get() == r) return true;
        return false;
    };
    for (auto& req : scheduled_) {
        if (req->dueAt_ > now || hasCompletion(req.get())) continue;
        const auto until = req->startedAt_ + budget;
        // Waiting releases mutex_, which lets the worker add the completion. If the time is
        // already past, the condition is tested once and the call returns at once.
        if (!completedChanged_.wait_until(lock, until, [&] { return hasCompletion(req.get()) || stopping_; })) {
            // Said once; its result is handed over whenever it comes.
            Log::write("download of " + req->url() + " is still running after its timeout");
            // Time 0 makes the late result due as soon as it arrives, and the null entry is erased
            // below so that later pumps do not wait for this request again.
            req->dueAt_ = 0;
            req = nullptr;
        }
    }
    scheduled_.erase(std::remove(scheduled_.begin(), scheduled_.end(), nullptr), scheduled_.end());
    std::vector<Completion> due, later;
    // Requests started before the schedule was set are due at once (time 0).
    for (auto& c : completed_) (c.req->dueAt_ > now ? later : due).push_back(std::move(c));
    // Put back under the same lock that guarded the split, so a completion the worker adds
    // meanwhile cannot be overwritten.
    completed_ = std::move(later);
    lock.unlock();
    // completed_ is in the order downloads ended. If request 2 ended before request 1 and both are
    // due, this puts 1 first again.
    std::stable_sort(due.begin(), due.end(),
                     [](const Completion& a, const Completion& b) { return a.req->order_ < b.req->order_; });
    // A request whose result leaves now must leave this list too, or the next pump would wait for
    // a completion that does not come twice.
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [&](const Handle& h) {
                                        return std::any_of(due.begin(), due.end(),
                                                           [&](const Completion& c) { return c.req == h; });
                                    }),
                     scheduled_.end());
    return due;
}

void HttpClient::deliver(std::vector<Completion>& batch, bool runCallbacks) {
    for (auto& c : batch) {
        HttpRequest& r = *c.req;
        // A cancel may come after the worker finished, so a good result is thrown away here. An
        // error that already says "cancelled" is kept, since it may name the shutdown as the
        // cause.
        if (r.cancelRequested() && c.error.find("cancelled") == std::string::npos) {
            c.error = "download of " + r.url_ + " cancelled";
            c.body.clear();
            c.image = DecodedImage{};
        }
        r.status_ = c.status;
        r.error_ = std::move(c.error);
        r.body_ = std::move(c.body);
        r.image_ = std::move(c.image);
        r.done_ = true;
        {
            // Locked only for the count: the callback below may call start(), which takes mutex_.
            std::lock_guard lock(mutex_);
            if (unfinished_ > 0) --unfinished_;
        }
        // Moved out so that it runs at most once, and so that a callback that captured its own
        // handle does not keep the request alive for good.
        auto callback = std::move(r.callback_);
        r.callback_ = nullptr;
        if (!runCallbacks || !callback || r.cancelRequested()) continue;
        // An exception stops here, so the rest of the batch is still delivered.
        try {
            callback(r);
        } catch (const std::exception& e) {
            Log::write("download callback for " + r.url_ + " failed: " + e.what());
        } catch (...) {
            Log::write("download callback for " + r.url_ + " failed with an unknown exception");
        }
    }
}

namespace {

std::string transferError(const Job& job, CURLcode code) {
    const std::string& url = job.req->url();
    // errbuf usually says more than the general text for the code, but curl may leave it empty.
    const std::string detail = job.errbuf[0] ? std::string(job.errbuf) : std::string(curl_easy_strerror(code));
    switch (code) {
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            // A write error also follows when onWrite() refuses data for a cancelled request; that
            // case leaves the switch and is caught by the cancel test below.
            if (job.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
                return "download of " + url + " failed: the response is larger than the " + describeBytes(job.limit) +
                       " limit";
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            return "download of " + url + " failed: more than " + std::to_string(job.options.maxRedirects) +
                   " redirects";
        case CURLE_OPERATION_TIMEDOUT:
            return "download of " + url + " failed: timed out (" + detail + ")";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "download of " + url + " failed: redirected to an address that is not http or https (" + detail +
                   ")";
        case CURLE_ABORTED_BY_CALLBACK:
            if (job.req->cancelRequested()) return "download of " + url + " cancelled";
            break;
        default:
            break;
    }
    if (job.req->cancelRequested()) return "download of " + url + " cancelled";
    return "download of " + url + " failed: " + detail;
}

// After a redirect answer: checks the next address against the same rules as the
// first one (http or https, a host, this machine only when asked) and the hop
// limit, then starts the transfer again there. Returns why not, or "" when it goes on.
std::string nextHop(CURLM* multi, Job& job, long status) {
    const std::string& url = job.req->url();
    char* location = nullptr;
    // As curl is not following redirects itself, it gives the full address it would go to next,
    // with a relative Location already resolved.
    curl_easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
    if (!location || !*location) return "HTTP status " + std::to_string(status) + " for " + url + " (a redirect to nowhere)";
    // Copied because the text belongs to the easy handle, which is about to be reused.
    const std::string next = location;
    // With a maximum of 3, the third redirect is followed and the fourth fails; with 0 the first
    // one fails.
    if (++job.hops > job.options.maxRedirects)
        return "download of " + url + " failed: more than " + std::to_string(job.options.maxRedirects) + " redirects";
    if (std::string why = HttpClient::checkAddress(next); !why.empty())
        return "download of " + url + " failed: redirected to an address that is not http or https (" + why + ")";
    if (job.options.loopbackOnly && !isLoopbackHost(HttpClient::hostOf(next)))
        return "download of " + url + " skipped: redirected to " + next + ", and this run reaches only this machine";
    // curl's timeout counts from the start of each transfer, so it is cut to the remainder: 4
    // seconds into a limit of 10, the next hop gets 6000 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "download of " + url + " failed: timed out (while following redirects)";
    // A finished handle must be removed and added again before curl will run it a second time.
    curl_multi_remove_handle(multi, job.easy);
    job.currentUrl = next;
    // Drops the redirect answer's own body, which would otherwise stand in front of the final one
    // and count towards the limit.
    job.body.clear();
    job.tooLarge = false;
    job.errbuf[0] = '\0';
    curl_easy_setopt(job.easy, CURLOPT_URL, job.currentUrl.c_str());
    curl_easy_setopt(job.easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(left.count())));
    curl_multi_add_handle(multi, job.easy);
    return {};
}

}  // namespace

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Job>> active;

    auto complete = [this](Job& job, Completion c) {
        c.req = job.req;
        std::lock_guard lock(mutex_);
        completed_.push_back(std::move(c));
        completedChanged_.notify_all();
    };
    // The handle has to leave the multi handle before it is cleaned up.
    auto drop = [&](std::unique_ptr<Job>& job) {
        if (job->easy) {
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
            job->easy = nullptr;
        }
    };

    // Each round takes in new jobs, obeys a stop, removes cancelled transfers, lets curl work,
    // collects what finished and then sleeps until something happens.
    for (;;) {
        std::vector<std::unique_ptr<Job>> incoming;
        bool stop = false;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(incoming_);
            stop = stopping_;
        }
        for (auto& job : incoming) {
            CURL* e = curl_easy_init();
            if (!e) {
                Completion c;
                c.error = "download of " + job->req->url() + " failed: out of memory";
                complete(*job, std::move(c));
                continue;
            }
            job->easy = e;
            job->noProxy = noProxyList();
            const auto& o = job->options;
            job->currentUrl = job->req->url();
            // The total time starts when the worker takes the job, not when it was requested.
            job->deadline = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(millis(o.totalTimeoutSeconds));
            curl_easy_setopt(e, CURLOPT_URL, job->currentUrl.c_str());
            // Leads from a finished easy handle back to its Job in the message loop below.
            curl_easy_setopt(e, CURLOPT_PRIVATE, job.get());
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job->errbuf);
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            // Off, so that a redirect comes back as a finished transfer and goes through the
            // checks in nextHop().
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, millis(o.connectTimeoutSeconds));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, millis(o.totalTimeoutSeconds));
            // Refuses early when the server announces too large a size; onWrite() counts the bytes
            // that really arrive.
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->limit));
            // Keeps curl from using signals for timeouts, which do not mix with threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_USERAGENT, o.userAgent.c_str());
            curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
            curl_easy_setopt(e, CURLOPT_NOPROXY, job->noProxy.c_str());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, job.get());
            // curl calls the progress function only when this is switched off.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, job.get());
            curl_multi_add_handle(multi, e);
            active.push_back(std::move(job));
        }

        // Tested after the new jobs were added, so those taken in this round are reported as
        // cancelled too.
        if (stop) {
            for (auto& job : active) {
                drop(job);
                Completion c;
                c.error = "download of " + job->req->url() + " cancelled: the download service shut down";
                complete(*job, std::move(c));
            }
            active.clear();
            break;
        }

        // Cancelled requests that are waiting on a silent server.
        for (auto it = active.begin(); it != active.end();) {
            if ((*it)->req->cancelRequested()) {
                drop(*it);
                Completion c;
                c.error = "download of " + (*it)->req->url() + " cancelled";
                complete(**it, std::move(c));
                it = active.erase(it);
            } else {
                ++it;
            }
        }

        int running = 0;
        // Does not block: it moves each transfer on as far as it can go now.
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Job* raw = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
            auto it = std::find_if(active.begin(), active.end(), [&](auto& j) { return j.get() == raw; });
            if (it == active.end()) continue;
            Job& job = **it;
            Completion c;
            const CURLcode code = msg->data.result;
            // Stays 0 when the transfer failed before any answer came.
            curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &c.status);
            // Tested before the range check below, which would turn every redirect into an error.
            // A refused hop keeps its 3xx status beside the error text.
            if (code == CURLE_OK && isRedirect(c.status)) {
                std::string why = nextHop(multi, job, c.status);
                if (why.empty()) continue;  // the same transfer goes on at the next address
                c.error = std::move(why);
            } else if (code != CURLE_OK) {
                c.error = transferError(job, code);
            } else if (c.status < 200 || c.status > 299) {
                c.error = "HTTP status " + std::to_string(c.status) + " for " + job.req->url();
            } else if (job.req->kind() == HttpRequest::Kind::Image) {
                std::string why;
                // Decoded on the worker, so pump() does not pay for it. The raw bytes are not
                // passed on for a picture.
                if (!ImageDecoder::decode(job.body, c.image, why, job.options.maxImageSide))
                    c.error = "picture from " + job.req->url() + " refused: " + why;
            } else {
                c.body = std::move(job.body);
            }
            drop(*it);
            complete(job, std::move(c));
            // Must come last, because it destroys the Job that the two calls above still use.
            active.erase(it);
        }
        // Wakes early for new work or shutdown; the timeout bounds how late a
        // cancel of a silent transfer is noticed.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }
}

}  // namespace eng
