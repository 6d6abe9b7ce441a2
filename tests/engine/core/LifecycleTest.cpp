/*
 * Pins down the order in which a World wakes, starts, updates, disables and destroys components,
 * and how lookups, messages, reparenting and copying treat the hierarchy. Recorder components
 * write callbacks to one shared journal, which tests compare with the expected order. Several
 * tests clear the journal after their setup, so that just the calls under test remain. Starting,
 * updating and deferred destruction happen while the world steps, so tests make a change, step,
 * and then look. The last two tests use no fixture because they check process-wide state: the
 * current world and the application's listeners.
 */
#include <gtest/gtest.h>

#include "TestComponents.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Reflect.hpp"

using namespace eng;
using coretest::journal;
using coretest::Recorder;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// On an active object Awake and OnEnable run inside addComponent, before the label is set, and are
// journalled under the default "r". A test that needs the label in those entries adds the recorder
// to an inactive object or inside a load batch.
Recorder& addRecorder(GameObject& go, const std::string& label) {
    auto& r = go.addComponent<Recorder>();
    r.label = label;
    return r;
}

struct LifecycleTest : ::testing::Test {
    // The journal outlives each test's world, so entries of an earlier test must go before this
    // one compares.
    void SetUp() override { journal().clear(); }
    World world;
};
}  // namespace

TEST_F(LifecycleTest, ActiveObjectWakesAtOnceAndStartsBeforeFirstUpdate) {
    auto& go = world.createObject("A");
    auto& r = go.addComponent<Recorder>();
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_EQ(r.updates, 0);
    world.step(kDt);
    // The recorder does not journal Update, so Start remains the last entry and the counter shows
    // the update of the same frame.
    EXPECT_EQ(journal().back(), "r.Start");
    EXPECT_EQ(r.updates, 1);
}

// The child's own flag stays on, yet an inactive parent is enough to keep it asleep through a
// step. The callbacks are in the journal before any further step, so setActive itself ran them.
TEST_F(LifecycleTest, InactiveObjectWakesOnlyInsideTheActivatingCall) {
    auto& parent = world.createObject("P");
    parent.setActive(false);
    auto& child = world.createObject("C", &parent);
    addRecorder(child, "c");
    world.step(kDt);
    EXPECT_TRUE(journal().empty());
    parent.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

// Nothing wakes between beginLoad and endLoad, so the labels are set in time. Waking then goes
// object by object, a's Awake and OnEnable before b's Awake, and both Starts wait until the whole
// batch is awake.
TEST_F(LifecycleTest, LoadBatchRunsEveryCreationCallbackBeforeAnyStart) {
    world.beginLoad();
    auto& a = world.createObject("A");
    addRecorder(a, "a");
    auto& b = world.createObject("B");
    addRecorder(b, "b");
    EXPECT_TRUE(journal().empty());
    world.endLoad();
    world.step(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start",
                                                   "b.Start"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Recorder* made = nullptr;
        void Update() override {
            // Creates a single recorder. It stays out of the running frame's updates, so its count
            // is 0 after the first step and 1 after the second.
            if (!made) made = &gameObject().addComponent<Recorder>();
        }
    };
    auto& go = world.createObject("A");
    auto& s = go.addComponent<Spawner>();
    world.step(kDt);
    ASSERT_NE(s.made, nullptr);
    EXPECT_EQ(s.made->updates, 0);
    world.step(kDt);
    EXPECT_EQ(s.made->updates, 1);
}

// A component disabled before its first frame does not lose its Start: the first step after
// enabling runs Start and Update in the same frame.
TEST_F(LifecycleTest, DisabledBeforeFirstFrameStartsWhenEnabled) {
    auto& go = world.createObject("A");
    auto& r = go.addComponent<Recorder>();
    r.setEnabled(false);
    world.step(kDt);
    EXPECT_FALSE(r.isStarted());
    r.setEnabled(true);
    world.step(kDt);
    EXPECT_TRUE(r.isStarted());
    EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards) {
    auto& go = world.createObject("A");
    auto& child = world.createObject("B", &go);
    addRecorder(go, "a");
    addRecorder(child, "b");
    Ref<GameObject> ref = &go;
    Ref<Recorder> childRec = child.getComponent<Recorder>();
    world.step(kDt);
    journal().clear();
    world.destroy(&go);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.step(kDt);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRec);
    // OnDisable runs through the whole branch, parent first, before the first OnDestroy.
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, StaticLiveInstanceReadsEmptyOnceItsObjectIsGone) {
    // Static, so it outlives the object and the world; a plain pointer would dangle, while the
    // handle must read as empty.
    static Ref<Recorder> instance;
    auto& go = world.createObject("A");
    instance = &go.addComponent<Recorder>();
    world.destroy(&go);
    world.step(kDt);
    EXPECT_FALSE(instance);
    EXPECT_EQ(instance.get(), nullptr);
}

// A handle has to tell the old occupant of a slot from the new one. The checks also hold if B gets
// a different slot, so the test does not depend on the reuse.
TEST_F(LifecycleTest, DestroyedSlotReuseDoesNotRevivePreviousHandle) {
    Ref<GameObject> old;
    {
        auto& a = world.createObject("A");
        old = &a;
        world.destroy(&a);
        world.step(kDt);
    }
    auto& b = world.createObject("B");  // likely reuses the slot
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<GameObject>(&b)->name(), "B");
}

TEST_F(LifecycleTest, DeactivationCallsOnDisableAndReactivationOnEnableOnce) {
    auto& go = world.createObject("A");
    addRecorder(go, "a");
    journal().clear();
    go.setActive(false);
    // A repeated setActive(false) changes nothing, so it must not add a second OnDisable.
    go.setActive(false);
    go.setActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, FindByTypeAndTagFollowSceneOrder) {
    auto& a = world.createObject("A");
    auto& a1 = world.createObject("A1", &a);
    auto& b = world.createObject("B");
    auto& hidden = world.createObject("H");
    hidden.setActive(false);
    addRecorder(b, "b");
    addRecorder(a1, "a1");
    addRecorder(a, "a");
    addRecorder(hidden, "h");
    a1.setTag("Enemy");
    b.setTag("Enemy");
    // Recorders were added in the order b, a1, a, but the results follow the hierarchy: root A,
    // its child A1, then root B. The inactive H is left out unless asked for with true.
    auto all = world.findObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->label, "a");
    EXPECT_EQ(all[1]->label, "a1");
    EXPECT_EQ(all[2]->label, "b");
    EXPECT_EQ(world.findObjectsOfType<Recorder>(true).size(), 4u);
    EXPECT_EQ(world.findWithTag("Enemy"), &a1);
    EXPECT_EQ(world.find("/A/A1"), &a1);
    EXPECT_EQ(world.find("/H"), &hidden);
    EXPECT_EQ(world.find("H"), nullptr);  // bare names find active objects only
}

TEST_F(LifecycleTest, SurvivorsStayWhenTheSceneUnloads) {
    auto& keep = world.createObject("Keep");
    auto& child = world.createObject("Child", &keep);
    // Marks only the child, yet its whole root survives the unload, since a kept child needs its
    // parent.
    world.dontDestroyOnLoad(&child);
    world.createObject("Gone");
    world.unloadSceneObjects();
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0], &keep);
}

TEST_F(LifecycleTest, MessagesReachEveryReceiverAndNoReceiverIsFine) {
    auto& parent = world.createObject("P");
    auto& child = world.createObject("C", &parent);
    auto& rp = addRecorder(parent, "p");
    auto& rc1 = addRecorder(child, "c1");
    auto& rc2 = addRecorder(child, "c2");
    EXPECT_EQ(child.sendMessage("Ping"), 2);
    // Going upwards counts the child's two recorders and the parent's one. So each child recorder
    // ends with 2 pings, one from each message, and the parent with 1.
    EXPECT_EQ(child.sendMessageUpwards("PingWith", 7), 3);
    EXPECT_EQ(child.sendMessage("NoSuchThing"), 0);
    EXPECT_EQ(rc1.pings, 2);
    EXPECT_EQ(rc2.pings, 2);
    EXPECT_EQ(rp.pings, 1);
    EXPECT_EQ(rp.lastArg, 7);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndStopAtScaleZero) {
    auto& r = world.createObject("A").addComponent<Recorder>();
    for (int i = 0; i < 60; ++i) world.step(kDt);  // one second
    // 50 fixed updates in one second means a fixed step of 0.02 s; the tolerance of 1 allows for
    // rounding in the 60 summed frame times.
    EXPECT_NEAR(r.fixedUpdates, 50, 1);
    world.time().timeScale = 0;
    int before = r.fixedUpdates;
    for (int i = 0; i < 60; ++i) world.step(kDt);
    EXPECT_EQ(r.fixedUpdates, before);
    // Update keeps running at time scale 0, so both runs of 60 frames count.
    EXPECT_EQ(r.updates, 120);
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPose) {
    auto& a = world.createObject("A");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    auto& b = world.createObject("B");
    b.transform().setPosition({10, 0, 5});
    // B lies 5 along world +z from A. A is turned 90 degrees about y, which sends its local +x to
    // world -z, so the same point is (-5, 0, 0) in A's space.
    b.setParent(&a);
    Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    Vec3 lp = b.transform().localPosition();
    EXPECT_NEAR(lp.x, -5, 1e-4);  // +z in world is -x in the turned parent
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsAndWakesTheCopy) {
    auto& orig = world.createObject("Crate");
    auto& child = world.createObject("Lid", &orig);
    addRecorder(orig, "orig");
    addRecorder(child, "lid");
    orig.transform().setPosition({1, 2, 3});
    journal().clear();
    GameObject& copy = world.instantiate(orig);
    EXPECT_NE(&copy, &orig);
    EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
    ASSERT_EQ(copy.children().size(), 1u);
    EXPECT_EQ(copy.getComponent<Recorder>()->label, "orig");
    EXPECT_EQ(copy.children()[0]->getComponent<Recorder>()->label, "lid");
    // The copy's Awake already appears under "orig" and "lid", so fields are copied before the
    // copy wakes.
    EXPECT_EQ(journal(), (std::vector<std::string>{"orig.Awake", "orig.OnEnable", "lid.Awake", "lid.OnEnable"}));
}

TEST_F(LifecycleTest, SiblingIndexReordersChildren) {
    auto& p = world.createObject("P");
    auto& a = world.createObject("A", &p);
    auto& b = world.createObject("B", &p);
    auto& c = world.createObject("C", &p);
    // Gives b, c, a; moving c to 0 then gives c, b, a. A negative index such as -5 is clamped to
    // 0.
    a.setAsLastSibling();
    EXPECT_EQ(p.children(), (std::vector<GameObject*>{&b, &c, &a}));
    c.setSiblingIndex(0);
    EXPECT_EQ(p.children(), (std::vector<GameObject*>{&c, &b, &a}));
    b.setSiblingIndex(-5);
    EXPECT_EQ(b.siblingIndex(), 0);
}

namespace {
// Points at things; used to check where a copy's references land.
class Linker : public Component {
    ENG_COMPONENT(Linker, Component)
public:
    Ref<GameObject> object;
    Ref<Recorder> recorder;
    std::vector<Ref<GameObject>> list;
    void Update() override { journal().push_back(gameObject().name() + ".Update"); }
};
}  // namespace
// One field for each kind of reference a copy has to remap: an object, a component and a list.
ENG_REGISTER_COMPONENT(Linker) {
    t.field("object", &Linker::object);
    t.field("recorder", &Linker::recorder);
    t.field("list", &Linker::list);
}

// Copies keep references exact: into the copied branch they land on the copy's own
// objects and components even when names repeat; outside it on the very same target.
TEST_F(LifecycleTest, InstantiateMapsReferencesByIdentityNotByName) {
    auto& outsideA = world.createObject("Twin");
    auto& outsideB = world.createObject("Twin");
    auto& orig = world.createObject("Car");
    auto& wheel1 = world.createObject("Wheel", &orig);
    auto& wheel2 = world.createObject("Wheel", &orig);
    addRecorder(wheel2, "first");
    // A second recorder on the same object, so owner and type alone cannot identify the target;
    // its place among the recorders must carry over.
    auto& second = addRecorder(wheel2, "second");
    auto& link = orig.addComponent<Linker>();
    link.object = &wheel2;
    link.recorder = &second;
    // Mixes targets outside and inside the branch, with the root itself last. outsideB has an
    // earlier twin of the same name, so a lookup by name could land on the wrong object.
    link.list = {&outsideB, &wheel1, &wheel2, &orig};
    GameObject& copy = world.instantiate(orig);
    auto* cl = copy.getComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    ASSERT_EQ(copy.children().size(), 2u);
    EXPECT_EQ(cl->object.get(), copy.children()[1]);
    EXPECT_EQ(cl->recorder.get(), copy.children()[1]->getComponents<Recorder>()[1]);
    ASSERT_EQ(cl->list.size(), 4u);
    EXPECT_EQ(cl->list[0].get(), &outsideB);
    EXPECT_EQ(cl->list[1].get(), copy.children()[0]);
    EXPECT_EQ(cl->list[2].get(), copy.children()[1]);
    EXPECT_EQ(cl->list[3].get(), &copy);
    (void)outsideA;
}

// The copy's components update in scene order (deterministic runs), whatever the
// memory layout of the original; a copy placed below its own original copies the
// original branch only once.
TEST_F(LifecycleTest, InstantiateUpdatesInSceneOrderAndMayGoBelowItsOriginal) {
    // Freed memory is reused last-in first-out, so later objects get lower addresses.
    std::vector<GameObject*> scratch;
    for (int i = 0; i < 8; ++i) scratch.push_back(&world.createObject("scratch"));
    // Immediate, as a deferred destroy would leave the memory in use while the objects below are
    // created.
    for (auto* g : scratch) world.destroyImmediate(g);
    auto& orig = world.createObject("A");
    orig.setActive(false);
    auto& b = world.createObject("B", &orig);
    auto& c = world.createObject("C", &b);
    auto& d = world.createObject("D", &orig);
    for (GameObject* g : {&orig, &b, &c, &d}) g->addComponent<Linker>();
    orig.setActive(true);
    // The copy becomes a child of the object being copied: B, D and the copy make 3. Its own 2
    // children, checked at the end, show that it did not copy itself.
    GameObject& copy = world.instantiate(orig, &orig);
    EXPECT_EQ(orig.children().size(), 3u);
    // Only the copy updates from here on.
    copy.setParent(nullptr);
    // The copy must have left the branch by now; still below orig, it would go inactive with it.
    orig.setActive(false);
    journal().clear();
    world.step(kDt);
    // Entries of the first step are dropped, so the comparison covers one ordinary frame after the
    // components have started.
    journal().clear();
    world.step(kDt);
    EXPECT_EQ(journal(), (std::vector<std::string>{"A(Clone).Update", "B.Update", "C.Update", "D.Update"}));
    EXPECT_EQ(copy.children().size(), 2u);
    // Four originals and four copies; the scratch objects are gone.
    EXPECT_EQ(world.objectCount(), 8u);
}

// Uses no fixture, since the fixture's own world would be alive too and current() could not end as
// null. Destroying the older world first must leave the newer one current.
TEST(WorldTest, CurrentWorldIsTheNewestLiveOneWhateverTheDestructionOrder) {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    EXPECT_EQ(World::current(), b.get());
    a.reset();
    EXPECT_EQ(World::current(), b.get());
    b.reset();
    EXPECT_EQ(World::current(), nullptr);
}

TEST(ApplicationTest, ListenersMayAddListenersWhileBeingNotified) {
    static int added = 0;
    static bool armed = true;
    Application::addQuitListener([] {
        // Enough new listeners to make the list move.
        for (int i = 0; armed && i < 64; ++i) Application::addQuitListener([] { ++added; });
        // Keeps a later notification from adding another 64.
        armed = false;
    });
    Application::addPauseListener([](bool) {
        static bool once = true;
        for (int i = 0; once && i < 64; ++i) Application::addPauseListener([](bool) { ++added; });
        once = false;
    });
    World world;
    world.quit();
    world.pause(true);
    // Listeners added during a round are called in that same round: 64 for quit and 64 for pause,
    // one call each.
    EXPECT_EQ(added, 128);
    // The quitting state belongs to the process, so it is reset for tests that run later.
    Application::resetQuitting();
}
