// The story level's bookkeeping: kill counting, objectives, mission completion, rail
// steps, enemy activation, map markers and scene data, on small worlds built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/minimap/Minimap.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/UIController.hpp"

namespace {

// The length of one world step, used where a test needs exactly one frame to pass; timed tests
// call run() with seconds instead.
constexpr float kFrame = 1.0f / 60.0f;

// The story controller without its creation and frame work (not wanted here), counting
// the mission reports it takes. The rest of what the level tells it runs as written.
class LevelControllerTestStory : public sf::GameController {
    ENG_COMPONENT(LevelControllerTestStory, sf::GameController)
public:
    int missionCompleted = 0;

    // Awake is emptied along with the other engine calls, so nothing here registers this object as
    // GameController::instance. A test that wants the fallback has to assign it itself.
    void Awake() override {}
    void OnEnable() override {}
    void Start() override {}
    void Update() override {}
    void LateUpdate() override {}
    void FixedUpdate() override {}
    // A count rather than a flag, because the tests must tell one report from two. The level may
    // reach completion by more than one route in a single kill.
    void setMissionCompleted() override { ++missionCompleted; }
};
ENG_REGISTER_COMPONENT(LevelControllerTestStory) {}

// Builds one objective with the one-based index the level uses. The text is derived from the
// index, so objective(2) reads "Objective text 2" and a getter's result can be compared word for
// word.
sf::LevelObjectives objective(int index, bool done = false) {
    sf::LevelObjectives o;
    o.objectiveDetail = "Objective text " + std::to_string(index);
    o.objectiveIndex = index;
    o.objectiveStatus = done;
    return o;
}

// Shared fixture for the level tests. Levels, story controllers and enemies are built in the base
// class's world and linked by plain references, so a reference is good only as long as that world
// holds the object.
class LevelControllerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // These static references outlive the world of a single test, so they are emptied before
        // the test as well as after it. Tests about the first registered level, or about having no
        // story controller, depend on starting from empty.
        sf::LevelController::instance.reset();
        sf::GameController::instance.reset();
        sf::UIController::instanse.reset();
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        // Emptied after the base teardown rather than before it, so whatever that cleanup does
        // with the references cannot carry over into the next test.
        sf::LevelController::instance.reset();
        sf::GameController::instance.reset();
        sf::UIController::instanse.reset();
    }

    // Adds T to a new object whose fields are set before it wakes (like scene data).
    template <class T, class Fill>
    T& make(const char* name, Fill fill, eng::GameObject* parent = nullptr) {
        // The fill has to run between beginLoad and endLoad. Once endLoad has let the object wake,
        // a field written afterwards comes too late for anything the component reads while waking.
        world->beginLoad();
        auto& t = world->createObject(name, parent).addComponent<T>();
        fill(t);
        world->endLoad(false);
        return t;
    }
    template <class Fill>
    sf::LevelController& makeLevel(Fill fill) {
        // Each call adds another object named "Level" to the same world, and earlier ones stay.
        // Looping tests must therefore use the returned reference, since LevelController::instance
        // keeps pointing at the first level.
        return make<sf::LevelController>("Level", fill);
    }
    // A story controller playing `level`, which knows it through `gc`.
    LevelControllerTestStory& attachStory(sf::LevelController& level) {
        // The link goes both ways and needs this order: the story gets its level before it wakes,
        // and the level gets gc once the story exists. Kills and objectives are reported through
        // gc, and the story marks objectives through its level.
        auto& s = make<LevelControllerTestStory>("GameController", [&](LevelControllerTestStory& st) {
            st.level = &level;
        });
        level.gc = &s;
        return s;
    }
    // An enemy whose first child carries `firstChildTag` (empty: no children).
    eng::GameObject& makeEnemy(const std::string& firstChildTag, eng::Vec3 at = {}) {
        auto& e = world->createObject("Enemy");
        e.transform().setPosition(at);
        // The tag goes on the child and not on the enemy, because kill counting looks at the first
        // child's tag.
        if (!firstChildTag.empty()) world->createObject("Body", &e).setTag(firstChildTag);
        return e;
    }
    // Makes a new enemy on every call, one that EnemyKilled accepts as a kill.
    eng::GameObject& counted() { return makeEnemy("sniperEnemy"); }

    // Counts log lines, not occurrences, so a line holding the text twice adds one. It covers
    // everything since the log was last cleared, and is used where "exactly once" matters and
    // Log::contains would be too weak.
    static int countLines(const std::string& text) {
        int n = 0;
        for (auto& l : eng::Log::lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }

};

// ---- kill counting ----

TEST_F(LevelControllerTest, CountsOnlyEnemiesWhoseFirstChildIsTaggedSniperEnemy) {
    struct Case {
        const char* what;
        std::vector<std::string> childTags;  // of enemyObj, in order
        bool counted;
    };
    // The third row separates "first child" from "some child": with tags Untagged and sniperEnemy
    // in that order the kill must not count, although a search through the children would find the
    // tag.
    const Case cases[] = {
        {"first child tagged", {"sniperEnemy"}, true},
        {"first child tagged, more children", {"sniperEnemy", "Untagged"}, true},
        {"only a later child tagged", {"Untagged", "sniperEnemy"}, false},
        {"no children", {}, false},
        {"other tag", {"EnemyHead"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A total of 5 lies well above the single kill made here, so only the counters are tested
        // and the kill objective is not reached.
        auto& level = makeLevel([](sf::LevelController& l) { l.totalEnemiesCount = 5; });
        auto& enemy = world->createObject("Enemy");
        for (auto& tag : c.childTags) world->createObject("Part", &enemy).setTag(tag);
        level.EnemyKilled(&enemy, &enemy);
        EXPECT_EQ(level.enemiesKilled, c.counted ? 1 : 0);
        EXPECT_EQ(level.currentWaveEnemiesKilled, c.counted ? 1 : 0);
    }
}

TEST_F(LevelControllerTest, ObjectTaggedItselfOrMissingIsNotCounted) {
    // With a total of 1, a single kill counted by mistake would complete the kill objective. The
    // missing log line and the zero reports therefore check both calls below, the null one
    // included.
    auto& level = makeLevel([](sf::LevelController& l) { l.totalEnemiesCount = 1; });
    auto& story = attachStory(level);
    auto& self = world->createObject("Enemy");
    self.setTag("sniperEnemy");
    level.EnemyKilled(&self, &self);
    level.EnemyKilled(nullptr, nullptr);
    EXPECT_EQ(level.enemiesKilled, 0);
    EXPECT_EQ(story.missionCompleted, 0);
    EXPECT_FALSE(eng::Log::contains("obj completed"));
}

TEST_F(LevelControllerTest, ThirdCountedKillCompletesObjectiveOneAndTheMission) {
    auto& level = makeLevel([](sf::LevelController& l) {
        l.totalEnemiesCount = 3;
        l.objectives = {objective(1)};
    });
    auto& story = attachStory(level);
    // Stops one short of the total of 3, so the checks that follow catch a comparison that fires a
    // kill too early.
    for (int kill = 1; kill <= 2; ++kill) {
        auto& e = counted();
        level.EnemyKilled(&e, &e);
    }
    EXPECT_FALSE(eng::Log::contains("obj completed"));
    EXPECT_FALSE(level.objectives[0].objectiveStatus);
    EXPECT_FALSE(level.IsAllEnemiesKilled());

    auto& last = counted();
    // This kill brings the count to 3 of 3. The level logs the objective, the story marks
    // objective 1, and as it is the only objective both conditions for the mission are now met.
    level.EnemyKilled(&last, &last);
    EXPECT_EQ(level.enemiesKilled, 3);
    EXPECT_TRUE(level.IsAllEnemiesKilled());
    EXPECT_EQ(countLines("obj completed"), 1);
    EXPECT_TRUE(level.objectives[0].objectiveStatus) << "marked by the story controller";
    // Reached both through the objective and through the kill, reported once.
    EXPECT_EQ(story.missionCompleted, 1);
}

TEST_F(LevelControllerTest, KillsBeyondTheTotalNeverReportTheMissionAgain) {
    auto& level = makeLevel([](sf::LevelController& l) {
        l.totalEnemiesCount = 1;
        l.objectives = {objective(1)};
    });
    auto& story = attachStory(level);
    // Three kills against a total of 1: the first completes the mission, and the other two still
    // raise enemiesKilled to 3 but must leave the report count at 1.
    for (int kill = 0; kill < 3; ++kill) {
        auto& e = counted();
        level.EnemyKilled(&e, &e);
    }
    EXPECT_EQ(level.enemiesKilled, 3);
    EXPECT_EQ(story.missionCompleted, 1);
    // Setting an objective that is already complete runs the completion check again with both
    // conditions met, which must not lead to a second report.
    level.SetLevelObjectiveStatus(1, true);
    EXPECT_EQ(story.missionCompleted, 1);
}

TEST_F(LevelControllerTest, KillObjectiveIsAnnouncedOnceEvenWhenKillsGoOnOrItWasRestored) {
    struct Case {
        const char* what;
        bool restored;  // objective 1 already complete (a checkpoint start)
        int announced;  // times objective 1 is completed by the kills
    } cases[] = {{"played", false, 1}, {"restored", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // countLines looks at the whole log, so without this the "restored" case, which expects 0,
        // would still find the line written by the "played" case.
        eng::Log::clear();
        auto& level = makeLevel([&](sf::LevelController& l) {
            l.totalEnemiesCount = 2;
            l.objectives = {objective(1, c.restored), objective(2)};  // objective 2 keeps the mission open
        });
        auto& story = attachStory(level);
        // Four kills against a total of 2, so two of them arrive after the objective was announced
        // and could announce it again.
        for (int kill = 0; kill < 4; ++kill) {
            auto& e = counted();
            level.EnemyKilled(&e, &e);
        }
        EXPECT_EQ(level.enemiesKilled, 4);
        EXPECT_EQ(countLines("obj completed"), c.announced);
        EXPECT_TRUE(level.objectives[0].objectiveStatus);
        EXPECT_EQ(story.missionCompleted, 0);
        // Closing objective 2 supplies the last condition. The report now goes from 0 to 1, which
        // shows that the extra kills and the restored flag did not use up or block the mission's
        // end.
        level.SetLevelObjectiveStatus(2, true);
        EXPECT_EQ(story.missionCompleted, 1);
    }
}

// ---- mission completion: both conditions, whichever comes last ----

TEST_F(LevelControllerTest, MissionCompletesWhenTheLaterOfKillsAndObjectivesArrives) {
    // The two kinds of event a case can play: a counted kill, or setting objective 2. Objective 1
    // is not a step because the kills complete it themselves.
    enum Step { Kill, Objective2 };
    struct Case {
        const char* what;
        std::vector<sf::LevelObjectives> objectives;
        int total;
        std::vector<Step> steps;
        // The index is zero-based. With steps Kill, Kill, Objective2 and a total of 2, step 1
        // meets the kill total but objective 2 is still open, so the report is due at step 2.
        std::size_t completesAtStep;  // index into steps; steps.size() = never
    };
    const Case cases[] = {
        {"objectives already done, kills short", {objective(1, true)}, 2, {Kill, Kill}, 1},
        {"kills first, second objective last", {objective(1), objective(2)}, 2, {Kill, Kill, Objective2}, 2},
        {"second objective first, kills last", {objective(1), objective(2)}, 2, {Objective2, Kill, Kill}, 2},
        {"no enemies needed", {objective(1, true), objective(2)}, 0, {Objective2}, 0},
        {"empty objective list", {}, 1, {Kill, Kill}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& level = makeLevel([&](sf::LevelController& l) {
            l.totalEnemiesCount = c.total;
            l.objectives = c.objectives;
        });
        auto& story = attachStory(level);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i] == Kill) {
                auto& e = counted();
                level.EnemyKilled(&e, &e);
            } else {
                level.SetLevelObjectiveStatus(2, true);
            }
            // Checked after each step and not just at the end, so a report that comes early, late
            // or twice fails at the step where it happens.
            EXPECT_EQ(story.missionCompleted, i >= c.completesAtStep ? 1 : 0) << "after step " << i;
        }
    }
}

TEST_F(LevelControllerTest, EmptyObjectiveListIsNeverComplete) {
    // With a total of 0 the kill condition holds from the start, so the empty objective list is
    // the only thing left that can keep the mission open.
    auto& level = makeLevel([](sf::LevelController& l) { l.totalEnemiesCount = 0; });
    auto& story = attachStory(level);
    EXPECT_FALSE(level.CheckIsAllObjectivesCompleted());
    auto& e = counted();
    // One kill against a total of 0 is enough to announce objective 1, so the story is asked to
    // mark an objective the level does not have.
    level.EnemyKilled(&e, &e);
    // Objective 1 is still reported to the story controller, which finds no objective 1
    // on the level; the mission does not end.
    EXPECT_EQ(countLines("obj completed"), 1);
    EXPECT_EQ(countLines("no objective 1 (the level has 0)"), 1);
    EXPECT_EQ(story.missionCompleted, 0);
}

TEST_F(LevelControllerTest, CheckIsAllObjectivesCompletedNeedsEveryFlag) {
    struct Case {
        std::vector<bool> flags;
        bool complete;
    };
    // The empty list must give false, although "all of none" would usually be true. The row true,
    // false, true catches a check that looks at just the first or last flag.
    const Case cases[] = {{{}, false}, {{false}, false}, {{true}, true}, {{true, false, true}, false}, {{true, true, true}, true}};
    for (const auto& c : cases) {
        auto& level = makeLevel([&](sf::LevelController& l) {
            for (std::size_t i = 0; i < c.flags.size(); ++i) l.objectives.push_back(objective(static_cast<int>(i) + 1, c.flags[i]));
        });
        EXPECT_EQ(level.CheckIsAllObjectivesCompleted(), c.complete) << c.flags.size() << " objectives";
    }
}

TEST_F(LevelControllerTest, SetLevelObjectiveStatusIsOneBasedAndIgnoresIndexesOutsideTheList) {
    auto& level = makeLevel([](sf::LevelController& l) { l.objectives = {objective(1), objective(2)}; });
    // One-based means index 2 changes objectives[1]. The first objective is checked as well, to
    // catch a shift by one.
    level.SetLevelObjectiveStatus(2, true);
    EXPECT_FALSE(level.objectives[0].objectiveStatus);
    EXPECT_TRUE(level.objectives[1].objectiveStatus);
    // The list holds two objectives, so 1 and 2 are valid, and 0 and 3 are the nearest values
    // outside on either side. A negative and a very large index complete the set.
    for (int bad : {0, -1, 3, 1000}) {
        // Cleared for each index, so the message found below must come from this call and not from
        // an earlier pass.
        eng::Log::clear();
        level.SetLevelObjectiveStatus(bad, true);
        EXPECT_TRUE(eng::Log::contains("no objective " + std::to_string(bad))) << bad;
        EXPECT_TRUE(eng::Log::contains("/Level")) << "names the level";
    }
    EXPECT_FALSE(level.objectives[0].objectiveStatus);
}

TEST_F(LevelControllerTest, WithoutStoryControllerKillsAndObjectivesStillCount) {
    // Neither gc nor GameController::instance is set here, as SetUp emptied the latter. The level
    // has to keep its own counts and flags without anyone to report to.
    auto& level = makeLevel([](sf::LevelController& l) {
        l.totalEnemiesCount = 1;
        l.objectives = {objective(1)};
    });
    auto& e = counted();
    level.EnemyKilled(&e, &e);
    // The test sets the objective itself, because no story controller is there to mark it after
    // the kill.
    level.SetLevelObjectiveStatus(1, true);
    EXPECT_EQ(level.enemiesKilled, 1);
    EXPECT_TRUE(level.CheckIsAllObjectivesCompleted());
    EXPECT_TRUE(eng::Log::contains("obj completed"));
}

TEST_F(LevelControllerTest, FallsBackToTheRegisteredStoryControllerWhenGcIsUnset) {
    auto& level = makeLevel([](sf::LevelController& l) { l.objectives = {objective(1)}; });
    auto& registered = make<LevelControllerTestStory>("Registered", [](LevelControllerTestStory&) {});
    // Assigned by hand, since the test story's empty Awake does not register it. The level's gc
    // stays null, which is what makes the level turn to this reference.
    sf::GameController::instance = &registered;
    level.SetLevelObjectiveStatus(1, true);
    EXPECT_EQ(registered.missionCompleted, 1);

    // Its own back-reference wins over the registered one.
    auto& other = makeLevel([](sf::LevelController& l) { l.objectives = {objective(1)}; });
    // Now both candidates exist. The report must reach the level's own story, and the registered
    // one must stay at the 1 it got before.
    auto& own = attachStory(other);
    other.SetLevelObjectiveStatus(1, true);
    EXPECT_EQ(own.missionCompleted, 1);
    EXPECT_EQ(registered.missionCompleted, 1);
}

// ---- death sound ----

TEST_F(LevelControllerTest, DeathSoundPlaysBeyondThePlayerByATenthOfTheDistance) {
    eng::AudioSystem::of(*world).clips().add("die_a", 1.0f);
    eng::AudioSystem::of(*world).clips().add("die_b", 1.0f);
    // Run with a counted and an uncounted enemy, because the sound must play in both cases: it
    // does not depend on the sniperEnemy tag.
    for (bool isCounted : {true, false}) {
        SCOPED_TRACE(isCounted ? "counted" : "not counted");
        // A total of 10 keeps the single kill from completing anything, so only the sound is in
        // play.
        auto& level = makeLevel([](sf::LevelController& l) { l.totalEnemiesCount = 10; });
        auto& story = attachStory(level);
        story.deathClips = {"die_a", "die_b"};
        auto& body = world->createObject("PlayerBody");
        body.transform().setPosition({1, 2, 3});
        story.fpsPlayer = &body;
        // 12, 16, 0 away: 20 units.
        auto& enemy = makeEnemy(isCounted ? "sniperEnemy" : "Untagged", {13, 18, 3});
        // The enemy is offset by (12, 16, 0), which is 20 units away, and a tenth of that is 2.
        // The sound lands at z 3 + 2 = 5 with x and y equal to the player's, so only the distance
        // matters and not the enemy's direction.
        level.EnemyKilled(&enemy, &enemy);

        auto* shot = world->find("One shot audio");
        ASSERT_NE(shot, nullptr);
        eng::Vec3 p = shot->transform().position();
        EXPECT_NEAR(p.x, 1.0f, 1e-4f);
        EXPECT_NEAR(p.y, 2.0f, 1e-4f);
        EXPECT_NEAR(p.z, 5.0f, 1e-4f);
        auto* src = shot->getComponent<eng::AudioSource>();
        ASSERT_NE(src, nullptr);
        // Either clip is accepted, because the test does not fix which of the two is picked.
        EXPECT_TRUE(src->clip == "die_a" || src->clip == "die_b") << src->clip;
        // Removed at once, so that the next pass cannot find this sound by name and succeed
        // without one of its own.
        world->destroyImmediate(shot);
    }
}

TEST_F(LevelControllerTest, DeathSoundIsSkippedWhenSomethingIsMissing) {
    // The clip is registered for all the cases, so silence must come from the one piece that each
    // case leaves out.
    eng::AudioSystem::of(*world).clips().add("die_a", 1.0f);
    struct Case {
        const char* what;
        bool story, clips, body, enemy;
    };
    const Case cases[] = {
        {"no story controller", false, true, true, true},
        {"no clips", true, false, true, true},
        {"no player body", true, true, false, true},
        {"no enemy position", true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& level = makeLevel([](sf::LevelController& l) { l.totalEnemiesCount = 10; });
        if (c.story) {
            auto& story = attachStory(level);
            if (c.clips) story.deathClips = {"die_a"};
            if (c.body) story.fpsPlayer = &world->createObject("PlayerBody");
        }
        auto& enemy = counted();
        // The two arguments have separate jobs. The first gives the position for the sound and may
        // be null; the second is the object whose first child decides whether the kill counts.
        // That is why the count below is 1 even in the last case.
        level.EnemyKilled(c.enemy ? &enemy : nullptr, &enemy);
        EXPECT_EQ(level.enemiesKilled, 1);
        EXPECT_EQ(world->find("One shot audio"), nullptr);
    }
}

// ---- rail movement ----

class LevelControllerRailTest : public LevelControllerTest {
protected:
    // Adds what a rail step works on: an input that receives the walking target, and three points.
    // The tests read the outcome from the input and do not move a player.
    void SetUp() override {
        LevelControllerTest::SetUp();
        // The touch input, dormant: its rail target only.
        auto& inputObj = world->createObject("Input");
        // Has to come before addComponent, so that the input is never attached to an active object
        // and does not start running.
        inputObj.setActive(false);
        input = &inputObj.addComponent<sf::InputControl>();
        for (int i = 0; i < 3; ++i) points.push_back(&world->createObject("Point" + std::to_string(i)));
    }
    sf::InputControl* input = nullptr;
    // The point the input was last told to walk to, or null while no step has set one.
    eng::GameObject* target() const { return input->tempTransform.get(); }
    std::vector<eng::GameObject*> points;
};

TEST_F(LevelControllerRailTest, EachStepMovesToTheNextPointTwoSecondsLater) {
    auto& level = makeLevel([&](sf::LevelController& l) {
        for (auto* p : points) l.playerPoints.push_back(p);
        // Three different counts for three points, so the count copied at each step shows which
        // index was used.
        l.playerIndexWise = {2, 0, 3};
        l.inputController = input;
    });
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        level.WaitToCallNext();
        // At 1.9 s the two-second wait is still running, so the index and target must be those of
        // the previous step. On the first pass that means -1 and no target.
        run(1.9);
        EXPECT_EQ(level.currentPointIndex, step - 1);
        EXPECT_EQ(target(), step == 0 ? nullptr : points[static_cast<std::size_t>(step - 1)]);
        // Brings the time since the call to 2.1 s, just past the wait, so the two checks together
        // enclose the moment of the move.
        run(0.2);
        EXPECT_EQ(level.currentPointIndex, step);
        EXPECT_EQ(target(), points[static_cast<std::size_t>(step)]);
        EXPECT_TRUE(input->changePoint) << "walking there";
        // Each arrival copies the count that belongs to the new point: 2, then 0, then 3. The 0
        // shows that a point without players is taken over like the others.
        EXPECT_EQ(level.currentPointPlayers, level.playerIndexWise[static_cast<std::size_t>(step)]);
    }
    // At the last point the rail index only stays.
    level.WaitToCallNext();
    // The earlier steps left this flag true. It is cleared after the call, so a true value after
    // the run could come only from a new walk.
    input->changePoint = false;
    run(3.0);
    EXPECT_EQ(level.currentPointIndex, 2);
    EXPECT_FALSE(input->changePoint) << "no further walk";
}

TEST_F(LevelControllerRailTest, StepWithoutCountsOrPointsOrInput) {
    struct Case {
        const char* what;
        int points;
        bool counts, input;
        int indexAfter;
        bool moved;
    };
    // The last row shows that the index and the walk are separate: without an input the rail still
    // advances to 0, but no target is set.
    const Case cases[] = {
        {"no counts: players untouched", 2, false, true, 0, true},
        {"no points: nothing", 0, true, true, -1, false},
        {"no input: index still advances", 2, true, false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The input is shared by the cases, so the target left by the first one would otherwise be
        // taken for a move in the later ones.
        input->tempTransform.reset();
        auto& level = makeLevel([&](sf::LevelController& l) {
            for (int i = 0; i < c.points; ++i) l.playerPoints.push_back(points[static_cast<std::size_t>(i)]);
            if (c.counts) l.playerIndexWise = {4, 4};
            if (c.input) l.inputController = input;
            // A starting value that differs from the counts of 4, so "untouched" and "copied" can
            // be told apart. Without counts, or without points to arrive at, it must still be 7;
            // with both it becomes 4.
            l.currentPointPlayers = 7;
        });
        level.WaitToCallNext();
        run(2.1);
        EXPECT_EQ(level.currentPointIndex, c.indexAfter);
        EXPECT_EQ(target(), c.moved ? points[0] : nullptr);
        EXPECT_EQ(level.currentPointPlayers, c.counts && c.indexAfter >= 0 ? 4 : 7);
    }
}

TEST_F(LevelControllerRailTest, StepIsHeldBackWhileTimeIsFrozen) {
    auto& level = makeLevel([&](sf::LevelController& l) {
        l.playerPoints = {points[0]};
        l.inputController = input;
    });
    // Frozen before the step is requested, so none of the two-second wait can pass until the scale
    // is back at 1.
    world->time().timeScale = 0;
    level.WaitToCallNext();
    run(5.0);
    EXPECT_EQ(level.currentPointIndex, -1);
    world->time().timeScale = 1;
    // The 5 s run while frozen did not shorten the wait. Once time moves again, 2.1 s cover it in
    // full.
    run(2.1);
    EXPECT_EQ(level.currentPointIndex, 0);
}

// ---- enemy activation ----

class LevelControllerAlertTest : public LevelControllerTest {
protected:
    // Builds a level with sleeping soldiers and places it directly at a rail point, so activation
    // is tested without waiting for rail steps. The enemies vector keeps creation order while the
    // level removes woken soldiers from its own list, so a test can still name them by number.
    sf::LevelController& levelWith(int enemyCount, std::vector<int> counts, int pointIndex) {
        // Tests with several cases call this repeatedly; clearing makes active(0) mean the current
        // case's first soldier.
        enemies.clear();
        for (int i = 0; i < enemyCount; ++i) {
            auto& e = world->createObject("Soldier" + std::to_string(i));
            // The soldiers start inactive, so one found active later must have been woken by the
            // level.
            e.setActive(false);
            enemies.push_back(&e);
        }
        return makeLevel([&](sf::LevelController& l) {
            for (auto* e : enemies) l.levelEnemies.push_back(e);
            l.playerIndexWise = counts;
            l.currentPointIndex = pointIndex;
        });
    }
    bool active(std::size_t i) const { return enemies[i]->activeSelf(); }
    std::vector<eng::GameObject*> enemies;
};

TEST_F(LevelControllerAlertTest, PointWakesItsCountFromTheFrontOneEveryOneAndAHalfSeconds) {
    auto& level = levelWith(3, {2, 1}, 0);
    // Starts the timeline for point 0 with its count of 2: the first soldier wakes after 1 s and
    // the second 1.5 s later, at 2.5 s. The runs below stop just before and just after each of
    // these moments.
    level.AlertEnemies();
    run(0.9);
    EXPECT_FALSE(active(0));
    run(0.2);  // 1.1 s
    EXPECT_TRUE(active(0));
    EXPECT_FALSE(active(1));
    run(1.3);  // 2.4 s
    EXPECT_FALSE(active(1));
    run(0.2);  // 2.6 s
    EXPECT_TRUE(active(1));
    run(3.0);
    EXPECT_FALSE(active(2));
    // Point 0's count went from 2 to 0 while point 1 kept its 1. Woken soldiers leave the front of
    // the level's list, so the one remaining entry is the third soldier.
    EXPECT_EQ(level.playerIndexWise, (std::vector<int>{0, 1}));
    ASSERT_EQ(level.levelEnemies.size(), 1u);
    EXPECT_EQ(level.levelEnemies[0].get(), enemies[2]);

    // Arriving again at the spent point wakes nobody.
    level.AlertEnemies();
    run(5.0);
    EXPECT_FALSE(active(2));

    // The next point takes the next enemy.
    level.currentPointIndex = 1;
    level.AlertEnemies();
    // The next point has its own one-second delay before its first soldier, so 1.1 s is enough.
    run(1.1);
    EXPECT_TRUE(active(2));
    run(1.0);
    EXPECT_TRUE(level.levelEnemies.empty());
    EXPECT_EQ(level.playerIndexWise[1], 0);
}

TEST_F(LevelControllerAlertTest, SecondArrivalDuringAnActivationWakesNobodyTwice) {
    // Three soldiers but a count of 2, so the third would reveal an arrival that started a second
    // round of its own.
    auto& level = levelWith(3, {2}, 0);
    level.AlertEnemies();
    run(0.5);
    // This arrival comes at 0.5 s, before the first soldier wakes. The one further down comes at
    // 1.5 s, between the wakings at 1 s and 2.5 s, when part of the count is already used.
    level.AlertEnemies();
    run(1.0);
    level.AlertEnemies();
    run(6.0);
    EXPECT_TRUE(active(0));
    EXPECT_TRUE(active(1));
    EXPECT_FALSE(active(2));
    ASSERT_EQ(level.levelEnemies.size(), 1u);
    EXPECT_EQ(level.levelEnemies[0].get(), enemies[2]);
    EXPECT_EQ(level.playerIndexWise[0], 0);
}

TEST_F(LevelControllerAlertTest, NothingWakesBeforeARailPointOrWithoutEnemies) {
    struct Case {
        const char* what;
        int enemies;
        std::vector<int> counts;
        int point;
    };
    // Each row takes away one condition. The last uses point 3 with a single count, so the index
    // lies outside playerIndexWise and must not be used to read it.
    const Case cases[] = {
        {"no rail point reached", 2, {2}, -1},
        {"no enemies", 0, {2}, 0},
        {"no count for the point", 2, {}, 0},
        {"point past the counts", 2, {1}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& level = levelWith(c.enemies, c.counts, c.point);
        level.AlertEnemies();
        // Longer than the 2.5 s that two soldiers would need, so a late activation would show as
        // well.
        run(4.0);
        for (std::size_t i = 0; i < enemies.size(); ++i) EXPECT_FALSE(active(i)) << i;
        EXPECT_EQ(level.levelEnemies.size(), static_cast<std::size_t>(c.enemies));
        EXPECT_EQ(level.playerIndexWise, c.counts);
    }
}

TEST_F(LevelControllerAlertTest, CountLargerThanTheEnemyListWakesWhatThereIsAndSaysSo) {
    // One soldier for a count of 3. The count must still end at 0, not at the 2 that could not be
    // filled, so the point is spent as usual.
    auto& level = levelWith(1, {3}, 0);
    level.AlertEnemies();
    run(6.0);
    EXPECT_TRUE(active(0));
    EXPECT_TRUE(level.levelEnemies.empty());
    EXPECT_EQ(level.playerIndexWise[0], 0);
    EXPECT_TRUE(eng::Log::contains("more enemies than the level has"));
}

TEST_F(LevelControllerAlertTest, DestroyedEnemyIsPassedOverInTurn) {
    auto& level = levelWith(2, {2}, 0);
    world->destroy(enemies[0]);
    // The step lets the destruction take effect before the alert. After it, enemies[0] must no
    // longer be used, which is why only the second soldier is checked below.
    world->step(kFrame);
    level.AlertEnemies();
    // If the missing soldier's turn were skipped, the second one would wake at 1 s. Still asleep
    // at 2.4 s and awake at 2.6 s, it was woken in the second turn, at 2.5 s.
    run(2.4);
    EXPECT_FALSE(active(1));
    run(0.2);  // 2.6 s: its turn came after the missing one's
    EXPECT_TRUE(active(1));
    run(1.0);
    EXPECT_TRUE(level.levelEnemies.empty());
    EXPECT_EQ(level.playerIndexWise[0], 0);
}

// ---- range trigger, bomb and first frame ----

TEST_F(LevelControllerTest, PlayerInRangeWakesAllAndHidesTheTrigger) {
    auto& trigger = world->createObject("ActivationTrigger");
    auto& level = makeLevel([&](sf::LevelController& l) { l.activationTrigger = &trigger; });
    auto& player = world->createObject("Player");
    level.playerEnterInRange(&player);
    EXPECT_TRUE(level.allEnemiesActive);
    EXPECT_FALSE(trigger.activeSelf());

    // A level without a trigger object, called with a null player, must still raise the flag.
    auto& bare = makeLevel([](sf::LevelController&) {});
    bare.playerEnterInRange(nullptr);
    EXPECT_TRUE(bare.allEnemiesActive);
}

TEST_F(LevelControllerTest, BombCallsForwardToTheStoryController) {
    auto& level = makeLevel([](sf::LevelController&) {});
    auto& story = attachStory(level);
    auto& hud = make<sf::UIController>("HUD", [](sf::UIController&) {});
    auto& bombObj = world->createObject("BombButton");
    bombObj.setActive(false);
    hud.bombBtn = &bombObj.addComponent<eng::Button>();
    // The button is reached from the level through gc, then the story's ui, then bombBtn. If one
    // of these links is not set, the level's calls cannot reach it.
    story.ui = &hud;
    // Picked up: shown, not yet usable; in the zone: usable.
    level.pickupBomb();
    EXPECT_TRUE(bombObj.activeSelf());
    EXPECT_FALSE(hud.bombBtn->interactable);
    level.enablePlantBomb();
    EXPECT_TRUE(hud.bombBtn->interactable);

    // Puts the button back to hidden and unusable, so that a change made by the level without a
    // story controller would be seen.
    bombObj.setActive(false);
    hud.bombBtn->interactable = false;
    auto& alone = makeLevel([](sf::LevelController&) {});
    alone.enablePlantBomb();  // nobody to tell: nothing happens
    alone.pickupBomb();
    EXPECT_FALSE(bombObj.activeSelf());
    EXPECT_FALSE(hud.bombBtn->interactable);
}

TEST_F(LevelControllerTest, FirstFrameTurnsOnTheRadarAndTheVisibleMapMarkers) {
    auto& marker = world->createObject("DistanceMarker");
    auto& hud = make<sf::UIController>("HUD", [&](sf::UIController& h) { h.uiElement = &marker; });
    sf::UIController::instanse = &hud;
    auto& shown = world->createObject("Pickup");
    auto& shownMarker = shown.addComponent<eng::MinimapMarker>();
    // Both markers start disabled, so one that is enabled after the frame was switched on by the
    // level.
    shownMarker.setEnabled(false);
    auto& waiting = world->createObject("WaitingSoldier");
    auto& waitingMarker = waiting.addComponent<eng::MinimapMarker>();
    waitingMarker.setEnabled(false);
    waiting.setActive(false);

    auto& level = makeLevel([](sf::LevelController&) {});
    auto& story = attachStory(level);
    auto& radar = world->createObject("Radar");
    radar.setActive(false);
    // The story and its radar are attached after the level is created. That is early enough,
    // because the level's first-frame work happens in the step below and not while it wakes.
    story.radar = &radar;
    world->step(kFrame);
    EXPECT_TRUE(radar.activeSelf());
    EXPECT_FALSE(marker.activeSelf()) << "the distance marker waits for its target";
    EXPECT_TRUE(shownMarker.enabled());
    // A soldier still waiting for its rail point is not woken by its marker.
    EXPECT_FALSE(waiting.activeSelf());

    radar.setActive(false);
    // InitLevel can also be called directly and repeats the radar part, which is why the radar was
    // switched off again just above.
    level.InitLevel();
    EXPECT_TRUE(radar.activeSelf());
}

TEST_F(LevelControllerTest, FirstLevelCreatedStaysRegistered) {
    auto& first = makeLevel([](sf::LevelController&) {});
    // A second level in the same world must not take over the static reference set by the first.
    makeLevel([](sf::LevelController&) {});
    EXPECT_EQ(sf::LevelController::instance.get(), &first);
}

TEST_F(LevelControllerTest, QueriesReturnTheLevelData) {
    auto& level = makeLevel([](sf::LevelController& l) {
        // Only the middle objective is complete, so the check on element 1 also shows that the
        // list comes back in order.
        l.objectives = {objective(1), objective(2, true), objective(3)};
        l.levelType = sf::LevelType::bothType;
        l.levelReward = 750;
    });
    EXPECT_EQ(level.GetObjectivesDetails(),
              (std::vector<std::string>{"Objective text 1", "Objective text 2", "Objective text 3"}));
    ASSERT_EQ(level.GetLevelObjectives().size(), 3u);
    EXPECT_TRUE(level.GetLevelObjectives()[1].objectiveStatus);
    EXPECT_EQ(level.GetLevelType(), sf::LevelType::bothType);
    EXPECT_EQ(level.GetLevelReward(), 750);
    // Hooks with no effect.
    level.ChangePlayerPosition();
    // The enemy hook gets a count of 3, yet the rail index must stay at its starting -1 and the
    // wake-all flag must stay false.
    level.activateCertainEnemies(nullptr, 3);
    EXPECT_EQ(level.currentPointIndex, -1);
    EXPECT_FALSE(level.allEnemiesActive);
}

// ---- scene data ----

class LevelControllerSceneTest : public LevelControllerTest {
protected:
    // One level object with the given fields; null (and the errors) when refused.
    sf::LevelController* load(const nlohmann::json& fields, std::vector<eng::ContentError>& errors) {
        // The point and the soldier carry ids so that the level's fields can name them in "ref"
        // entries. The soldier is stored inactive, like one waiting for its rail point.
        nlohmann::json doc = {
            {"name", "Gameplay"},
            {"objects",
             {{{"id", "p0"}, {"name", "Point0"}},
              {{"id", "s0"}, {"name", "Soldier0"}, {"active", false}},
              {{"id", "level"}, {"name", "Level3"}, {"components", {{{"type", "LevelController"}, {"fields", fields}}}}}}}};
        eng::ContentStore store;
        std::vector<eng::GameObject*> roots;
        if (!eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/level.json", &roots, errors))
            return nullptr;
        // The level is looked up by its path from the root. A null result can thus also mean that
        // the object or its component was not found, not just that the scene was refused.
        auto* go = world->find("/Level3");
        return go ? go->getComponent<sf::LevelController>() : nullptr;
    }
};

TEST_F(LevelControllerSceneTest, ReadsLevelTypeByNameOrNumberAndTheObjectiveRecords) {
    const std::pair<nlohmann::json, sf::LevelType> types[] = {
        {"enemiesType", sf::LevelType::enemiesType}, {"ObjectiveType", sf::LevelType::ObjectiveType},
        {"bothType", sf::LevelType::bothType},       {1, sf::LevelType::ObjectiveType},
        {2, sf::LevelType::bothType}};
    for (auto& [given, want] : types) {
        SCOPED_TRACE(given.dump());
        // The old world is destroyed before the new one is built, so a path such as "/Point0" can
        // find only this case's object.
        world.reset();
        world = std::make_unique<eng::World>();
        std::vector<eng::ContentError> errors;
        // The braces follow nlohmann::json's rule: a list of pairs that each begin with a string
        // becomes an object, and other lists become arrays. So the value of playerPoints is an
        // array holding one object with a "ref" key.
        auto* level = load({{"levelType", given},
                            {"totalEnemiesCount", 4},
                            {"levelReward", 300},
                            {"NoMap", true},
                            {"playerPoints", {{{"ref", "p0"}}}},
                            {"playerIndexWise", {1}},
                            {"levelEnemies", {{{"ref", "s0"}}}},
                            {"objectives",
                             {{{"objectiveDetail", "Kill the guards"}, {"objectiveIndex", 1}},
                              {{"objectiveDetail", "Reach the exit"}, {"objectiveIndex", 2}, {"objectiveStatus", true}}}}},
                           errors);
        ASSERT_NE(level, nullptr) << (errors.empty() ? "" : errors.front().text());
        EXPECT_EQ(level->levelType, want);
        EXPECT_EQ(level->totalEnemiesCount, 4);
        EXPECT_EQ(level->levelReward, 300);
        EXPECT_TRUE(level->NoMap);
        // This field is not given in the data, so it must keep its starting value, meaning no rail
        // point has been reached.
        EXPECT_EQ(level->currentPointIndex, -1);
        ASSERT_EQ(level->playerPoints.size(), 1u);
        EXPECT_EQ(level->playerPoints[0].get(), world->find("/Point0"));
        ASSERT_EQ(level->levelEnemies.size(), 1u);
        EXPECT_EQ(level->levelEnemies[0].get(), world->find("/Soldier0"));
        ASSERT_EQ(level->objectives.size(), 2u);
        EXPECT_EQ(level->objectives[0].objectiveDetail, "Kill the guards");
        EXPECT_EQ(level->objectives[1].objectiveIndex, 2);
        // The first record leaves out objectiveStatus and must come out as not complete, while the
        // second sets it to true.
        EXPECT_FALSE(level->objectives[0].objectiveStatus);
        EXPECT_TRUE(level->objectives[1].objectiveStatus);
    }
}

TEST_F(LevelControllerSceneTest, RefusesBrokenLevelDataNamingTheField) {
    struct Case {
        const char* what;
        nlohmann::json fields;
        const char* mentions;
    };
    // Indexes in the messages are zero-based, so the counts 1, -1 are reported at
    // playerIndexWise[1]. The row with two points names the same object twice on purpose: only the
    // number of points against the number of counts matters there.
    const Case cases[] = {
        {"unknown level type", {{"levelType", "bossType"}}, "levelType"},
        {"negative kill total", {{"totalEnemiesCount", -2}}, "totalEnemiesCount"},
        {"negative rail count", {{"playerIndexWise", {1, -1}}}, "playerIndexWise[1]"},
        {"fewer counts than rail points", {{"playerPoints", {{{"ref", "p0"}}, {{"ref", "p0"}}}}, {"playerIndexWise", {1}}},
         "playerIndexWise has 1 counts for 2 playerPoints"},
        {"unknown objective field", {{"objectives", {{{"objectiveText", "x"}}}}}, "objectiveText"},
        {"objective flag not a bool", {{"objectives", {{{"objectiveStatus", "yes"}}}}}, "objectiveStatus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.reset();
        world = std::make_unique<eng::World>();
        std::vector<eng::ContentError> errors;
        // A refused scene must return no level and also give at least one error, since a bare null
        // would not tell the author of the data what to correct.
        EXPECT_EQ(load(c.fields, errors), nullptr);
        ASSERT_FALSE(errors.empty());
        std::string all;
        // The messages are joined before the search, so the test does not depend on which error
        // holds the field name or on their order.
        for (auto& e : errors) all += e.text() + "\n";
        EXPECT_NE(all.find(c.mentions), std::string::npos) << all;
        EXPECT_NE(all.find("scenes/level.json"), std::string::npos) << all;
    }
}

}  // namespace
