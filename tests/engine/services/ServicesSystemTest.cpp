/*
 * Checks that services keep working from the world's step loop while game time is frozen. The
 * fixture hands one Services object to the world's ServicesSystem and sets the time scale to zero,
 * so progress has to come from unscaled time. One test plays a rewarded advert to its end, and the
 * other has a component's sequence wait for a download from a local server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <thread>

#include "ServicesTestSupport.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60;

// A component that downloads like the promotion screens do: a timed sequence
// that polls its request.
class FeedLoader : public Component {
public:
    Services* services = nullptr;
    std::string url;
    std::shared_ptr<HttpRequest> request;
    std::string result;
    int updatesBeforeResult = 0;

    Sequence Download() {
        request = services->http().fetchText(url);
        // As a named local, the predicate lives in the coroutine frame and stays valid across
        // every suspension.
        auto finished = [this] { return request->done(); };
        co_await WaitUntil(finished);
        // The "error: " prefix makes a failed download non-empty too, so the test's wait ends
        // instead of timing out.
        result = request->ok() ? request->body() : "error: " + request->error();
    }
    void Start() override { startSequence("Download", Download()); }
    void Update() override {
        if (result.empty()) ++updatesBeforeResult;
    }
};

struct PausedWorld : ::testing::Test {
    Prefs prefs;
    Services services{ServiceSettings{}, &prefs};
    // Declared after services, so the world is destroyed first, while the services it points to
    // still exist.
    World world;

    void SetUp() override {
        world.system<ServicesSystem>().setServices(&services);
        world.time().timeScale = 0;  // a paused game: briefing, pause menu, results
    }
};

TEST_F(PausedWorld, RewardedVideoRunsAndPaysWhileTimeIsFrozen) {
    std::vector<std::string> seen;
    Subscription sub = services.ads().subscribe([&](const AdEvent& e) { seen.push_back(adEventName(e.type)); });
    services.ads().init({});
    services.ads().showRewardedVideo("continue");
    // 360 steps of 1/60 second make six seconds of real time.
    for (int i = 0; i < 60 * 6; ++i) world.step(kFrame);
    EXPECT_EQ(world.time().time(), 0.0) << "scaled time never moved";
    EXPECT_NEAR(services.time(), 6.0, 1e-3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "rewarded"), 1);
    EXPECT_EQ(seen.back(), "rewardedClosed");
    EXPECT_FALSE(services.ads().currentAdvert());
}

TEST_F(PausedWorld, ASequenceAwaitsItsDownload) {
    httplib::Server server;
    server.Get("/feed", [](const httplib::Request&, httplib::Response& res) { res.set_content("[]", "application/json"); });
    server.set_keep_alive_max_count(1);  // no idle connection to wait out at stop()
    const int port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind() blocks until the server stops, so it needs its own thread. Binding
    // beforehand makes the port known here.
    std::thread serving([&] { server.listen_after_bind(); });
    svc_test::waitFor([&] { return server.is_running(); });

    auto& loader = world.createObject("Promotion").addComponent<FeedLoader>();
    // Both fields must be set before the first step, because Start launches Download, which uses
    // them at once.
    loader.services = &services;
    loader.url = "http://127.0.0.1:" + std::to_string(port) + "/feed";
    // The second callback steps the world between checks, which is what lets the sequence poll.
    // EXPECT rather than ASSERT lets a failure still reach stop() and join(); destroying a
    // joinable thread would end the process.
    EXPECT_TRUE(svc_test::waitFor([&] { return !loader.result.empty(); }, [&] { world.step(kFrame); }));
    EXPECT_EQ(loader.result, "[]");
    EXPECT_GT(loader.updatesBeforeResult, 0) << "the frame loop kept running meanwhile";
    server.stop();
    serving.join();
}

}  // namespace
