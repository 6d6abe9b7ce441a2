/*
 * Runs HttpClient against real servers on loopback addresses, and ImageDecoder against pictures
 * encoded in memory. The test server gives each path a fixed behaviour, such as a short reply, an
 * endless redirect or an oversized body, and the tests fetch those paths and check the outcome. A
 * fetch returns a handle at once; the handle turns done when the calling thread pumps the client,
 * so tests pump before they look at status, body, image or error. Shutdown and destruction end
 * requests early, and differ in whether the callback still runs.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "ServicesTestSupport.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/HttpClient.hpp"
#include "engine/services/ImageDecoder.hpp"
#include "engine/services/JsonRecords.hpp"

using namespace eng;

namespace {

// Builds an opaque RGBA picture whose red value is the pixel index cut to a byte. A 3x2 picture
// gets reds 0 to 5; beyond 256 pixels the values start again at 0, so red identifies a pixel only
// in small pictures.
std::string makePng(int w, int h) {
    // The cast comes first so that the multiplication is done in size_t rather than int.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(i / 4);  // a different red per pixel, to check the order
        px[i + 1] = 20;
        px[i + 2] = 30;
        px[i + 3] = 255;
    }
    std::string out;
    // The writer passes &out back as ctx, and the callback appends, so output that comes in
    // several pieces is joined in order. The last argument is the row stride: w * 4 bytes, with no
    // padding between rows.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// Builds a picture of one flat colour with three channels, since JPEG has no alpha. The encoding
// is lossy even at quality 95, so a test has to compare the decoded colours with a tolerance.
std::string makeJpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < px.size(); i += 3) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    }
    std::string out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 3, px.data(), 95);
    return out;
}

// A loopback server on an ephemeral port, owned by one test.
class TestServer {
public:
    // Registers the routes, binds, and only then starts the listening thread, so the port is known
    // and the handlers are in place before a request can arrive. Handlers run on the server's
    // threads, not on the test's.
    TestServer() {
        svr_.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello feed", "text/plain"); });
        svr_.Get("/feed.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"name":"One","status":"True"},{"name":"Two","status":"true"}])", "application/json");
        });
        svr_.Get("/broken.json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"([{"name":"One",)", "application/json");
        });
        svr_.Get("/image.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(makePng(3, 2), "image/png"); });
        svr_.Get("/wide.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(makePng(4097, 1), "image/png"); });
        svr_.Get("/tall.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(makePng(1, 4097), "image/png"); });
        svr_.Get("/bad.png", [](const httplib::Request&, httplib::Response& res) { res.set_content("this is no picture", "image/png"); });
        // Half of the encoded bytes keep the PNG signature and header but lose pixel data. The
        // picture is therefore recognised as a PNG and fails later, in decoding, unlike /bad.png,
        // which fails on its first bytes.
        svr_.Get("/truncated.png", [](const httplib::Request&, httplib::Response& res) {
            std::string png = makePng(64, 64);
            res.set_content(png.substr(0, png.size() / 2), "image/png");
        });
        svr_.Get("/server-error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Holds the reply back for up to 200 * 10 ms, about 2 seconds. Checking stopping_ on each
        // turn lets the destructor end the wait within about one sleep.
        svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 200 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        // n bytes with a Content-Length header...
        svr_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // ...and without one, so the limit must cut in while receiving.
        svr_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The provider runs after this handler has returned, so it keeps its own share of the
            // total instead of a reference to a local.
            auto total = std::make_shared<std::size_t>(std::stoul(req.matches[1]));
            res.set_chunked_content_provider("text/plain", [total](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= *total) {
                    sink.done();
                    return true;
                }
                // Sends at most 64 KiB a call and the remainder last: for 3000000 bytes that is 45
                // full chunks (2949120 bytes) and one of 50880. The next call finds offset at the
                // total and ends the stream.
                std::string chunk(std::min<std::size_t>(64 * 1024, *total - offset), 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        svr_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Counts down one redirect at a time, so /hop/n costs n redirects before "arrived". /hop/5
        // uses up exactly the five that are allowed, and /hop/6 needs one too many.
        svr_.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int n = std::stoi(req.matches[1]);
            if (n == 0) res.set_content("arrived", "text/plain");
            else res.set_redirect("/hop/" + std::to_string(n - 1));
        });
        svr_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/file"); });
        svr_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        // A redirect status without a Location header leaves nothing to follow, so the client is
        // expected to report the 302 itself.
        svr_.Get("/to-nowhere", [](const httplib::Request&, httplib::Response& res) { res.status = 302; });
        // Somewhere else, given by the test (e.g. a host the loopback rule refuses).
        svr_.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_redirect(elsewhere_);
        });

        // One request per connection: idle keep-alive connections would
        // otherwise tie up the server's few threads while tests wait.
        svr_.set_keep_alive_max_count(1);
        // The system picks a free port, which lets tests run side by side without agreeing on a
        // number.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // Waits until the server reports that it is running, so that a test's first fetch, or a
        // very early stop(), does not race with the start of the thread.
        svc_test::waitFor([this] { return svr_.is_running(); });
    }
    // The flag goes up first so a handler still inside /slow can leave its loop, then the server
    // stops, then the thread is joined. The join must come before the members are destroyed: the
    // thread uses svr_, and destroying a joinable std::thread terminates the program.
    ~TestServer() {
        stopping_ = true;
        svr_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    // Call this before fetching /elsewhere. The lock is needed because the handler reads the
    // string on a server thread.
    void redirectElsewhereTo(const std::string& url) {
        std::lock_guard lock(mutex_);
        elsewhere_ = url;
    }

private:
    std::mutex mutex_;
    std::string elsewhere_;
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the destructor writes it while /slow may be reading it on another thread.
    std::atomic<bool> stopping_{false};
};

// Short limits keep a stuck request from stalling the run. The total of 3 seconds is below the 5
// seconds that finish() waits by default, so the client's own timeout shows up before the test
// gives up.
HttpOptions quickOptions() {
    HttpOptions o;
    o.connectTimeoutSeconds = 2;
    o.totalTimeoutSeconds = 3;
    return o;
}

// Members are destroyed in reverse order, so the client goes away while the server is still up.
// Keep server declared before client.
struct HttpFixture : ::testing::Test {
    TestServer server;
    HttpClient client{quickOptions()};

    // Pumps the client while waiting, because completion is delivered through pump(); waiting on
    // done() alone would run into the time limit. Returns false when the request is not done in
    // time, so callers assert on it.
    bool finish(const HttpClient::Handle& h, double seconds = 5) {
        return svc_test::waitFor([&] { return h->done(); }, [&] { client.pump(); }, seconds);
    }
};

TEST_F(HttpFixture, TextArrivesThroughPumpOnTheCallingThread) {
    std::thread::id callbackThread;
    int calls = 0;
    auto h = client.fetchText(server.url("/text"), [&](const HttpRequest& r) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        EXPECT_TRUE(r.done());
        EXPECT_EQ(r.body(), "hello feed");
    });
    EXPECT_FALSE(h->done());  // never completes inside the call
    ASSERT_TRUE(finish(h));
    EXPECT_TRUE(h->ok()) << h->error();
    EXPECT_EQ(h->status(), 200);
    EXPECT_EQ(h->body(), "hello feed");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    // One more pump must not deliver the same completion a second time.
    client.pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.unfinished(), 0u);
}

// A loopback-only client still reaches this machine and fails every other host at
// once, without trying the network (headless runs depend on it for repeatable reports).
TEST_F(HttpFixture, LoopbackOnlyReachesThisMachineAndNothingElse) {
    HttpOptions o = quickOptions();
    o.loopbackOnly = true;
    client.setOptions(o);
    auto local = client.fetchText(server.url("/text"));
    auto outside = client.fetchText("https://example.com/feed.json");
    EXPECT_FALSE(outside->done());  // still completes through pump(), like every request
    // A single pump is enough for the refused address, since no network reply is awaited. The
    // local request needs the loop in finish().
    client.pump();
    EXPECT_TRUE(outside->done());
    EXPECT_FALSE(outside->ok());
    EXPECT_NE(outside->error().find("reaches only this machine"), std::string::npos) << outside->error();
    ASSERT_TRUE(finish(local));
    EXPECT_TRUE(local->ok()) << local->error();
    // hostOf drops the scheme, port and path and lowers the case, so differently written addresses
    // compare as the same host.
    EXPECT_EQ(HttpClient::hostOf("https://Example.COM:8080/x"), "example.com");
}

// A loopback server that answers with a redirect elsewhere must not carry a
// loopback-only download off the machine: every hop meets the same rule.
TEST_F(HttpFixture, LoopbackOnlyHoldsForEveryRedirectHop) {
    // The outside address is a second server on 127.0.0.2, which the rule counts as
    // another host, so the test sees whether anything reached it.
    httplib::Server outside;
    // Counted on the outside server's thread and read on the test's, hence atomic.
    std::atomic<int> outsideHits{0};
    outside.Get("/feed.json", [&](const httplib::Request&, httplib::Response& res) {
        ++outsideHits;
        res.set_content("from off the machine", "text/plain");
    });
    outside.set_keep_alive_max_count(1);  // stop() would wait out an idle connection
    const int port = outside.bind_to_any_port("127.0.0.2");
    // Some systems answer only on 127.0.0.1. Leaving here, before the thread is created, means
    // there is nothing to join.
    if (port <= 0) GTEST_SKIP() << "cannot listen on 127.0.0.2 here";
    std::thread t([&] { outside.listen_after_bind(); });
    svc_test::waitFor([&] { return outside.is_running(); });
    const std::string outsideUrl = "http://127.0.0.2:" + std::to_string(port) + "/feed.json";
    server.redirectElsewhereTo(outsideUrl);

    // Without the rule the redirect is followed (the outside server is really there)...
    auto followed = client.fetchText(server.url("/elsewhere"));
    ASSERT_TRUE(finish(followed));
    EXPECT_TRUE(followed->ok()) << followed->error();
    EXPECT_EQ(outsideHits.load(), 1);
    // ...with it, the hop is refused before any connection is made.
    HttpOptions o = quickOptions();
    o.loopbackOnly = true;
    client.setOptions(o);
    auto refused = client.fetchText(server.url("/elsewhere"));
    ASSERT_TRUE(finish(refused));
    EXPECT_FALSE(refused->ok());
    EXPECT_NE(refused->error().find("reaches only this machine"), std::string::npos) << refused->error();
    // The error must name the hop that was refused, not just the address first asked for.
    EXPECT_NE(refused->error().find(outsideUrl), std::string::npos) << refused->error();
    EXPECT_TRUE(refused->body().empty());
    // Still 1, from the fetch without the rule: the refused hop never reached the outside server.
    EXPECT_EQ(outsideHits.load(), 1);
    // Loopback hops are still followed.
    auto hops = client.fetchText(server.url("/hop/3"));
    ASSERT_TRUE(finish(hops));
    EXPECT_EQ(hops->body(), "arrived");
    // stop() makes listen_after_bind() return, and the join then ends the thread before the server
    // and counter it refers to go out of scope.
    outside.stop();
    t.join();
}

TEST_F(HttpFixture, DownloadedJsonFeedsTheRecordReader) {
    struct Mission {
        std::string name, status;
    };
    auto reader = JsonRecords<Mission>().field("name", &Mission::name).field("status", &Mission::status);
    auto good = client.fetchText(server.url("/feed.json"));
    auto broken = client.fetchText(server.url("/broken.json"));
    ASSERT_TRUE(finish(good));
    ASSERT_TRUE(finish(broken));
    std::vector<Mission> missions;
    std::string error;
    ASSERT_TRUE(reader.read(good->body(), missions, error)) << error;
    ASSERT_EQ(missions.size(), 2u);
    // The feed spells the value "True" in one record and "true" in the other; the reader hands the
    // text over as it is written.
    EXPECT_EQ(missions[1].status, "true");
    // A broken body downloads fine and is refused by the reader, with a reason.
    ASSERT_TRUE(broken->ok());
    EXPECT_FALSE(reader.read(broken->body(), missions, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    // The vector still held two missions from the good feed, so this shows that a failed read
    // leaves no old records behind.
    EXPECT_TRUE(missions.empty());
}

TEST_F(HttpFixture, PictureIsDecodedToRgbaTopDown) {
    auto h = client.fetchImage(server.url("/image.png"));
    ASSERT_TRUE(finish(h));
    ASSERT_TRUE(h->ok()) << h->error();
    EXPECT_EQ(h->image().width, 3);
    EXPECT_EQ(h->image().height, 2);
    ASSERT_EQ(h->image().rgba.size(), 3u * 2u * 4u);
    // Red equals the pixel index, which pins the order: pixel 3 is the first of the second row. A
    // picture delivered bottom up would start with red 3 instead of 0.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(h->image().rgba[i * 4], i);
        EXPECT_EQ(h->image().rgba[i * 4 + 3], 255);
    }
}

// One failing fetch and what it must report. A status of 0 means the status is not checked for
// that row.
struct FailureCase {
    const char* path;
    HttpRequest::Kind kind;
    const char* errorPart;
    long status;
};

TEST_F(HttpFixture, FailuresCarryAClearError) {
    // Text is limited to 1048576 bytes and pictures to 4194304. The /bytes rows announce one byte
    // too many in Content-Length, while the /chunked rows announce no size and are cut off during
    // the transfer, after status 200 has arrived. The two picture rows of 4097 pixels exceed the
    // side limit by one, once in width and once in height.
    const FailureCase cases[] = {
        {"/missing", HttpRequest::Kind::Text, "HTTP status 404", 404},
        {"/server-error", HttpRequest::Kind::Text, "HTTP status 500", 500},
        {"/bytes/1048577", HttpRequest::Kind::Text, "larger than the 1048576 bytes limit", 0},
        {"/chunked/3000000", HttpRequest::Kind::Text, "larger than the 1048576 bytes limit", 200},
        {"/bytes/4194305", HttpRequest::Kind::Image, "larger than the 4194304 bytes limit", 0},
        {"/chunked/5000000", HttpRequest::Kind::Image, "larger than the 4194304 bytes limit", 200},
        {"/bad.png", HttpRequest::Kind::Image, "not a PNG or JPEG picture", 200},
        {"/truncated.png", HttpRequest::Kind::Image, "could not be decoded", 200},
        {"/wide.png", HttpRequest::Kind::Image, "4097x1, larger than the 4096x4096 limit", 200},
        {"/tall.png", HttpRequest::Kind::Image, "1x4097, larger than the 4096x4096 limit", 200},
        {"/loop", HttpRequest::Kind::Text, "more than 5 redirects", 302},
        {"/hop/6", HttpRequest::Kind::Text, "more than 5 redirects", 302},
        {"/to-ftp", HttpRequest::Kind::Text, "not http or https", 302},
        {"/to-file", HttpRequest::Kind::Text, "not http or https", 302},
        {"/to-nowhere", HttpRequest::Kind::Text, "HTTP status 302", 302},
    };
    // One at a time: the test server's listen backlog is small, and a dropped
    // connection attempt costs a second of TCP retry.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto h = c.kind == HttpRequest::Kind::Text ? client.fetchText(server.url(c.path))
                                                  : client.fetchImage(server.url(c.path));
        ASSERT_TRUE(finish(h));
        EXPECT_FALSE(h->ok());
        EXPECT_NE(h->error().find(c.errorPart), std::string::npos) << h->error();
        EXPECT_NE(h->error().find(c.path), std::string::npos) << "names the address: " << h->error();
        if (c.status) {
            EXPECT_EQ(h->status(), c.status);
        }
        // Holds even where data did arrive, as with /bad.png or the 500 reply: a failed request
        // exposes neither its body nor a partial picture.
        EXPECT_TRUE(h->body().empty());
        EXPECT_TRUE(h->image().empty());
    }
}

// The counterpart to the failure table: exactly 1048576 bytes, with and without a Content-Length,
// and exactly five redirects must still succeed. An off-by-one in a limit check breaks one of the
// two tests.
TEST_F(HttpFixture, LimitsAreInclusive) {
    auto text = client.fetchText(server.url("/bytes/1048576"));
    auto chunked = client.fetchText(server.url("/chunked/1048576"));
    auto hops = client.fetchText(server.url("/hop/5"));
    // The list holds pointers so the loop works on the handles themselves, without copying them.
    for (auto* h : {&text, &chunked, &hops}) ASSERT_TRUE(finish(*h));
    EXPECT_TRUE(text->ok()) << text->error();
    EXPECT_EQ(text->body().size(), 1048576u);
    EXPECT_TRUE(chunked->ok()) << chunked->error();
    EXPECT_TRUE(hops->ok()) << hops->error();
    EXPECT_EQ(hops->body(), "arrived");
}

TEST_F(HttpFixture, SlowServerTimesOut) {
    HttpOptions o = quickOptions();
    // Far below the roughly 2 seconds that /slow takes, so the client must give up first; the 3
    // seconds given to finish() leave room for it.
    o.totalTimeoutSeconds = 0.2;
    client.setOptions(o);
    auto h = client.fetchText(server.url("/slow"));
    ASSERT_TRUE(finish(h, 3));
    EXPECT_FALSE(h->ok());
    EXPECT_NE(h->error().find("timed out"), std::string::npos) << h->error();
}

TEST_F(HttpFixture, OtherSchemesAndMalformedAddressesNeverLeaveTheMachine) {
    const char* addresses[] = {"ftp://127.0.0.1/file", "file:///etc/passwd", "javascript:alert(1)", "gopher://x/",
                               "http://", "http:///etc/passwd", "", "not an address"};
    std::vector<HttpClient::Handle> handles;
    for (const char* a : addresses) handles.push_back(client.fetchText(a));
    for (auto& h : handles) {
        SCOPED_TRACE(h->url());
        EXPECT_FALSE(h->done()) << "refusals also complete through pump()";
    }
    // One pump completes the whole batch, as none of these addresses leads to a transfer.
    client.pump();
    for (auto& h : handles) {
        SCOPED_TRACE(h->url());
        EXPECT_TRUE(h->done());
        EXPECT_FALSE(h->ok());
        EXPECT_FALSE(h->error().empty());
        // No HTTP reply was received, so the status stays 0.
        EXPECT_EQ(h->status(), 0);
    }
    EXPECT_NE(handles[0]->error().find("only http and https"), std::string::npos) << handles[0]->error();
    EXPECT_NE(handles[4]->error().find("no host"), std::string::npos) << handles[4]->error();
    EXPECT_NE(handles[5]->error().find("no host"), std::string::npos) << handles[5]->error();
}

// Cancelling still brings the handle to done, with an error, so code that polls it does not wait
// forever. What it suppresses is the callback.
TEST_F(HttpFixture, CancelledRequestFinishesWithoutItsCallback) {
    bool called = false;
    auto h = client.fetchText(server.url("/slow"), [&](const HttpRequest&) { called = true; });
    h->cancel();
    ASSERT_TRUE(finish(h, 3));
    EXPECT_FALSE(h->ok());
    EXPECT_NE(h->error().find("cancelled"), std::string::npos) << h->error();
    EXPECT_FALSE(called);
}

TEST_F(HttpFixture, DroppedHandlesAndGoneOwnersAreHarmless) {
    struct Owner {
        int got = 0;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> weak = owner;
    client.fetchText(server.url("/text"), [weak](const HttpRequest&) {
        // The owner is reset before the first pump, so lock() returns null when the callback runs
        // and the increment is skipped. Capturing a raw pointer here would leave it dangling.
        if (auto o = weak.lock()) ++o->got;
    });
    client.fetchImage(server.url("/image.png"));  // handle dropped at once
    owner.reset();
    // With both handles dropped, unfinished() is what remains to show that the two requests ran to
    // their end.
    ASSERT_TRUE(svc_test::waitFor([&] { return client.unfinished() == 0; }, [&] { client.pump(); }));
}

TEST(HttpShutdown, JoinsTheWorkerAndFailsWhatWasRunning) {
    TestServer server;
    // Declared outside the client's block so the handles outlive the client, as does the counter
    // that the callback writes to.
    HttpClient::Handle slow, later;
    int called = 0;
    {
        HttpClient client(quickOptions());
        slow = client.fetchText(server.url("/slow"), [&](const HttpRequest& r) {
            ++called;
            EXPECT_FALSE(r.ok());
        });
        // Make sure the worker has picked it up before shutting down.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // /slow is still waiting at this point, so the request has to end through the shutdown and
        // not through a reply or the 3 second timeout.
        client.shutdown();
        // Fetching after shutdown still returns a handle, which fails with the same reason once
        // pumped.
        later = client.fetchText(server.url("/text"));
        client.pump();
        EXPECT_TRUE(slow->done());
        EXPECT_NE(slow->error().find("shut down"), std::string::npos) << slow->error();
        EXPECT_TRUE(later->done());
        EXPECT_NE(later->error().find("shut down"), std::string::npos) << later->error();
        client.shutdown();  // twice is fine
        client.pump();
    }
    EXPECT_EQ(called, 1) << "told once, with the error";
}

// Nothing pumps here, so the destructor itself must complete the handle. It does so without the
// callback, whose captures may already be gone by then; an explicit shutdown() followed by pump()
// does report the error.
TEST(HttpShutdown, DestroyingTheClientCompletesHandlesWithoutCallbacks) {
    TestServer server;
    HttpClient::Handle h;
    bool called = false;
    {
        HttpClient client(quickOptions());
        h = client.fetchText(server.url("/slow"), [&](const HttpRequest&) { called = true; });
    }
    EXPECT_TRUE(h->done());
    EXPECT_FALSE(h->ok());
    EXPECT_FALSE(called);
}

TEST(ImageDecoderTest, DecodesJpegAndRefusesEveryOtherFormatByItsBytes) {
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(ImageDecoder::decode(makeJpeg(6, 5, 200, 40, 10), img, error)) << error;
    EXPECT_EQ(img.width, 6);
    EXPECT_EQ(img.height, 5);
    ASSERT_EQ(img.rgba.size(), 6u * 5u * 4u);
    // The tolerance of 8 absorbs the loss from JPEG encoding. Alpha is compared exactly because
    // the decoder fills it in.
    EXPECT_NEAR(img.rgba[0], 200, 8);
    EXPECT_NEAR(img.rgba[1], 40, 8);
    EXPECT_NEAR(img.rgba[2], 10, 8);
    EXPECT_EQ(img.rgba[3], 255);
    // Over the limit, refused from the header.
    EXPECT_FALSE(ImageDecoder::decode(makeJpeg(6, 5, 0, 0, 0), img, error, 5));
    EXPECT_NE(error.find("6x5, larger than the 5x5 limit"), std::string::npos) << error;
    const std::string jpeg = makeJpeg(32, 32, 1, 2, 3);
    // Holds the raw bytes in a std::string. The GIF entry passes its length of 13 because it
    // contains zero bytes, at which a plain literal would be cut. The first three bytes of a JPEG
    // are enough to recognise the format, so that entry fails in decoding and not as an unknown
    // format.
    struct Case {
        const char* what;
        std::string bytes;
        const char* errorPart;
    } cases[] = {
        {"GIF", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), "not a PNG or JPEG picture"},
        {"BMP", std::string("BM") + std::string(60, '\0'), "not a PNG or JPEG picture"},
        {"text", "<html>moved</html>", "not a PNG or JPEG picture"},
        {"JPEG start only", jpeg.substr(0, 3), "JPEG could not be decoded"},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() / 3), "JPEG could not be decoded"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ImageDecoder::decode(c.bytes, img, error)) << c.what;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(img.empty()) << c.what;
    }
}

TEST(ImageDecoderTest, RefusesFromTheHeaderBeforeDecoding) {
    DecodedImage img;
    std::string error;
    EXPECT_TRUE(ImageDecoder::decode(makePng(5, 4), img, error)) << error;
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.rgba.size(), 5u * 4u * 4u);
    // A custom limit, and the empty input.
    EXPECT_FALSE(ImageDecoder::decode(makePng(5, 4), img, error, 4));
    EXPECT_NE(error.find("5x4, larger than the 4x4 limit"), std::string::npos) << error;
    // The earlier successful decode had filled img, so a refusal must also clear the old picture.
    EXPECT_TRUE(img.empty());
    EXPECT_FALSE(ImageDecoder::decode("", img, error));
    // A PNG header claiming 100000 x 100000 pixels with no data behind it.
    std::string png = makePng(1, 1);
    // 0x000186A0 is 100000, written twice in big-endian order, as PNG stores width and then
    // height.
    const unsigned char huge[] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0};
    // Width starts at byte 16, after the 8-byte signature and the 4-byte length and 4-byte type of
    // the first chunk. As RGBA the claimed size would take 40 GB, so the refusal has to come
    // before a buffer of that size is allocated.
    png.replace(16, 8, reinterpret_cast<const char*>(huge), 8);
    EXPECT_FALSE(ImageDecoder::decode(png, img, error));
    EXPECT_TRUE(img.empty());
}

}  // namespace
