// Callbacks that create, destroy, activate, deactivate, reparent or unload while the
// world is walking its objects. Most faults here are dangling pointers, so these tests
// mean most under the sanitizer build; the object counts and handles catch the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "TestComponents.hpp"
#include "engine/core/Reflect.hpp"

using namespace eng;
using coretest::journal;
using coretest::Recorder;

namespace {
constexpr float kDt = 1.0f / 60.0f;

// Runs what the test hands it from each callback. The setup is taken in the
// constructor so that even Awake (which runs inside addComponent) sees it.
class Hook : public Component {
public:
    using Fn = std::function<void(Hook&)>;
    static inline Fn configure;
    Fn onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy, onPause, onQuit;
    Hook() {
        if (Fn f = std::exchange(configure, nullptr)) f(*this);
    }
    void Awake() override { run(onAwake); }
    void OnEnable() override { run(onEnable); }
    void Start() override { run(onStart); }
    void Update() override { run(onUpdate); }
    void OnDisable() override { run(onDisable); }
    void OnDestroy() override { run(onDestroy); }
    void OnApplicationPause(bool) override { run(onPause); }
    void OnApplicationQuit() override { run(onQuit); }
    Sequence UnloadAfterAFrame() {
        co_await NextFrame();
        world().unloadSceneObjects();
        co_await NextFrame();
    }

private:
    void run(Fn& f) {
        if (f) f(*this);
    }
};

}  // namespace

namespace coretest {
// Unloads the scene from an operation called by name (messages, delayed calls).
class Unloader : public eng::Component {
    ENG_COMPONENT(Unloader, eng::Component)
public:
    void Unload() { world().unloadSceneObjects(); }
};
ENG_REGISTER_COMPONENT(Unloader) { t.op("Unload", &Unloader::Unload); }
}  // namespace coretest
using coretest::Unloader;

namespace {
Hook& addHook(GameObject& go, Hook::Fn setup) {
    Hook::configure = std::move(setup);
    return go.addComponent<Hook>();
}

Recorder& addRecorder(GameObject& go, const std::string& label) {
    auto& r = go.addComponent<Recorder>();
    r.label = label;
    return r;
}

struct ReentrancyTest : ::testing::Test {
    void SetUp() override { journal().clear(); }
};
}  // namespace

// A deferred destroy followed by an immediate one (a scene unload, a teardown) must not
// leave the end-of-frame queue pointing at freed objects, whose memory and handle slots
// new objects then reuse.
TEST_F(ReentrancyTest, ImmediateDestroyAfterADeferredOneLeavesNoStaleQueueEntries) {
    struct Case {
        const char* name;
        bool componentOnly;  // the deferred destroy was of a component, not of the child
        bool unload;         // the immediate one is a scene unload, not destroyImmediate
    } cases[] = {
        {"child then parent", false, false},
        {"component then parent", true, false},
        {"child then unload", false, true},
        {"component then unload", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& parent = world.createObject("Parent");
        auto& child = world.createObject("Child", &parent);
        auto& rec = addRecorder(child, "child");
        if (c.componentOnly)
            world.destroy(&rec);
        else
            world.destroy(&child);
        if (c.unload)
            world.unloadSceneObjects();
        else
            world.destroyImmediate(&parent);
        ASSERT_EQ(world.objectCount(), 0u);
        // Same sizes as the freed ones, so the allocator and the handle table reuse them.
        std::vector<Ref<GameObject>> fresh;
        std::vector<Ref<Recorder>> freshRecs;
        for (int i = 0; i < 4; ++i) {
            auto& g = world.createObject("Fresh", i % 2 ? fresh.front().get() : nullptr);
            fresh.emplace_back(&g);
            freshRecs.emplace_back(&addRecorder(g, "fresh"));
        }
        world.step(kDt);
        EXPECT_EQ(world.objectCount(), 4u);
        for (auto& r : freshRecs) EXPECT_TRUE(r);
    }
}

// Whatever a destroy callback hangs below a dying object, and whatever leaves the dying
// branch, goes with it: no object may outlive its parent or linger half-destroyed.
TEST_F(ReentrancyTest, ObjectsAttachedToOrTakenFromADyingBranchGoWithIt) {
    enum class Act { CreateChildInOnDestroy, CreateChildInOnDisable, AdoptOutsiderInOnDestroy, ChildLeavesInOnDestroy,
                     ChildLeavesBeforeTheFrameEnds };
    struct Case {
        const char* name;
        Act act;
        std::vector<std::string> expected;  // journal of the affected object's Recorder
    } cases[] = {
        {"child made in OnDestroy", Act::CreateChildInOnDestroy, {"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}},
        {"child made in OnDisable", Act::CreateChildInOnDisable, {"x.Awake", "x.OnEnable", "x.OnDisable", "x.OnDestroy"}},
        {"outsider adopted in OnDestroy", Act::AdoptOutsiderInOnDestroy, {"x.Start", "x.OnDisable", "x.OnDestroy"}},
        {"child leaves in its OnDestroy", Act::ChildLeavesInOnDestroy, {"x.OnDisable", "x.OnDestroy"}},
        {"child leaves before the frame ends", Act::ChildLeavesBeforeTheFrameEnds, {"x.OnDisable", "x.OnDestroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& keep = world.createObject("Keep");
        auto& outsider = world.createObject("Outsider", &keep);
        auto& doomed = world.createObject("Doomed");
        auto& child = world.createObject("Child", &doomed);
        Ref<GameObject> affected;
        if (c.act == Act::AdoptOutsiderInOnDestroy) {
            addRecorder(outsider, "x");
            affected = &outsider;
        }
        if (c.act == Act::ChildLeavesInOnDestroy || c.act == Act::ChildLeavesBeforeTheFrameEnds) {
            addRecorder(child, "x");
            affected = &child;
        }
        addHook(c.act == Act::ChildLeavesInOnDestroy ? child : doomed, [&](Hook& h) {
            auto make = [&](Hook& self) {
                auto& g = self.world().createObject("Late", &self.gameObject());
                g.setActive(false);  // so that Awake sees the label
                addRecorder(g, "x");
                g.setActive(true);
                affected = &g;
            };
            if (c.act == Act::CreateChildInOnDestroy) h.onDestroy = make;
            if (c.act == Act::CreateChildInOnDisable) h.onDisable = make;
            if (c.act == Act::AdoptOutsiderInOnDestroy)
                h.onDestroy = [&](Hook& self) { outsider.setParent(&self.gameObject()); };
            if (c.act == Act::ChildLeavesInOnDestroy) h.onDestroy = [](Hook& self) { self.gameObject().setParent(nullptr); };
        });
        journal().clear();
        world.destroy(&doomed);
        if (c.act == Act::ChildLeavesBeforeTheFrameEnds) child.setParent(&keep);
        world.step(kDt);
        EXPECT_FALSE(affected);
        EXPECT_EQ(journal(), c.expected);
        // Nothing left points at a freed object.
        ASSERT_EQ(world.roots(), (std::vector<GameObject*>{&keep}));
        for (GameObject* g : keep.children()) EXPECT_EQ(g->parent(), &keep);
        std::size_t reachable = 0;
        world.forEachObject([&](GameObject&) { ++reachable; }, true);
        EXPECT_EQ(world.objectCount(), reachable);
    }
}

// A callback that undoes the activation change under way: the objects below must end
// in the state the hierarchy settled in, not receive the callbacks of the undone change.
TEST_F(ReentrancyTest, ActivationUndoneByACallbackSettlesTheChildren) {
    struct Case {
        const char* name;
        bool deactivate;  // the change under way
        std::vector<std::string> expected;
        bool childActiveAtEnd;
    } cases[] = {
        {"OnDisable reactivates", true, {"p.OnDisable", "p.OnEnable"}, true},
        {"OnEnable deactivates", false, {"p.OnEnable", "p.OnDisable"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& parent = world.createObject("P");
        auto& child = world.createObject("C", &parent);
        addRecorder(child, "c");
        bool armed = false;
        addHook(parent, [&](Hook& h) {
            h.onDisable = [&](Hook& self) {
                journal().push_back("p.OnDisable");
                if (armed && c.deactivate) armed = false, self.gameObject().setActive(true);
            };
            h.onEnable = [&](Hook& self) {
                journal().push_back("p.OnEnable");
                if (armed && !c.deactivate) armed = false, self.gameObject().setActive(false);
            };
        });
        if (!c.deactivate) parent.setActive(false);
        journal().clear();
        armed = true;
        parent.setActive(!c.deactivate);
        EXPECT_EQ(journal(), c.expected);
        EXPECT_EQ(child.activeInHierarchy(), c.childActiveAtEnd);
        // The child's component is enabled exactly when its object is active: toggling
        // the parent once more gives one balanced pair of callbacks.
        journal().clear();
        parent.setActive(!parent.activeSelf());
        parent.setActive(!parent.activeSelf());
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.OnEnable"),
                  std::count(journal().begin(), journal().end(), "c.OnDisable"));
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "c.OnEnable"), 1);
    }
}

// While a scene is being built (between beginLoad and endLoad) the old scene's callbacks
// still run (the unload), and they may switch surviving objects on or off: those must
// get their callbacks at once; only the objects of the load wait for endLoad.
TEST_F(ReentrancyTest, ActivationDuringALoadCallsBackObjectsOutsideIt) {
    World world;
    auto& survivor = world.createObject("Survivor");
    addRecorder(survivor, "s");
    auto& sleeper = world.createObject("Sleeper");
    sleeper.setActive(false);
    addRecorder(sleeper, "z");
    Ref<Hook> seq = &addHook(survivor, {});
    seq->startSequence(seq->UnloadAfterAFrame());
    journal().clear();
    world.beginLoad();
    auto& loaded = world.createObject("Loaded");
    addRecorder(loaded, "l");
    survivor.setActive(false);
    EXPECT_EQ(seq->runningSequenceCount(), 0);  // deactivation stops sequences, load or not
    survivor.setActive(true);
    sleeper.setActive(true);
    auto& added = survivor.addComponent<Recorder>();
    EXPECT_EQ(journal(), (std::vector<std::string>{"s.OnDisable", "s.OnEnable", "z.Awake", "z.OnEnable", "r.Awake",
                                                   "r.OnEnable"}));
    EXPECT_TRUE(added.isAwake());
    world.endLoad();
    EXPECT_EQ(journal().back(), "l.OnEnable");
}

// Callbacks that unload the whole scene at once (what an immediate scene load does)
// from inside every kind of walk the world and the objects make.
TEST_F(ReentrancyTest, CallbacksThatUnloadTheSceneLeaveNoDanglingWalk) {
    enum class Via { Awake, OnEnable, Start, Update, Message, Broadcast, Upwards, Pause, Quit, Sequence, Invoke };
    struct Case {
        const char* name;
        Via via;
    } cases[] = {
        {"Awake on activation", Via::Awake}, {"OnEnable on activation", Via::OnEnable}, {"Start", Via::Start},
        {"Update", Via::Update}, {"sendMessage", Via::Message}, {"broadcastMessage", Via::Broadcast},
        {"sendMessageUpwards", Via::Upwards}, {"pause", Via::Pause}, {"quit", Via::Quit},
        {"sequence", Via::Sequence}, {"delayed call", Via::Invoke},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& root = world.createObject("Root");
        auto& mid = world.createObject("Mid", &root);
        auto& leaf = world.createObject("Leaf", &mid);
        auto unload = [](Hook& self) { self.world().unloadSceneObjects(); };
        if (c.via == Via::Awake || c.via == Via::OnEnable) mid.setActive(false);
        Hook& h = addHook(mid, [&](Hook& h) {
            if (c.via == Via::Awake) h.onAwake = unload;
            if (c.via == Via::OnEnable) h.onEnable = unload;
            if (c.via == Via::Start) h.onStart = unload;
            if (c.via == Via::Update) h.onUpdate = unload;
            if (c.via == Via::Pause) h.onPause = unload;
            if (c.via == Via::Quit) h.onQuit = unload;
        });
        addRecorder(mid, "m");
        addRecorder(leaf, "l");
        auto& byName = (c.via == Via::Upwards ? leaf : c.via == Via::Broadcast ? root : mid).addComponent<Unloader>();
        byName.invoke("Unload", c.via == Via::Invoke ? 0.0f : 1e6f);
        if (c.via == Via::Awake || c.via == Via::OnEnable) mid.setActive(true);
        if (c.via == Via::Message) mid.sendMessage("Unload");
        if (c.via == Via::Broadcast) root.broadcastMessage("Unload");
        if (c.via == Via::Upwards) leaf.sendMessageUpwards("Unload");
        if (c.via == Via::Pause) world.pause(true);
        if (c.via == Via::Quit) world.quit();
        if (c.via == Via::Sequence) h.startSequence(h.UnloadAfterAFrame());
        for (int i = 0; i < 3; ++i) world.step(kDt);
        EXPECT_EQ(world.objectCount(), 0u);
        EXPECT_TRUE(world.roots().empty());
        EXPECT_EQ(world.sequences().size(), 0u);
    }
}

// Reparenting changes activity like setActive does: below an inactive parent the
// component is disabled and its sequences stop; out from under one, a component that
// never woke wakes inside the setParent call.
TEST_F(ReentrancyTest, ReparentingRunsTheActivationCallbacks) {
    struct Case {
        const char* name;
        bool startAwake;  // the moving object starts below an active parent
        std::vector<std::string> expected;
        bool sequenceRuns;
    } cases[] = {
        {"below an inactive parent", true, {"m.OnDisable"}, false},
        {"out to an active parent", false, {"m.Awake", "m.OnEnable"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto& on = world.createObject("On");
        auto& off = world.createObject("Off");
        off.setActive(false);
        auto& mover = world.createObject("Mover", c.startAwake ? &on : &off);
        mover.setActive(false);  // so that Awake sees the label
        addRecorder(mover, "m");
        Hook& h = addHook(mover, {});
        mover.setActive(true);
        if (c.startAwake) h.startSequence(h.UnloadAfterAFrame());
        journal().clear();
        mover.setParent(c.startAwake ? &off : &on);
        EXPECT_EQ(journal(), c.expected);
        EXPECT_EQ(mover.activeInHierarchy(), !c.startAwake);
        if (!c.startAwake) {
            EXPECT_TRUE(h.startSequence(h.UnloadAfterAFrame()));
        }
        EXPECT_EQ(h.runningSequenceCount() > 0, c.sequenceRuns);
    }
}

// Tearing the world down with work still pending: every awake component gets one
// OnDestroy, every sequence frame is destroyed, and nothing queued runs afterwards.
TEST_F(ReentrancyTest, TeardownWithPendingWorkDestroysEverythingOnce) {
    static int frames = 0;
    struct Counted {
        Counted() { ++frames; }
        ~Counted() { --frames; }
    };
    struct Waiter : Component {
        Sequence Hold() {
            Counted c;
            co_await Wait(100);
        }
    };
    {
        World world;
        auto& a = world.createObject("A");
        auto& b = world.createObject("B", &a);
        addRecorder(a, "a");
        auto& rb = addRecorder(b, "b");
        auto& w = b.addComponent<Waiter>();
        w.startSequence(w.Hold());
        w.startSequence(w.Hold());
        rb.invoke("Ping", 0);
        world.destroy(&b);      // deferred, never flushed
        world.destroy(&rb);
        world.runAtEndOfFrame([] { journal().push_back("end of frame ran"); });
        EXPECT_EQ(frames, 2);
        journal().clear();
    }
    EXPECT_EQ(frames, 0);
    std::vector<std::string> j = journal();
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (std::vector<std::string>{"a.OnDestroy", "a.OnDisable", "b.OnDestroy", "b.OnDisable"}));
}

// A component destroyed on its own whose OnDestroy takes its whole object down (an
// unload) is not called back a second time by that object's destroy.
TEST_F(ReentrancyTest, OnDestroyRunsOnceWhenItTakesItsOwnObjectDown) {
    World world;
    auto& go = world.createObject("Go");
    int destroyed = 0;
    Hook& h = addHook(go, [&](Hook& hh) {
        hh.onDestroy = [&](Hook& self) {
            ++destroyed;
            self.world().unloadSceneObjects();
        };
    });
    world.step(kDt);
    world.destroy(&h);
    world.step(kDt);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(world.objectCount(), 0u);
}

// An Update that switches later components on or off counts in the same pass: the ones it
// switches off are not called, the ones it switches back on (enabled again, or their
// object activated) are, and a sleeping component stays asleep once things settle.
TEST_F(ReentrancyTest, UpdateSeesComponentsSwitchedByAnEarlierUpdateOfTheSameFrame) {
    World w;
    int calls[4] = {0, 0, 0, 0};
    auto counter = [&](int i) { return [&calls, i](Hook& h) { h.onUpdate = [&calls, i](Hook&) { ++calls[i]; }; }; };
    auto& first = w.createObject("First");
    auto& off = w.createObject("Off");
    auto& back = w.createObject("Back");
    auto& woken = w.createObject("Woken");
    bool switchNow = false;
    Hook* toOff = nullptr;
    Hook* toBack = nullptr;
    addHook(first, [&](Hook& h) {  // attached first, so called first
        h.onUpdate = [&](Hook&) {
            ++calls[0];
            if (!switchNow) return;
            switchNow = false;
            toOff->setEnabled(false);
            toBack->setEnabled(true);
            woken.setActive(true);
        };
    });
    toOff = &addHook(off, counter(1));
    toBack = &addHook(back, counter(2));
    addHook(woken, counter(3));
    w.step(kDt);  // everyone starts
    toBack->setEnabled(false);
    woken.setActive(false);
    w.step(kDt);
    EXPECT_EQ((std::vector<int>{calls[0], calls[1], calls[2], calls[3]}), (std::vector<int>{2, 2, 1, 1}));
    switchNow = true;
    w.step(kDt);
    EXPECT_EQ((std::vector<int>{calls[0], calls[1], calls[2], calls[3]}), (std::vector<int>{3, 2, 2, 2}));
    w.step(kDt);
    EXPECT_EQ((std::vector<int>{calls[0], calls[1], calls[2], calls[3]}), (std::vector<int>{4, 2, 3, 3}));
}
