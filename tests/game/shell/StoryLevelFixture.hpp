#pragma once
// A story level object other than the menu's own, started the way --story-level does
// (the development option, then the menu's story button), and walked with the movement
// stick alone.
#include <cmath>
#include <string>
#include <vector>

#include "SceneFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

namespace shelltest {

class StoryLevelTest : public SceneTest {
protected:
    static constexpr const char* kHud = "/StoryMode/HUD/";
    static constexpr const char* kControls = "/StoryMode/HUD/Controls/";

    void TearDown() override {
        sf::Globals::storyLevelObject = 0;
        SceneTest::TearDown();
    }
    // Story level object `n` from the menu at the easy difficulty, past its START button.
    void startStoryLevel(int n) {
        sf::Globals::storyLevelObject = n;
        reachMenu();
        launchStory(/*byTouch=*/true);
        world->step(kFrame);
        tap(std::string(kHud) + "Briefing/StartMissionButton");
        ASSERT_EQ(world->time().timeScale, 1.0f);
    }
    sf::GameController* story() const { return sf::GameController::instance.get(); }
    sf::LevelController* level() const { return story() ? story()->level.get() : nullptr; }
    eng::GameObject* body() const {
        auto* p = world->findObjectOfType<sf::FPSPlayer>();
        return p ? &p->gameObject() : nullptr;
    }
    bool shown(const std::string& path) const {
        auto* go = object(path);
        return go && go->activeInHierarchy();
    }
    std::string text(const std::string& path) const {
        auto* go = object(path);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    float flatDistance(eng::Vec3 a, eng::Vec3 b) const { return std::hypot(a.x - b.x, a.z - b.z); }
    // Every soldier of the level falls to the player, so a walk tests the mission, not a fight.
    void clearGuards() {
        for (auto* cd : level()->gameObject().getComponentsInChildren<sf::CharacterDamage>())
            cd->ApplyDamage(1000.0f, {}, body()->transform().position(), body(), true, false, nullptr, 0.0f);
    }
    // Walks through the points (x, z) with one finger on the stick, steering it towards
    // each point as a player would, until the last or until `stop` holds; false when a
    // point is not reached in time.
    template <class Stop>
    bool walk(const std::vector<eng::Vec2>& points, Stop stop, double secondsEach = 12.0) {
        const std::string stick = std::string(kControls) + "Joystick";
        const eng::Vec2 centre = this->centre(stick);
        int id = ++touchId_;
        eng::Input::of(*world).beginTouch(id, centre);
        world->step(kFrame);
        bool ok = true;
        for (eng::Vec2 p : points) {
            const eng::Vec3 target{p.x, 0, p.y};
            ok = runUntil([&] {
                if (stop()) return true;
                eng::GameObject* b = body();
                eng::Vec3 at = b->transform().position();
                if (flatDistance(at, target) < 0.6f) return true;
                // The stick moves the player the way the view faces.
                eng::Vec3 fwd = object("/StoryMode/Main Camera")->transform().forward();
                fwd.y = 0;
                fwd = fwd.normalized();
                const eng::Vec3 right{fwd.z, 0, -fwd.x};
                eng::Vec3 to = target - at;
                to.y = 0;
                to = to.normalized();
                eng::Vec2 push{to.x * right.x + to.z * right.z, to.x * fwd.x + to.z * fwd.z};
                eng::Input::of(*world).moveTouch(id, centre + push * 110.0f);
                return false;
            }, secondsEach);
            if (stop()) break;
            if (!ok) {
                const eng::Vec3 at = body()->transform().position();
                ADD_FAILURE() << "stuck at (" << at.x << ", " << at.y << ", " << at.z << ") on the way to (" << p.x
                              << ", " << p.y << ")";
                break;
            }
        }
        eng::Input::of(*world).endTouch(id, centre);
        world->step(kFrame);
        return ok;
    }
    bool walk(const std::vector<eng::Vec2>& points) {
        return walk(points, [] { return false; });
    }
    // The player killed by enemy fire, then the continue offer's video watched through:
    // the revived player stands where the story controller put it.
    void dieAndContinue() {
        auto* p = world->findObjectOfType<sf::FPSPlayer>();
        ASSERT_NE(p, nullptr);
        p->ApplyDamage(p->hitPoints + 5.0f, nullptr, false);
        ASSERT_TRUE(runUntil([&] { return shown(std::string(kHud) + "GameOver"); }, 1.0));
        run(3.5);  // the advert shown at the death closes first
        tap(std::string(kHud) + "GameOver/ContinueOffer/ContinueButton");
        run(6.0);  // the rewarded video plays its length
        ASSERT_EQ(p->hitPoints, 100.0f) << "revived";
        ASSERT_FALSE(shown(std::string(kHud) + "GameOver"));
    }
};

}  // namespace shelltest
