#pragma once
// Shared set-up of the promotion tests: a loopback server whose answers each test
// sets, fresh services and saved settings, a world pumping the services, and helpers
// that step fixed frames while real downloads finish (bounded wall-clock wait).
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/ServicesSystem.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/promotion/RemoteList.hpp"
#include "game/shell/Globals.hpp"

namespace promotest {

using testsupport::kFrame;

// A PNG of the given size (defined once, in PromotionFixture.cpp).
std::string makePng(int w, int h);

// A loopback server on an ephemeral port. "/png/<w>x<h>" answers a picture of that
// size; other paths answer what set() gave them, or 404.
class TestServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string type = "application/json";
    };

    TestServer() {
        // Must be registered before the catch-all, since httplib takes the first pattern that
        // matches. The trailing .* allows distinct addresses for equal sizes: /png/4x3/a and
        // /png/4x3/b both give a 4x3 picture.
        svr_.Get(R"(/png/(\d+)x(\d+).*)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            res.set_content(makePng(std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
        });
        svr_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            count(req.path);
            // Taken after count() has released the same mutex; std::mutex is not recursive, so
            // locking before that call would deadlock.
            std::lock_guard lock(mutex_);
            auto it = replies_.find(req.path);
            if (it == replies_.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.type);
        });
        // One request per connection, so no server thread stays waiting on an idle one.
        svr_.set_keep_alive_max_count(1);
        // Binding here, before the thread starts, makes the port known by the time url() can be
        // called.
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // Waits for the listener in naps of 1 ms, giving up after 5000 of them, so a failed start
        // does not hang the constructor.
        for (int i = 0; i < 5000 && !svr_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // Stopping makes listen_after_bind() return, which lets the join below finish.
        svr_.stop();
        thread_.join();
    }

    void set(const std::string& path, std::string body, int status = 200, std::string type = "application/json") {
        std::lock_guard lock(mutex_);
        // A second call for the same path replaces the earlier reply, so a test can change an
        // answer while the server runs.
        replies_[path] = Reply{status, std::move(body), std::move(type)};
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        // A path that was not asked for reads 0, because operator[] adds a zero entry.
        return counts_[path];
    }

private:
    void count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++counts_[path];
    }
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> counts_;
};

class PromotionTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        auto& s = eng::Services::instance();
        s.configure(eng::ServiceSettings{});
        s.log().clear();
        s.urls().clearHistory();
        eng::HttpOptions quick;
        quick.connectTimeoutSeconds = 2;
        quick.totalTimeoutSeconds = 3;
        s.http().setOptions(quick);
        sf::remote::RemotePictures::clear();
        resetSingletons();
        world->system<eng::ServicesSystem>();
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        eng::Services::instance().http().setOptions(eng::HttpOptions{});
        eng::Services::instance().urls().clearHistory();
        sf::remote::RemotePictures::clear();
        resetSingletons();
    }
    virtual void resetSingletons() {}

    static eng::UrlOpener& urls() { return eng::Services::instance().urls(); }

    // Steps fixed frames until pred holds; real downloads force a bounded wall wait.
    bool pumpUntil(const std::function<bool()>& pred, double wallSeconds = 8.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < until) {
            if (pred()) return true;
            world->step(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return pred();
    }
    // Steps until every download handed out so far has been delivered.
    bool settle() {
        return pumpUntil([] { return eng::Services::instance().http().unfinished() == 0; }) &&
               (world->step(kFrame), true);
    }
    void run(double seconds) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }
    static int logCount(const std::string& text) { return testsupport::countLines(text); }

    TestServer server;
};

}  // namespace promotest
