// Downloads in headless runs reach the game at fixed game times, so the report of a
// session with downloads is the same however fast the machine or the server is.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/headless/Runner.hpp"
#include "engine/core/Reflect.hpp"

using nlohmann::json;

namespace {

// A 2x2 PNG, the smallest thumbnail the mission cards accept.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x06\x00"
    "\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x84\x19\xa0\xf4\x7f"
    "\x00\x43\xce\x07\xf9\xfa\x81\x4a\xfd\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// Serves a one-entry mission list and its thumbnail, each after `delayMs` of real time.
class SlowServer {
public:
    SlowServer() {
        svr_.Get("/missions", [this](const httplib::Request&, httplib::Response& res) {
            wait();
            res.set_content(R"([{"name": "Slow mission", "status": "True", "bundle_id": "com.other.game",
                                "thumbnail_url": ")" + url("/thumb.png") + R"(",
                                "game_link": "https://store.example/slow"}])",
                            "application/json");
        });
        svr_.Get("/thumb.png", [this](const httplib::Request&, httplib::Response& res) {
            wait();
            res.set_content(kPng, "image/png");
        });
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        while (!svr_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowServer() {
        svr_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::atomic<int> delayMs{0};

private:
    void wait() { std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load())); }
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
};

// The main menu's "more missions" list, pointed at the server before its first frame
// (the screen downloads when it starts), played until the card's picture is in.
sfapp::RunnerResult playMissionList(const SlowServer& server, double latency) {
    sfapp::RunnerOptions o;
    o.contentDir = std::string(SF_SOURCE_DIR) + "/content";
    o.scene = "MainMenu";
    o.downloadLatency = latency;
    o.script = json{{"steps",
                     {{{"set", "link"}, {"component", "DynamicMissionScreen"}, {"value", server.url("/missions")}},
                      {{"until", {{"log", "WWW Ok! and Sprite Downloaded"}}}, {"timeout", 10}}}}};
    return sfapp::Runner(o).run();
}

TEST(DownloadTiming, ResultsArriveAtTheRequestTimePlusTheLatencyWhateverTheServersSpeed) {
    SlowServer server;
    const auto fast = playMissionList(server, 0.5);
    ASSERT_EQ(fast.exitCode, 0) << fast.reason;
    // The list at about 0.5 s, its thumbnail 0.5 s after that: 60 frames of 1/60 s,
    // give or take the frame the screen starts in.
    const long frames = fast.output["frames"].get<long>();
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 63);
    // A server slower than the latency: the runner waits for it, the game sees nothing of it.
    server.delayMs = 700;
    const auto slow = playMissionList(server, 0.5);
    ASSERT_EQ(slow.exitCode, 0) << slow.reason;
    EXPECT_EQ(slow.output.dump(), fast.output.dump());
    // The latency is the runner's to choose.
    server.delayMs = 0;
    const auto quick = playMissionList(server, 0.25);
    ASSERT_EQ(quick.exitCode, 0) << quick.reason;
    EXPECT_GE(quick.output["frames"].get<long>(), 30);
    EXPECT_LE(quick.output["frames"].get<long>(), 33);
}

}  // namespace
