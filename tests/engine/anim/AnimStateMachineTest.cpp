/*
 * Drives AnimStateMachine by hand, without a world or components: a machine is built from
 * parameter and layer declarations, parameters are set, and update() is called with a frame time,
 * an animator speed and a vector for fired events. The checks then read back state names,
 * normalised time, blend weight and those events. Time is normalised, so 1.0 is one full pass of a
 * state and looping states count past it. The Soldier fixture shares one two-layer controller and
 * one event vector that keeps growing unless a test clears it. The later tests build small
 * machines of their own, including declarations that build() has to refuse with a message.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimStateMachine.hpp"

using namespace eng;

namespace {

// The remaining AnimStateDef fields, such as speed and speedParameter, keep their defaults; a test
// that needs them sets them on the returned value.
AnimStateDef state(std::string name, float length, bool loop = true, std::vector<AnimEventDef> ev = {}) {
    AnimStateDef s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(ev);
    return s;
}

// With the defaults a transition has no exit time, so it needs at least one condition; build()
// refuses one that has neither.
AnimTransition trans(std::string from, std::string to, std::vector<AnimCondition> c, bool exit = false,
                     float exitTime = 1) {
    AnimTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(c);
    t.hasExitTime = exit;
    t.exitTime = exitTime;
    return t;
}

// A soldier-like controller: idle/walk by speed, shooting flag, hit trigger from anywhere,
// a reload that returns to idle at its end.
struct Soldier : ::testing::Test {
    AnimStateMachine m;
    std::vector<FiredAnimEvent> fired;
    void SetUp() override {
        // Pose starts at 2 so that a declared default can be told apart from a plain zero.
        std::vector<AnimParamDef> params = {{"Vertical", AnimParamType::Float, 0},
                                            {"IsShoot", AnimParamType::Bool, 0},
                                            {"HitTrg", AnimParamType::Trigger, 0},
                                            {"Pose", AnimParamType::Int, 2}};
        AnimLayerDef base;
        base.name = "Base";
        AnimEventDef step, done;
        step.time = 0.5f;
        step.function = "FootStep";
        done.time = 1.0f;
        done.function = "HitDone";
        // Hit does not loop, and its HitDone event sits at normalised time 1.0, the same moment as
        // the exit time of Hit -> Idle. The event must therefore fire on the very frame that
        // leaves the state.
        base.states = {state("Idle", 2), state("Walk", 1, true, {step}), state("Shoot", 1),
                       state("Hit", 0.5f, false, {done})};
        // A "*" source matches whatever state is current. Hit -> Idle has no conditions and is
        // decided by its exit time alone. There is deliberately no Walk -> Shoot entry, which the
        // condition test relies on.
        base.transitions = {
            trans("Idle", "Walk", {{"Vertical", AnimConditionMode::Greater, 0.1f}}),
            trans("Walk", "Idle", {{"Vertical", AnimConditionMode::Less, 0.1f}}),
            trans("Idle", "Shoot", {{"IsShoot", AnimConditionMode::If, 0}}),
            trans("Shoot", "Idle", {{"IsShoot", AnimConditionMode::IfNot, 0}}),
            trans("*", "Hit", {{"HitTrg", AnimConditionMode::If, 0}}),
            trans("Hit", "Idle", {}, true, 1.0f),
        };
        AnimLayerDef upper;
        upper.name = "Upper";
        upper.states = {state("Empty", 1), state("Rifle_Reload_2", 2, false)};
        upper.transitions = {trans("Rifle_Reload_2", "Empty", {}, true, 1.0f)};
        std::string err;
        ASSERT_TRUE(m.build(params, {base, upper}, err)) << err;
    }
    // Events are appended to fired across calls, so a test that counts them must filter by name or
    // clear the vector first.
    void step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) m.update(dt, 1.0f, fired);
    }
};

}  // namespace

TEST_F(Soldier, StartsInDefaultStatesAndAdvancesNormalisedTimeByLengthAndSpeed) {
    EXPECT_EQ(m.currentStateName(0), "Idle");
    EXPECT_EQ(m.currentStateName(1), "Empty");
    EXPECT_EQ(m.layerIndex("Upper"), 1);
    step(5);
    EXPECT_NEAR(m.normalizedTime(0), 0.25f, 1e-5);  // 0.5 s of a 2 s state
    // 0.1 s at speed 2 in a 2 s state adds 0.1 * 2 / 2 = 0.1, against 0.05 for a normal step.
    m.update(0.1f, 2.0f, fired);                      // animator speed doubles the rate
    EXPECT_NEAR(m.normalizedTime(0), 0.35f, 1e-5);
    // 20 steps of 0.1 s are 2 s, one whole pass of Idle, so 0.35 becomes 1.35 instead of wrapping
    // back to 0.35.
    step(20);
    EXPECT_NEAR(m.normalizedTime(0), 1.35f, 1e-4);  // keeps counting over loops
    EXPECT_EQ(m.parameters().getInt("Pose"), 2);
}

TEST_F(Soldier, TransitionsFollowParameterConditions) {
    m.parameters().setFloat("Vertical", 0.5f);
    // The frame that takes a transition leaves the new state at time 0; the new state starts to
    // advance on the following update.
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Walk");
    EXPECT_FLOAT_EQ(m.normalizedTime(0), 0);
    m.parameters().setBool("IsShoot", true);
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Walk");  // no Walk -> Shoot transition
    m.parameters().setFloat("Vertical", 0);
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Idle");
    // IsShoot has been true since Walk, yet Shoot is reached one update after Idle. The update
    // that entered Idle did not chain straight on into a second transition.
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Shoot");
    m.parameters().setBool("IsShoot", false);
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Idle");
}

TEST_F(Soldier, TriggerIsConsumedByTheTransitionAndExitTimeReturns) {
    m.parameters().setFloat("Vertical", 0.5f);
    step(1);
    m.parameters().setTrigger("HitTrg");
    // A pending trigger reads as true through getBool, which is how the test sees it before and
    // after it is consumed.
    EXPECT_TRUE(m.parameters().getBool("HitTrg"));
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Hit");
    EXPECT_FALSE(m.parameters().getBool("HitTrg"));
    // Each step adds 0.1 / 0.5 = 0.2, so four steps reach 0.8 and the fifth reaches the exit time
    // 1.0.
    step(4);  // 0.4 s of 0.5 s: not yet at the exit time
    EXPECT_EQ(m.currentStateName(0), "Hit");
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Idle");
    // the event at the very end fired once, on the frame that reached it
    int done = 0;
    for (auto& f : fired) done += f.event.function == "HitDone";
    EXPECT_EQ(done, 1);
    // A trigger set where no transition uses it stays set until one does.
    m.parameters().setFloat("Vertical", 0);
    m.parameters().setTrigger("HitTrg");
    step(1);
    EXPECT_EQ(m.currentStateName(0), "Hit");
}

TEST_F(Soldier, EventsFireOncePerPassIncludingLoopsAndJumpedFrames) {
    // With Vertical at 1 the Walk -> Idle condition stays false, so no transition resets the time
    // while events are being counted.
    m.parameters().setFloat("Vertical", 1);  // stay in Walk
    m.play("Walk", 0, 0);
    // Counts the matching events since the previous call and then empties the vector, so each
    // expectation covers just the updates directly above it.
    auto count = [&] {
        int n = 0;
        for (auto& f : fired) n += f.event.function == "FootStep" && f.state == "Walk" && f.layer == 0;
        fired.clear();
        return n;
    };
    const float dt = 0.125f;  // exact in binary, so frames land on 0.5 exactly
    step(3, dt);              // 0 .. 0.375
    EXPECT_EQ(count(), 0);
    step(1, dt);  // reaches 0.5 exactly
    EXPECT_EQ(count(), 1);
    step(4, dt);  // 0.5 .. 1.0: the point already passed does not fire again
    EXPECT_EQ(count(), 0);
    step(4, dt);  // next loop reaches 1.5
    EXPECT_EQ(count(), 1);
    // The passes are at 2.5, 3.5 and 4.5. The start point 1.5 has already fired and is left out,
    // while the end point 4.5 is reached and counts, which gives 3.
    m.update(3.0f, 1.0f, fired);  // one long frame over three loops: 1.5 -> 4.5
    EXPECT_EQ(count(), 3);
    // After play() the starting point itself still counts as not yet passed, unlike the start of
    // an ordinary frame.
    m.play("Walk", 0, 0.5f);  // playing at the event's time fires it on the first frame
    step(1, dt);
    EXPECT_EQ(count(), 1);
    // Starting at 0.875 skips this pass's event at 0.5, so crossing into the next loop at 1.125
    // must fire nothing.
    ASSERT_TRUE(m.play("Walk", 0, 0.875f));
    m.update(0.25f, 1.0f, fired);  // wraps 0.875 -> 1.125
    EXPECT_EQ(count(), 0);
    m.update(0.5f, 1.0f, fired);  // 1.125 -> 1.625 passes 1.5
    EXPECT_EQ(count(), 1);
    // A frame of zero length covers no time and must not repeat the event that fired at 1.5.
    m.update(0, 1.0f, fired);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(m.currentStateName(0), "Walk");
}

TEST_F(Soldier, PlayByNameOnALayerAtNormalisedTime) {
    // Playing on layer 1 leaves layer 0 in Idle, because each layer keeps its own current state.
    EXPECT_TRUE(m.play("Rifle_Reload_2", 1, 0.25f));
    EXPECT_EQ(m.currentStateName(1), "Rifle_Reload_2");
    EXPECT_FLOAT_EQ(m.normalizedTime(1), 0.25f);
    EXPECT_EQ(m.currentStateName(0), "Idle");
    EXPECT_FALSE(m.play("Rifle_Reload_2", 0));  // not on that layer
    EXPECT_FALSE(m.play("Dance"));
    // 15 steps add 1.5 / 2 = 0.75, which brings the reload to its exit time of 1.0 and back to
    // Empty.
    step(15);  // 1.5 s of a 2 s state from 0.25 -> 1.0
    EXPECT_EQ(m.currentStateName(1), "Empty");
    EXPECT_TRUE(m.play("Shoot"));  // -1: the first layer that has it
    EXPECT_EQ(m.currentStateName(0), "Shoot");
}

TEST_F(Soldier, CrossFadeReportsBlendUntilItsDuration) {
    // Vertical is raised first because Walk would otherwise fall back to Idle by its own Less
    // condition during the fade.
    m.parameters().setFloat("Vertical", 1);
    ASSERT_TRUE(m.crossFade("Walk", 0.3f, 0));
    EXPECT_TRUE(m.isInTransition(0));
    EXPECT_EQ(m.previousStateName(0), "Idle");
    step(1);
    // The weight is elapsed time over fade duration: 0.1 / 0.3 is a third. Two more steps complete
    // the 0.3 and end the transition, and the weight then rests at 1.
    EXPECT_NEAR(m.transitionWeight(0), 1 / 3.0f, 1e-5);
    step(2);
    EXPECT_FALSE(m.isInTransition(0));
    EXPECT_FLOAT_EQ(m.transitionWeight(0), 1);
}

// An exit time is a point the state has to pass, not a threshold it stays beyond. Go turns true at
// 0.7, after the point at 0.5 has gone by, so the transition waits until 1.5, the same point one
// loop later.
TEST(AnimStateMachine, ExitTimeBelowOneComesRoundEveryLoop) {
    AnimStateMachine m;
    AnimLayerDef l;
    l.states = {state("Loop", 1), state("Next", 1)};
    l.transitions = {trans("Loop", "Next", {{"Go", AnimConditionMode::If, 0}}, true, 0.5f)};
    std::string err;
    ASSERT_TRUE(m.build({{"Go", AnimParamType::Bool, 0}}, {l}, err)) << err;
    std::vector<FiredAnimEvent> ev;
    for (int i = 0; i < 7; ++i) m.update(0.1f, 1, ev);  // past 0.5 with Go false
    m.parameters().setBool("Go", true);
    for (int i = 0; i < 7; ++i) m.update(0.1f, 1, ev);  // 0.7 .. 1.4: not at the exit point yet
    EXPECT_EQ(m.currentStateName(0), "Loop");
    m.update(0.1f, 1, ev);  // 1.5
    EXPECT_EQ(m.currentStateName(0), "Next");
}

TEST(AnimStateMachine, SpeedParameterScalesTheState) {
    AnimStateMachine m;
    AnimLayerDef l;
    l.states = {state("Run", 1)};
    l.states[0].speed = 2;
    l.states[0].speedParameter = "Mult";
    std::string err;
    // The rate is the product of the state's speed and its speed parameter: 1.0 s * 2 * 0.25 gives
    // 0.5. With Mult at 1, another 0.1 s adds 0.2 and gives 0.7.
    ASSERT_TRUE(m.build({{"Mult", AnimParamType::Float, 0.25f}}, {l}, err)) << err;
    std::vector<FiredAnimEvent> ev;
    m.update(1.0f, 1, ev);
    EXPECT_FLOAT_EQ(m.normalizedTime(0), 0.5f);
    m.parameters().setFloat("Mult", 1);
    m.update(0.1f, 1, ev);
    EXPECT_FLOAT_EQ(m.normalizedTime(0), 0.7f);
    // reset() returns parameters to their declared defaults as well as rewinding the state, so
    // Mult reads 0.25 again and not the 1 set above.
    m.reset();
    EXPECT_FLOAT_EQ(m.normalizedTime(0), 0);
    EXPECT_FLOAT_EQ(m.parameters().getFloat("Mult"), 0.25f);
}

TEST(AnimStateMachine, ParametersRejectWrongNamesAndTypes) {
    AnimParameters p;
    std::string err;
    // Defaults are declared as floats whatever the parameter's type; for an Int the fraction is
    // dropped, so 3.7 becomes 3.
    ASSERT_TRUE(p.define({{"a", AnimParamType::Int, 3.7f}, {"b", AnimParamType::Bool, 1}}, err));
    EXPECT_EQ(p.getInt("a"), 3);
    EXPECT_TRUE(p.getBool("b"));
    // Setters report a wrong type or an unknown name by returning false. Reading with the wrong
    // type gives 0 and does not convert: getFloat on the Int holding 3 returns 0.
    EXPECT_FALSE(p.setFloat("a", 1));
    EXPECT_FALSE(p.setTrigger("b"));
    EXPECT_FALSE(p.setBool("zz", true));
    EXPECT_FLOAT_EQ(p.getFloat("a"), 0);
    EXPECT_FALSE(p.define({{"a", AnimParamType::Int, 0}, {"a", AnimParamType::Bool, 0}}, err));
    EXPECT_NE(err.find("'a'"), std::string::npos);
}

TEST(AnimStateMachine, BuildRejectsBrokenDeclarationsWithAMessage) {
    // mention is a piece of text the error must contain, so a declaration refused for some other
    // reason still fails the test.
    struct Case {
        const char* what;
        std::vector<AnimLayerDef> layers;
        const char* mention;
    };
    auto layer = [](std::vector<AnimStateDef> s, std::vector<AnimTransition> t, std::string def = "") {
        AnimLayerDef l;
        l.name = "L";
        l.states = std::move(s);
        l.transitions = std::move(t);
        l.defaultState = std::move(def);
        return l;
    };
    // Each case is valid apart from one fault. "unknown target", for instance, passes true for the
    // exit time; otherwise the transition could also be refused for having nothing that decides
    // it.
    std::vector<Case> cases = {
        {"no states", {layer({}, {})}, "no states"},
        {"duplicate", {layer({state("A", 1), state("A", 1)}, {})}, "'A'"},
        {"zero length", {layer({state("A", 0)}, {})}, "'A'"},
        {"bad default", {layer({state("A", 1)}, {}, "B")}, "'B'"},
        {"unknown target", {layer({state("A", 1)}, {trans("A", "B", {}, true)})}, "'B'"},
        {"never decides", {layer({state("A", 1), state("B", 1)}, {trans("A", "B", {})})}, "exit time"},
        {"unknown param", {layer({state("A", 1), state("B", 1)}, {trans("A", "B", {{"x", AnimConditionMode::If, 0}})})}, "'x'"},
        {"float equals", {layer({state("A", 1), state("B", 1)}, {trans("A", "B", {{"f", AnimConditionMode::Equals, 0}})})}, "'f'"},
        {"bool greater", {layer({state("A", 1), state("B", 1)}, {trans("A", "B", {{"b", AnimConditionMode::Greater, 0}})})}, "'b'"},
        {"trigger ifnot", {layer({state("A", 1), state("B", 1)}, {trans("A", "B", {{"t", AnimConditionMode::IfNot, 0}})})}, "'t'"},
    };
    // x is left undeclared for the "unknown param" case, while f, b and t are each paired with a
    // condition mode that their type does not support.
    std::vector<AnimParamDef> params = {{"f", AnimParamType::Float, 0}, {"b", AnimParamType::Bool, 0},
                                        {"t", AnimParamType::Trigger, 0}};
    for (const Case& c : cases) {
        AnimStateMachine m;
        std::string err;
        EXPECT_FALSE(m.build(params, c.layers, err)) << c.what;
        EXPECT_NE(err.find(c.mention), std::string::npos) << c.what << ": " << err;
        // A refused build leaves the machine with no layers, and asking for the state of layer 0
        // then gives an empty name, so a caller can keep querying it after a failure.
        EXPECT_EQ(m.layerCount(), 0) << c.what;
        EXPECT_EQ(m.currentStateName(0), "") << c.what;
    }
}
