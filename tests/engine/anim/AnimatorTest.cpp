/*
 * Drives an animation state machine through a real World and checks which state it plays, how far
 * it has got and which operations its events call. The fixture fills an inactive object from JSON
 * through reflection and then wakes it, so its tests start in Idle with a listener on the same
 * object. Tests set parameters first and step afterwards, because transitions are taken while the
 * world steps. The last test uses no fixture, since it needs a controller whose declaration is
 * wrong.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

using namespace eng;

namespace {

class StepListener : public Component {
    ENG_COMPONENT(StepListener, Component)
public:
    std::vector<std::string> heard;
    void FootStep(std::string foot) { heard.push_back(foot); }
    void Fire() { heard.push_back("fire"); }
};
// The operation names must equal the "function" strings in kController, since events find their
// receiver by name. FootStep takes the event's stringParameter, Fire takes nothing.
ENG_REGISTER_COMPONENT(StepListener) {
    t.op("FootStep", &StepListener::FootStep);
    t.op("Fire", &StepListener::Fire);
}

// Scene data of a small soldier controller, read through reflection like a scene file.
const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Shoot", "type": "Trigger"},
                 {"name": "IsDead", "type": "Bool"}],
  "layers": [{
    "name": "Base",
    "states": [
      {"name": "Idle", "length": 1},
      {"name": "Walk", "length": 1, "events": [{"time": 0.25, "function": "FootStep", "stringParameter": "left"},
                                               {"time": 0.75, "function": "FootStep", "stringParameter": "right"}]},
      {"name": "Fire", "length": 0.5, "loop": false, "events": [{"time": 0.1, "function": "Fire"}]},
      {"name": "Dead", "length": 2, "loop": false}
    ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
      {"from": "Idle", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "If"}]},
      {"from": "Fire", "to": "Idle", "hasExitTime": true, "exitTime": 1},
      {"from": "*", "to": "Dead", "conditions": [{"parameter": "IsDead", "mode": "If"}]}
    ]
  }]
})";

struct AnimatorWorld : ::testing::Test {
    World world;
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    StepListener* ears = nullptr;
    void SetUp() override {
        go = &world.createObject("Soldier");
        go->setActive(false);  // fields first, then wake, like a scene load
        const TypeInfo* t = TypeRegistry::find("Animator");
        ASSERT_TRUE(t);
        anim = static_cast<Animator*>(go->addComponent(*t));
        json j = json::parse(kController);
        for (auto it = j.begin(); it != j.end(); ++it) {
            std::string err;
            ASSERT_TRUE(t->findField(it.key())->set(*anim, it.value(), nullptr, err)) << it.key() << ": " << err;
        }
        EXPECT_TRUE(t->validate(*anim).empty());
        // Added while the object is still inactive, so the listener is in place when the animator
        // wakes.
        ears = &go->addComponent<StepListener>();
        go->setActive(true);
    }
    // The default step of 0.125 s is exact in binary, so 8 frames add up to exactly one loop of a
    // length-1 state, with no rounding drift.
    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace

TEST_F(AnimatorWorld, TransitionsAndEventsCallOperationsByName) {
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    anim->SetFloat("Speed", 1);
    frames(1);
    EXPECT_EQ(anim->currentStateName(0), "Walk");
    frames(8);  // one full loop of Walk: both steps once
    EXPECT_EQ(ears->heard, (std::vector<std::string>{"left", "right"}));
    // Shoot only leads out of Idle, so Walk has to be left first: Speed 0 is below the 0.1
    // threshold and one frame brings Idle back.
    anim->SetFloat("Speed", 0);
    frames(1);
    anim->SetTrigger("Shoot");
    EXPECT_TRUE(anim->GetBool("Shoot"));
    frames(1);
    EXPECT_EQ(anim->currentStateName(0), "Fire");
    EXPECT_FALSE(anim->GetBool("Shoot"));  // consumed
    frames(4);  // 0.5 s: Fire ends and returns to Idle
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    EXPECT_EQ(ears->heard.back(), "fire");
    anim->SetBool("IsDead", true);
    frames(1);
    EXPECT_EQ(anim->currentStateName(0), "Dead");
    frames(3);
    EXPECT_EQ(anim->currentStateName(0), "Dead");  // no self transition from "*"
    // The frame that takes a transition adds no time to the new state, so just the 3 later frames
    // count: 0.375 s of Dead's 2 s is 0.1875.
    EXPECT_NEAR(anim->normalizedTime(0), 3 * 0.125f / 2, 1e-5);
}

TEST_F(AnimatorWorld, TimeScaleSpeedUnscaledModeAndEnabledFlag) {
    world.time().timeScale = 0;
    frames(4);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0);
    anim->updateMode = AnimatorUpdateMode::UnscaledTime;
    // Idle has length 1, so normalized time equals played seconds: 2 unscaled frames give 0.25,
    // and one more at speed 2 adds another 0.25.
    frames(2);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.25f);
    anim->speed = 2;
    frames(1);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.5f);
    anim->setEnabled(false);
    frames(2);
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0.5f);
    anim->setEnabled(true);  // re-enabled: back to the default state
    EXPECT_FLOAT_EQ(anim->normalizedTime(0), 0);
    anim->Play("Dead", 0, 0.5f);
    // Has to be set before the object goes inactive; without it the wake-up would return to Idle,
    // as the re-enable above does.
    anim->keepAnimatorStateOnDisable = true;
    go->setActive(false);
    go->setActive(true);
    EXPECT_EQ(anim->currentStateName(0), "Dead");
}

TEST_F(AnimatorWorld, UnknownNamesAreLoggedOnceAndIgnored) {
    Log::clear();
    anim->SetFloat("Sped", 1);
    anim->SetFloat("Sped", 2);
    anim->SetInteger("Speed", 1);  // wrong type
    anim->Play("Jump");
    EXPECT_EQ(anim->currentStateName(0), "Idle");
    int lines = 0;
    for (auto& l : Log::lines()) lines += l.find("\"Sped\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Log::contains("\"Jump\""));
    EXPECT_TRUE(Log::contains("int parameter \"Speed\""));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0);
}

TEST_F(AnimatorWorld, PlayByNameOperationAndEventWithoutReceiver) {
    ASSERT_TRUE(anim->call("Play", Value("Walk")));
    EXPECT_EQ(anim->currentStateName(0), "Walk");
    // Destruction is deferred, so one frame has to pass before the listener is gone. Clearing the
    // log after that leaves only what the later frames write.
    world.destroy(ears);
    frames(1);
    Log::clear();
    // At Speed 0 the frame above already let Walk fall back to Idle. Speed 1 leads into Walk again
    // on the first frame, and the other three reach 0.375, past the "left" event at 0.25.
    anim->SetFloat("Speed", 1);
    frames(4);
    EXPECT_TRUE(Log::contains("\"FootStep\" of state \"Walk\" has no receiver"));
}

TEST(Animator, BrokenDeclarationIsReportedByValidationAndAtWake) {
    World world;
    auto& go = world.createObject("Broken");
    go.setActive(false);
    auto& a = go.addComponent<Animator>();
    AnimLayerDef l;
    l.name = "Base";
    l.states.push_back({});
    l.states[0].name = "Idle";
    AnimTransition t;
    t.from = "Idle";
    t.to = "Missing";
    // With an exit time the transition needs no conditions, which leaves the unknown target as the
    // single error expected below.
    t.hasExitTime = true;
    l.transitions.push_back(t);
    a.layers.push_back(l);
    auto errs = Animator::staticType().validate(a);
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("'Missing'"), std::string::npos);
    Log::clear();
    go.setActive(true);
    world.step(0.1f);  // no crash, nothing plays
    EXPECT_TRUE(Log::contains("Animator \"Broken\""));
    EXPECT_EQ(a.currentStateName(0), "");
}
