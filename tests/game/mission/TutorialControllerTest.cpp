// The level-mode tutorial: which level lays out which step, and the helpers the
// controls call to dismiss their hints.
#include "MissionTestWorld.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneFile.hpp"
#include "game/mission/TutorialController.hpp"

namespace missiontest {
namespace {

// Checks the tutorial controller on hand-built steps and on steps loaded from scene JSON. Starting
// a level picks a step, hides and shows that step's objects and reveals its first hint; the hint
// helpers then work on step indexes, not level numbers. The controller is reached through a static
// instance that the first one created claims, so tests that build or load one clear it beforehand.
class TutorialControllerTest : public MissionWorldTest {
protected:
    // Four steps; each hides one object, shows one and has two hint animations (all
    // hints start hidden).
    sf::TutorialController& build() {
        // The first controller keeps the instance, so a stale one would stop the new one from
        // claiming it. The level test calls this once per case in the same world, where the
        // earlier controllers still exist.
        sf::TutorialController::instance.reset();
        auto& t = obj("Tutorial").addComponent<sf::TutorialController>();
        for (int s = 0; s < 4; ++s) {
            sf::Tutorial step;
            std::string n = std::to_string(s);
            step.obj_to_deactive = {&obj("Off" + n)};
            step.obj_to_active = {&obj("On" + n)};
            for (int a = 0; a < 2; ++a) {
                auto& hint = obj("Hint" + n + std::to_string(a));
                hint.setActive(false);
                step.anim.push_back(&hint);
            }
            // Hidden beforehand, so that being active later proves the step was laid out.
            step.obj_to_active.front()->setActive(false);
            t.tut.push_back(step);
        }
        return t;
    }
    // True only if the step's object is hidden, its counterpart shown, and just the first of the
    // two hints visible. The second hint waits for the stick drag.
    static bool laidOut(const sf::Tutorial& s) {
        return !s.obj_to_deactive[0]->activeSelf() && s.obj_to_active[0]->activeSelf() && s.anim[0]->activeSelf() &&
               !s.anim[1]->activeSelf();
    }
};

TEST_F(TutorialControllerTest, FirstControllerIsTheInstance) {
    auto& first = build();
    EXPECT_EQ(sf::TutorialController::instance.get(), &first);
    obj("Second").addComponent<sf::TutorialController>();
    EXPECT_EQ(sf::TutorialController::instance.get(), &first);
}

TEST_F(TutorialControllerTest, EachLevelLaysOutItsOwnStep) {
    struct Case {
        int level, step;  // step -1: none
    };
    // Level and step part ways after 2: level 3 has no step and level 4 uses step 3. Levels below
    // or beyond the known ones, such as -1 and 12, also give -1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, -1}, Case{4, 3}, Case{5, -1}, Case{-1, -1},
                          Case{12, -1}}) {
        SCOPED_TRACE(c.level);
        auto& t = build();
        eng::Log::clear();
        t.StartTutorial(c.level);
        // The level is logged even when it has no step.
        EXPECT_TRUE(eng::Log::contains("i= " + std::to_string(c.level)));
        EXPECT_EQ(sf::TutorialController::StepForLevel(c.level), c.step);
        for (int s = 0; s < 4; ++s) {
            const auto& step = t.tut[static_cast<std::size_t>(s)];
            if (s == c.step) {
                EXPECT_TRUE(laidOut(step)) << "step " << s;
            } else {
                // Steps other than the chosen one must stay as built; for a level with step -1
                // that means all four.
                EXPECT_TRUE(step.obj_to_deactive[0]->activeSelf()) << "step " << s;
                EXPECT_FALSE(step.anim[0]->activeSelf()) << "step " << s;
            }
        }
    }
}

TEST_F(TutorialControllerTest, MissingStepsAreSkippedWithALogLine) {
    auto& t = build();
    // Leaves steps 0 and 1, so level 4, which maps to step 3, points past the end of the list.
    t.tut.resize(2);
    t.tut[1].anim.clear();
    t.StartTutorial(4);
    EXPECT_TRUE(eng::Log::contains("no tutorial step 3"));
    t.StartTutorial(1);  // a step without hints still lays out the rest
    EXPECT_TRUE(t.tut[1].obj_to_active[0]->activeSelf());
    // Step 1 exists but has no hints, and step 9 does not exist; both calls must simply return.
    t.HideHint(1);
    t.HideHint(9);
    t.SwapStickHint();
    // Runs past the five seconds after which the swapped hint is hidden, so a delayed access to
    // the absent hints would show up here.
    run(6);
}

TEST_F(TutorialControllerTest, ControlsDismissTheirHints) {
    auto& t = build();
    // Level 1 is left out because its step has the stick hint, covered by its own test.
    for (int level : {0, 2, 4}) {
        int step = sf::TutorialController::StepForLevel(level);
        t.StartTutorial(level);
        ASSERT_TRUE(t.tut[static_cast<std::size_t>(step)].anim[0]->activeSelf());
        // Takes the step, not the level: for level 4 this is HideHint(3).
        t.HideHint(step);
        EXPECT_FALSE(t.tut[static_cast<std::size_t>(step)].anim[0]->activeSelf()) << "level " << level;
    }
}

TEST_F(TutorialControllerTest, StickDragShowsTheSecondHintForFiveSeconds) {
    auto& t = build();
    t.StartTutorial(1);
    t.SwapStickHint();
    EXPECT_FALSE(t.tut[1].anim[0]->activeSelf());
    EXPECT_TRUE(t.tut[1].anim[1]->activeSelf());
    // Brackets the five seconds: still shown at 4.9 s, gone by 5.1 s.
    run(4.9);
    EXPECT_TRUE(t.tut[1].anim[1]->activeSelf());
    run(0.2);
    EXPECT_FALSE(t.tut[1].anim[1]->activeSelf());
}

TEST_F(TutorialControllerTest, StepsComeFromSceneData) {
    sf::TutorialController::instance.reset();
    // The hint starts inactive and the pad active, so both must flip when level 0 starts. The refs
    // are ids within the scene, while the lookups below use object names.
    auto doc = nlohmann::json::parse(R"({"name": "T", "objects": [
        {"id": "fire", "name": "FireHint", "active": false},
        {"id": "pad", "name": "Pad"},
        {"id": "tut", "name": "Tutorial", "components": [{"type": "TutorialController", "fields": {
            "fireBtn": {"ref": "pad"},
            "tut": [{"obj_to_deactive": [{"ref": "pad"}], "obj_to_active": [], "anim": [{"ref": "fire"}]}]}}]}]})");
    eng::ContentStore content;
    eng::SceneInstantiator scenes(*world, content);
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(scenes.instantiateScene(doc, "T.json", nullptr, errors)) << (errors.empty() ? "" : errors[0].text());
    world->endLoad(true);  // the caller ends a scene load
    auto* t = sf::TutorialController::instance.get();
    ASSERT_TRUE(t);
    ASSERT_EQ(t->tut.size(), 1u);
    t->StartTutorial(0);
    EXPECT_TRUE(world->find("/FireHint")->activeSelf());
    EXPECT_FALSE(world->find("/Pad")->activeSelf());
}

TEST_F(TutorialControllerTest, BrokenStepDataIsAnErrorNamingTheField) {
    // A number stands where the list of hints belongs. The load must fail with an error that names
    // the field, and leave no half-built Tutorial object in the world.
    auto doc = nlohmann::json::parse(R"({"name": "T", "objects": [
        {"id": "tut", "name": "Tutorial", "components": [{"type": "TutorialController", "fields": {
            "tut": [{"anim": 5}]}}]}]})");
    eng::ContentStore content;
    eng::SceneInstantiator scenes(*world, content);
    std::vector<eng::ContentError> errors;
    EXPECT_FALSE(scenes.instantiateScene(doc, "T.json", nullptr, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].text().find("tut"), std::string::npos) << errors[0].text();
    EXPECT_EQ(world->find("/Tutorial"), nullptr);
}

}  // namespace
}  // namespace missiontest
