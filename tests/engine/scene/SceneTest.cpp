/*
 * Tests loading scenes, prefabs and scene parts from JSON files, from field values and references
 * to the order of callbacks, error reports and loads requested while another is running.
 * SceneFixture writes a small content folder to a temporary directory and points the world's
 * SceneManager at it; single tests add or overwrite files there before loading. Probe carries many
 * kinds of field and logs its Awake and Start in the shared list behind calls(), while SceneHook
 * requests loads from its callbacks. Failures are checked by the file, the JSON path and a piece
 * of the reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace eng;
namespace fs = std::filesystem;

namespace scenetest {

// The values are not consecutive, so reading a name as its position in the list would give 1 for
// Angry instead of 2.
enum class Mood { Calm = 0, Angry = 2 };
struct Objectives {
    int count = 0;
    std::vector<std::string> names;
};

// One log shared by the Probes of whichever world is running. It outlives single tests, so it is
// cleared before the part that a test wants to observe.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Has fields of many kinds, among them a record, an enum, references to an object and to a
// component, and a list of references, so that one scene can exercise how each is read.
class Probe : public Component {
    ENG_COMPONENT(Probe, Component)
public:
    int hitPoints = 100;
    float speed = 2.5f;
    bool hunt = false;
    std::string label = "none";
    Vec3 offset{};
    Color tint{};
    Mood mood = Mood::Calm;
    Objectives objectives;
    Ref<GameObject> target;
    Ref<Probe> buddy;
    std::vector<Ref<GameObject>> route;
    float radius = 1.0f;
    // Holds 0 to 255, so 300 and -1 in a file must be refused rather than wrapped around.
    std::uint8_t level = 1;
    void Awake() override { calls().push_back(gameObject().name() + ".Awake"); }
    // Adds the buddy's name when there is one, which shows in the log that the reference was
    // already set when Start ran.
    void Start() override {
        // References point at objects that are all awake by now.
        calls().push_back(gameObject().name() + ".Start" + (buddy ? " buddy=" + buddy->gameObject().name() : ""));
    }
};

// Asks for scene loads from its callbacks.
class SceneHook : public Component {
    ENG_COMPONENT(SceneHook, Component)
public:
    // Each names what to load from one callback; an empty string means no request.
    std::string loadOnAwake, loadOnDestroy, loadFromSequence, loadFromInvoke, partOnAwake;
    bool now = false;  // loadSceneNow instead of loadScene
    // The part is requested before the scene, and the delayed call is set up last.
    void Awake() override {
        if (!partOnAwake.empty()) SceneManager::of(world()).loadPart(partOnAwake);
        if (!loadOnAwake.empty()) load(loadOnAwake);
        // The method is named by a string here and registered under the same string below; the two
        // must stay in step.
        if (!loadFromInvoke.empty()) invoke("LoadInvoked", 0);
    }
    void Start() override {
        if (!loadFromSequence.empty()) startSequence(LoadLater());
    }
    void OnDestroy() override {
        if (!loadOnDestroy.empty()) load(loadOnDestroy);
    }
    void LoadInvoked() { load(loadFromInvoke); }
    // Waits a frame, loads, then waits again. Once load returns, the component may be gone while
    // the sequence still has a step to go, so nothing after that line may touch a member.
    Sequence LoadLater() {
        co_await NextFrame();
        load(loadFromSequence);  // deletes this component
        co_await NextFrame();
    }
    // The name is a member of a component that the load may delete. When loading at once, it is
    // turned into an index before the load begins and is not read here afterwards.
    void load(const std::string& scene) {
        auto& sm = SceneManager::of(world());
        if (now)
            sm.loadSceneNow(sm.indexOf(scene));
        else
            sm.loadScene(scene);
    }
};
ENG_REGISTER_COMPONENT(SceneHook) {
    t.field("loadOnAwake", &SceneHook::loadOnAwake);
    t.field("loadOnDestroy", &SceneHook::loadOnDestroy);
    t.field("loadFromSequence", &SceneHook::loadFromSequence);
    t.field("loadFromInvoke", &SceneHook::loadFromInvoke);
    t.field("partOnAwake", &SceneHook::partOnAwake);
    t.field("now", &SceneHook::now);
    t.op("LoadInvoked", &SceneHook::LoadInvoked);
}

ENG_REGISTER_ENUM(Mood, {"Calm", 0}, {"Angry", 2});
// Makes the struct readable as a nested JSON object with these two keys.
ENG_REGISTER_RECORD(Objectives) {
    r.field("count", &Objectives::count);
    r.field("names", &Objectives::names);
}
ENG_REGISTER_COMPONENT(Probe) {
    t.field("hitPoints", &Probe::hitPoints);
    t.field("speed", &Probe::speed);
    t.field("hunt", &Probe::hunt);
    t.field("label", &Probe::label);
    t.field("offset", &Probe::offset);
    t.field("tint", &Probe::tint);
    t.field("mood", &Probe::mood);
    t.field("objectives", &Probe::objectives);
    t.field("target", &Probe::target);
    t.field("buddy", &Probe::buddy);
    t.field("route", &Probe::route);
    t.field("radius", &Probe::radius);
    t.field("level", &Probe::level);
    // Runs on a Probe as a whole, so its error points at the component and not at a field. A
    // radius of 0 passes.
    t.validate([](const Probe& p, std::vector<std::string>& errs) {
        if (p.radius < 0) errs.push_back("radius must not be negative");
    });
}

}  // namespace scenetest

using scenetest::Probe;

namespace {

// Gives each test its own content folder and world. SetUp writes the files, sets the content root
// and clears the call log; TearDown removes the folder.
class SceneFixture : public ::testing::Test {
protected:
    fs::path root;
    World world;
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // folders.
        root = fs::temp_directory_path() / ("scenetest-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears away what an earlier run that ended early may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "prefabs");
        // The order here gives the indices used in the tests: 0 Boot, 1 Play, 2 Broken, 3 Case.
        // The Case file is not written here; tests that load index 3 write it first.
        write("manifest.json", R"({"scenes": ["scenes/Boot.json", "scenes/Play.json", "scenes/Broken.json", "scenes/Case.json"]})");
        // Its Probe refers to "gun", the prefab's own child, so that reference must be resolved
        // within the prefab.
        write("prefabs/soldier.json", R"({"root": {"id": "me", "name": "Soldier", "tag": "Enemy", "layer": 13,
            "components": [{"type": "Probe", "fields": {"hitPoints": 50, "target": {"ref": "gun"}}}],
            "children": [{"id": "gun", "name": "Gun"}]}})");
        write("scenes/Boot.json", R"({"name": "Boot", "objects": [
            {"id": "keeper", "name": "Keeper", "components": [{"type": "Probe"}]}]})");
        // Refers forward to objects that appear later in the text, such as "s1" and the children
        // "p1" and "p2". It makes five objects: Player, P1, P2, Soldier and Gun.
        write("scenes/Play.json", R"({"name": "Play", "objects": [
            {"id": "player", "name": "Player", "tag": "Player", "layer": 11, "position": [1, 2, 3],
             "rotation": [0, 90, 0], "components": [{"type": "Probe", "fields": {
                "hitPoints": 80, "speed": 4, "hunt": true, "label": "hero", "offset": [0, 1, 0],
                "tint": "#FF000080", "mood": "Angry", "objectives": {"count": 2, "names": ["a", "b"]},
                "target": {"ref": "s1"}, "buddy": {"ref": "s1", "component": "Probe"},
                "route": [{"ref": "p1"}, {"ref": "p2"}]}}],
             "children": [{"id": "p1", "name": "P1", "active": false}, {"id": "p2", "name": "P2"}]},
            {"prefab": "prefabs/soldier.json", "id": "s1", "position": [4, 0, 9],
             "fields": {"Probe": {"hunt": true}}}]})");
        // Names a component type that is not registered, which must make the load fail.
        write("scenes/Broken.json", R"({"name": "Broken", "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        // Spreads an asynchronous load over a few frames, so that its progress can be watched.
        SceneManager::of(world).asyncFrames = 3;
        ASSERT_TRUE(SceneManager::of(world).setContent(root.string()));
        scenetest::calls().clear();
    }
    void TearDown() override { fs::remove_all(root); }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the text is on disk when the caller goes on. The directory must already exist, because a
    // stream does not create one.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel) << text;
    }
    SceneManager& sm() { return SceneManager::of(world); }
};

}  // namespace

TEST_F(SceneFixture, LoadsObjectsFieldsReferencesAndPrefabs) {
    ASSERT_TRUE(sm().loadSceneNow(1));
    EXPECT_EQ(world.activeSceneName, "Play");
    GameObject* player = world.find("/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->layer(), 11);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3);
    auto* p = player->getComponent<Probe>();
    EXPECT_EQ(p->hitPoints, 80);
    EXPECT_FLOAT_EQ(p->speed, 4);
    EXPECT_TRUE(p->hunt);
    EXPECT_EQ(p->label, "hero");
    EXPECT_EQ(p->mood, scenetest::Mood::Angry);
    // 80 in hex is 128 of 255, about half transparent.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->objectives.names, (std::vector<std::string>{"a", "b"}));
    GameObject* soldier = world.find("/Soldier");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(p->target.get(), soldier);
    // With a component name in the reference, the field receives that component of the object
    // instead of the object itself.
    EXPECT_EQ(p->buddy.get(), soldier->getComponent<Probe>());
    ASSERT_EQ(p->route.size(), 2u);
    EXPECT_EQ(p->route[0]->name(), "P1");
    // An inactive object can still be the target of a reference.
    EXPECT_FALSE(p->route[0]->activeSelf());
    // The prefab's own fields, then the instance's overrides; its ids stay local.
    auto* sp = soldier->getComponent<Probe>();
    // The instance overrides hunt alone, so hitPoints keeps the prefab's 50 rather than the type's
    // default of 100.
    EXPECT_EQ(sp->hitPoints, 50);
    EXPECT_TRUE(sp->hunt);
    EXPECT_EQ(sp->target->name(), "Gun");
    EXPECT_EQ(soldier->transform().position(), Vec3(4, 0, 9));
    EXPECT_EQ(sp->radius, 1.0f);  // not given: default kept
}

TEST_F(SceneFixture, EveryAwakeRunsBeforeAnyStart) {
    ASSERT_TRUE(sm().loadSceneNow(1));
    // Loading has already run the Awakes; this frame brings the Starts.
    world.step(1 / 60.f);
    auto& c = scenetest::calls();
    // Two Probes with one Awake and one Start each. The prefab's child has no Probe and logs
    // nothing.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], "Player.Awake");
    EXPECT_EQ(c[1], "Soldier.Awake");
    EXPECT_EQ(c[2], "Player.Start buddy=Soldier");
}

TEST_F(SceneFixture, LoadReplacesSceneKeepsSurvivorsAndTimeScale) {
    ASSERT_TRUE(sm().loadSceneNow(0));
    // Marks the object to outlive the next load.
    world.dontDestroyOnLoad(world.find("/Keeper"));
    // A value other than the usual 1, so that a load which reset the time scale would be noticed.
    world.time().timeScale = 0;
    ASSERT_TRUE(sm().loadScene("Play"));  // outside a frame: at once
    EXPECT_NE(world.find("/Keeper"), nullptr);
    EXPECT_NE(world.find("/Player"), nullptr);
    EXPECT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(sm().activeSceneIndex(), 1);
}

TEST_F(SceneFixture, BrokenSceneLeavesTheOldOneAndSaysWhy) {
    ASSERT_TRUE(sm().loadSceneNow(1));
    EXPECT_FALSE(sm().loadSceneNow(2));
    ASSERT_EQ(sm().lastErrors().size(), 1u);
    EXPECT_EQ(sm().lastErrors()[0].file, "scenes/Broken.json");
    // The place is a JSON pointer: the first object, its first component, the type key.
    EXPECT_EQ(sm().lastErrors()[0].where, "/objects/0/components/0/type");
    EXPECT_NE(sm().lastErrors()[0].reason.find("Nope"), std::string::npos);
    // The failed load must leave the scene that was there before, with no trace of the new one.
    EXPECT_EQ(world.activeSceneName, "Play");
    EXPECT_NE(world.find("/Player"), nullptr);
    EXPECT_EQ(world.find("/X"), nullptr);
}

TEST_F(SceneFixture, AsyncLoadReportsProgressOverFramesAndCanBeHeld) {
    ASSERT_TRUE(sm().loadSceneNow(0));
    auto op = sm().loadSceneAsync("Play");
    // Holds the finished load back from switching scenes until the test allows it.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    // Six frames are more than the three that the load is spread over, so it ends up waiting at
    // 0.9 with the old scene still active.
    for (int i = 0; i < 6; ++i) {
        world.step(1 / 60.f);
        seen.push_back(op->progress());
    }
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_LT(seen.front(), 0.9f);
    EXPECT_EQ(world.activeSceneName, "Boot");
    op->allowSceneActivation = true;
    // One frame after permission is enough for the switch.
    world.step(1 / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(world.activeSceneName, "Play");
    // An unknown scene name gives an operation that has already failed, not a null pointer.
    EXPECT_EQ(sm().loadSceneAsync("Nowhere")->failed(), true);
}

TEST_F(SceneFixture, PrefabInstantiatedDuringPlayWakesAtOnce) {
    ASSERT_TRUE(sm().loadSceneNow(0));
    GameObject* s = sm().instantiate("prefabs/soldier.json");
    ASSERT_NE(s, nullptr);
    // No frame has run since the prefab was made, so Awake must have come from instantiate itself.
    EXPECT_TRUE(s->getComponent<Probe>()->isAwake());
    EXPECT_EQ(sm().instantiate("prefabs/missing.json"), nullptr);
    // A path that leads out of the content folder is refused with null, as a missing file is.
    EXPECT_EQ(sm().instantiate("../outside.json"), nullptr);
}

// One faulty file with the error it must give. The pointers are not owned, so the text behind them
// has to outlive the table.
struct BadCase {
    const char* name;
    const char* text;
    const char* where;
    const char* reasonPart;
};

TEST_F(SceneFixture, ValidationNamesFileJsonPathAndReason) {
    // In a JSON pointer a slash inside a key is written ~1 and a tilde ~0, so the key
    // "hit/points~" is reported as "hit~1points~0". The value 1e300 exceeds what a float can hold,
    // and 300.0 exceeds the 255 of level. The selfPrefab text names the very file it is written
    // to, so it nests until the depth limit stops it.
    const BadCase cases[] = {
        {"malformed", R"({"objects": [)", "", "malformed JSON"},
        {"unknownType", R"({"objects": [{"components": [{"type": "Nope"}]}]})", "/objects/0/components/0/type", "unknown component type"},
        {"unknownField", R"({"objects": [{"components": [{"type": "Probe", "fields": {"hp": 1}}]}]})", "/objects/0/components/0/fields/hp", "unknown field"},
        {"wrongType", R"({"objects": [{"components": [{"type": "Probe", "fields": {"hitPoints": "lots"}}]}]})", "/objects/0/components/0/fields/hitPoints", "expected an integer"},
        {"wrongVec", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position", "expected [x, y, z]"},
        {"dangling", R"({"objects": [{"components": [{"type": "Probe", "fields": {"target": {"ref": "ghost"}}}]}]})", "/objects/0/components/0/fields/target", "dangling reference"},
        {"duplicateId", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "/objects/1/id", "duplicate id"},
        {"badLayer", R"({"objects": [{"layer": 40}]})", "/objects/0/layer", "unknown layer"},
        {"badEnum", R"({"objects": [{"components": [{"type": "Probe", "fields": {"mood": "Happy"}}]}]})", "/objects/0/components/0/fields/mood", "not a Mood"},
        {"badRecord", R"({"objects": [{"components": [{"type": "Probe", "fields": {"objectives": {"cnt": 1}}}]}]})", "/objects/0/components/0/fields/objectives", "unknown field \"cnt\""},
        {"wrongComponentRef", R"({"objects": [{"id": "a"}, {"components": [{"type": "Probe", "fields": {"buddy": {"ref": "a"}}}]}]})", "/objects/1/components/0/fields/buddy", "has no Probe"},
        {"validator", R"({"objects": [{"components": [{"type": "Probe", "fields": {"radius": -1}}]}]})", "/objects/0/components/0", "radius must not be negative"},
        {"unknownKey", R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae", "unknown key"},
        {"hugeVec", R"({"objects": [{"position": [1e300, 0, 0]}]})", "/objects/0/position", "out of range"},
        {"hugeFloat", R"({"objects": [{"components": [{"type": "Probe", "fields": {"speed": 1e300}}]}]})", "/objects/0/components/0/fields/speed", "out of range"},
        {"narrowFromFloat", R"({"objects": [{"components": [{"type": "Probe", "fields": {"level": 300.0}}]}]})", "/objects/0/components/0/fields/level", "out of range"},
        {"negativeUnsigned", R"({"objects": [{"components": [{"type": "Probe", "fields": {"level": -1.0}}]}]})", "/objects/0/components/0/fields/level", "out of range"},
        {"keyWithSlash", R"({"objects": [{"components": [{"type": "Probe", "fields": {"hit/points~": 1}}]}]})", "/objects/0/components/0/fields/hit~1points~0", "unknown field"},
        {"selfPrefab", R"({"root": {"children": [{"prefab": "scenes/case.json"}]}})", "/root/children/0/prefab", "nested deeper"},
    };
    // Eighty arrays inside one another. The string is a named variable because the table entry
    // keeps a pointer into it until the loop ends.
    const std::string deep = "{\"objects\": " + std::string(80, '[') + std::string(80, ']') + "}";
    std::vector<BadCase> all(std::begin(cases), std::end(cases));
    all.push_back({"tooDeep", deep.c_str(), "", "nesting deeper"});
    for (const auto& c : all) {
        SCOPED_TRACE(c.name);
        write("scenes/case.json", c.text);
        ContentStore store(root.string());
        std::vector<ContentError> errors;
        nlohmann::json doc;
        // Text that cannot be read as JSON leaves its error from readJson and skips the
        // validation; the other cases get theirs from validate.
        if (store.readJson("scenes/case.json", doc, errors)) SceneInstantiator(world, store).validate(doc, "scenes/case.json", errors);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "scenes/case.json");
        EXPECT_EQ(errors[0].where, c.where);
        EXPECT_NE(errors[0].reason.find(c.reasonPart), std::string::npos) << errors[0].reason;
    }
    EXPECT_EQ(world.objectCount(), 0u);  // validation leaves nothing behind
}

TEST_F(SceneFixture, OversizeFileIsRefused) {
    ContentStore store(root.string());
    store.limits.maxFileBytes = 64;
    // 202 bytes against a limit of 64. Leading blanks are allowed in JSON, so the size is what
    // gets the file refused.
    write("scenes/big.json", std::string(200, ' ') + "{}");
    std::vector<ContentError> errors;
    nlohmann::json doc;
    EXPECT_FALSE(store.readJson("scenes/big.json", doc, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].reason.find("limit"), std::string::npos);
}

namespace {
std::vector<std::string> rootNames(const World& w) {
    std::vector<std::string> out;
    for (auto* r : w.roots()) out.push_back(r->name());
    return out;
}
}  // namespace

// A load asked for while another one runs (from the new scene's Awake, the old scene's
// OnDestroy, an async switch) follows it; the scenes never mix. Sequences and delayed
// calls that load at once survive their owner going.
TEST_F(SceneFixture, LoadsAskedForDuringALoadFollowItWithoutMixingScenes) {
    // The hook fields go into the one object of the Case scene. The last three members describe
    // what must be in the world once the chain of loads has settled.
    struct Case {
        const char* name;
        const char* hook;  // SceneHook fields in scenes/Case.json
        const char* then;  // "": nothing; "now": loadSceneNow(Play); "async": loadSceneAsync(Play)
        const char* scene;
        std::vector<std::string> roots;
        std::size_t objects;
    } cases[] = {
        {"Awake asks, loadScene", R"({"loadOnAwake": "Play"})", "", "Play", {"Player", "Soldier"}, 5},
        {"Awake asks, loadSceneNow", R"({"loadOnAwake": "Play", "now": true})", "", "Play", {"Player", "Soldier"}, 5},
        {"old scene's OnDestroy asks", R"({"loadOnDestroy": "Boot"})", "now", "Boot", {"Keeper"}, 1},
        {"OnDestroy during an async switch", R"({"loadOnDestroy": "Boot"})", "async", "Boot", {"Keeper"}, 1},
        {"a sequence loads now", R"({"loadFromSequence": "Play", "now": true})", "", "Play", {"Player", "Soldier"}, 5},
        {"a delayed call loads now", R"({"loadFromInvoke": "Play", "now": true})", "", "Play", {"Player", "Soldier"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own world and manager, while the content folder is shared and its Case
        // file is rewritten.
        World w;
        auto& scenes = SceneManager::of(w);
        scenes.asyncFrames = 1;
        ASSERT_TRUE(scenes.setContent(root.string()));
        // Written after setContent, which therefore cannot rely on the file being there.
        write("scenes/Case.json", std::string(R"({"name": "Case", "objects": [{"name": "Hooked", "components": [
            {"type": "SceneHook", "fields": )") + c.hook + "}]}]}");
        // Index 3 is the Case scene. With a load requested in Awake, the follow-up belongs to this
        // call.
        ASSERT_TRUE(scenes.loadSceneNow(3));
        if (std::string(c.then) == "now") {
            // Loading Play removes the hooked object, whose OnDestroy asks for Boot. That request
            // follows, so Boot is what remains.
            EXPECT_TRUE(scenes.loadSceneNow(1));
        }
        if (std::string(c.then) == "async") scenes.loadSceneAsync("Play");
        // Gives the sequence, the delayed call and the asynchronous switch the frames they need,
        // and lets the final scene's Probes start.
        for (int i = 0; i < 4; ++i) w.step(1 / 60.f);
        EXPECT_EQ(w.activeSceneName, c.scene);
        EXPECT_EQ(rootNames(w), c.roots);
        // Play makes five objects and Boot one. A leftover from a scene in between would raise the
        // count.
        EXPECT_EQ(w.objectCount(), c.objects);
        for (auto* p : w.findObjectsOfType<Probe>()) EXPECT_TRUE(p->isStarted()) << p->gameObject().path();
    }
}

TEST_F(SceneFixture, NoSceneLoadsWhileTheWorldShutsDown) {
    write("scenes/Case.json", R"({"name": "Case", "objects": [{"name": "Hooked", "components": [
        {"type": "SceneHook", "fields": {"loadOnDestroy": "Play"}}]}]})");
    // Held by pointer so that the test decides when the world is destroyed.
    auto w = std::make_unique<World>();
    ASSERT_TRUE(SceneManager::of(*w).setContent(root.string()));
    ASSERT_TRUE(SceneManager::of(*w).loadSceneNow(3));
    // Cleared after the Case scene has loaded, so that what is recorded from here on stems from
    // the shutdown.
    scenetest::calls().clear();
    Log::clear();
    // The hooked object's OnDestroy asks for Play while the world goes down. Had that been carried
    // out, Play's Probes would have logged their Awake.
    w.reset();
    EXPECT_TRUE(scenetest::calls().empty());  // no Probe of Play woke
    EXPECT_FALSE(Log::contains("Loaded scene Play"));
}

// A prefab instantiated below an existing object that turns out broken leaves nothing
// below it (a half-built root must not stay, let alone wake).
TEST_F(SceneFixture, BrokenPrefabBelowAParentLeavesNothing) {
    // Several cases put a valid Probe ahead of the fault, so something that could wake has already
    // been read when the fault is met.
    struct Case {
        const char* name;
        const char* prefab;
    } cases[] = {
        {"unknown type on the root", R"({"root": {"name": "B", "components": [{"type": "Probe"}, {"type": "Nope"}]}})"},
        {"unknown type on a child", R"({"root": {"name": "B", "components": [{"type": "Probe"}],
            "children": [{"name": "C", "components": [{"type": "Nope"}]}]}})"},
        {"unknown key", R"({"root": {"name": "B", "components": [{"type": "Probe"}], "colour": 1}})"},
        {"bad field", R"({"root": {"name": "B", "components": [{"type": "Probe", "fields": {"hitPoints": "x"}}]}})"},
        {"validator", R"({"root": {"name": "B", "components": [{"type": "Probe", "fields": {"radius": -1}}]}})"},
        {"missing nested prefab", R"({"root": {"name": "B", "components": [{"type": "Probe"}],
            "children": [{"prefab": "prefabs/none.json"}]}})"},
    };
    ASSERT_TRUE(sm().loadSceneNow(0));
    GameObject* keeper = world.find("/Keeper");
    // The keeper counts too, so the comparison below is with this number and not with zero.
    const std::size_t before = world.objectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("prefabs/broken.json", c.prefab);
        scenetest::calls().clear();
        EXPECT_EQ(sm().instantiate("prefabs/broken.json", keeper), nullptr);
        EXPECT_TRUE(keeper->children().empty());
        EXPECT_EQ(world.objectCount(), before);
        EXPECT_TRUE(scenetest::calls().empty());
        world.step(1 / 60.f);
    }
}

namespace {
// Scene 3 (scenes/Case.json) loads the part scenes/Case/Part.json as it wakes.
constexpr const char* kHostScene = R"({"name": "Case", "objects": [
    {"id": "fx", "name": "Effects", "components": [{"type": "Probe"}]},
    {"id": "hook", "name": "Hook", "components": [{"type": "SceneHook", "fields": {"partOnAwake": "scenes/Case/Part.json"}}]},
    {"id": "late", "name": "Late", "components": [{"type": "Probe"}]}]})";
// Mode refers to "fx", which the scene declares, and to its own child, which refers back to it.
// The part names the scene it belongs to.
constexpr const char* kGoodPart = R"({"name": "Part", "partOf": "scenes/Case.json", "objects": [
    {"id": "mode", "name": "Mode", "components": [{"type": "Probe", "fields": {
        "target": {"ref": "fx"}, "buddy": {"ref": "kid", "component": "Probe"}}}],
     "children": [{"id": "kid", "name": "Kid", "components": [{"type": "Probe", "fields": {"target": {"ref": "mode"}}}]}]}]})";
}  // namespace

// A part joins the scene that loads it: its references reach the scene's objects and its
// own, and its objects wake with the scene's, every Awake before any Start.
TEST_F(SceneFixture, PartLoadedAsTheSceneWakesSharesTheSceneIds) {
    // The fixture does not make this directory, and writing the part would fail without it.
    fs::create_directories(root / "scenes/Case");
    write("scenes/Case.json", kHostScene);
    write("scenes/Case/Part.json", kGoodPart);
    ASSERT_TRUE(sm().loadSceneNow(3));
    // Mode comes last although the part was loaded in the middle of the waking: the scene's own
    // roots, Late included, already existed by then.
    EXPECT_EQ(rootNames(world), (std::vector<std::string>{"Effects", "Hook", "Late", "Mode"}));
    auto* mode = world.find("/Mode")->getComponent<Probe>();
    auto* kid = world.find("/Mode/Kid")->getComponent<Probe>();
    EXPECT_EQ(mode->target.get(), world.find("/Effects"));
    EXPECT_EQ(mode->buddy.get(), kid);
    EXPECT_EQ(kid->target.get(), world.find("/Mode"));
    world.step(1 / 60.f);
    // The part is loaded inside the Awake of Hook, so Mode and Kid wake before Late. Hook has no
    // Probe and does not appear.
    const std::vector<std::string> order = {"Effects.Awake", "Mode.Awake", "Kid.Awake", "Late.Awake",
                                            "Effects.Start", "Late.Start", "Mode.Start buddy=Kid", "Kid.Start"};
    auto& c = scenetest::calls();
    // The four Awakes are compared one by one; the Starts are covered by the total of eight.
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 4), std::vector<std::string>(order.begin(), order.begin() + 4));
    EXPECT_EQ(c.size(), order.size());
    // The next scene takes the part away with the rest.
    ASSERT_TRUE(sm().loadSceneNow(1));
    EXPECT_EQ(world.find("/Mode"), nullptr);
}

// A broken or missing part fails the load with an error naming the part's file; the
// scene stays, nothing of the part does.
TEST_F(SceneFixture, BrokenPartFailsTheLoadNamingItsFile) {
    // The reported place is relative to the part's own file, not to the scene that loads it.
    struct Case {
        const char* name;
        const char* part;  // nullptr: no file
        const char* where;
        const char* reasonPart;
    } cases[] = {
        {"missing", nullptr, "", "cannot read file"},
        {"malformed", R"({"partOf": "scenes/Case.json", "objects": [)", "", "malformed JSON"},
        {"no scene named", R"({"objects": []})", "/partOf", "needs the scene file"},
        {"another scene's", R"({"partOf": "scenes/Play.json", "objects": []})", "/partOf", "a part of scenes/Play.json, not of the scene loaded (scenes/Case.json)"},
        {"id of the scene", R"({"partOf": "scenes/Case.json", "objects": [{"id": "fx"}]})", "/objects/0/id", "its scene has it"},
        {"dangling", R"({"partOf": "scenes/Case.json", "objects": [{"name": "Mode", "components": [
            {"type": "Probe", "fields": {"target": {"ref": "ghost"}}}]}]})", "/objects/0/components/0/fields/target", "no object with id \"ghost\" in this file or its scene"},
        {"unknown type", R"({"partOf": "scenes/Case.json", "objects": [{"name": "Mode", "components": [{"type": "Probe"}],
            "children": [{"components": [{"type": "Nope"}]}]}]})", "/objects/0/children/0/components/0/type", "unknown component type"},
        {"a scene's key", R"({"partOf": "scenes/Case.json", "settings": {}, "objects": []})", "/settings", "unknown key"},
    };
    fs::create_directories(root / "scenes/Case");
    write("scenes/Case.json", kHostScene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the previous case's file, so that a null entry really means no file. Removing
        // one that is absent is no error.
        fs::remove(root / "scenes/Case/Part.json");
        if (c.part) write("scenes/Case/Part.json", c.part);
        scenetest::calls().clear();
        // The load reports failure because of the part, although the scene's own objects are in
        // place by then.
        EXPECT_FALSE(sm().loadSceneNow(3));
        ASSERT_FALSE(sm().lastErrors().empty());
        const ContentError& e = sm().lastErrors().front();
        EXPECT_EQ(e.file, "scenes/Case/Part.json");
        EXPECT_EQ(e.where, c.where);
        EXPECT_NE(e.reason.find(c.reasonPart), std::string::npos) << e.reason;
        EXPECT_TRUE(Log::contains("Content error: scenes/Case/Part.json"));
        // The host scene's three objects remain. This differs from a fault in the scene file
        // itself, where the previous scene is kept.
        EXPECT_EQ(rootNames(world), (std::vector<std::string>{"Effects", "Hook", "Late"}));
        EXPECT_EQ(world.objectCount(), 3u);
        world.step(1 / 60.f);
        // A frame has run by now, so a Mode left over from the part would have had its chance to
        // log.
        for (const auto& call : scenetest::calls()) EXPECT_EQ(call.find("Mode"), std::string::npos) << call;
    }
    // A part is refused outside the scene it belongs to.
    write("scenes/Case/Part.json", kGoodPart);
    // Play is active now, while the part names the Case scene, so the intact part must be refused
    // for its partOf alone.
    ASSERT_TRUE(sm().loadSceneNow(1));
    EXPECT_FALSE(sm().loadPart("scenes/Case/Part.json"));
    ASSERT_FALSE(sm().lastErrors().empty());
    EXPECT_EQ(sm().lastErrors().front().where, "/partOf");
    EXPECT_EQ(world.find("/Mode"), nullptr);
}

// Checking content checks a part inside the scene it names, so its references to the
// scene's objects hold there and its faults are found.
TEST_F(SceneFixture, PartValidatesInsideItsScene) {
    fs::create_directories(root / "scenes/Case");
    write("scenes/Case.json", kHostScene);
    ContentStore store(root.string());
    // Writes the text as the part, validates it and returns the errors. The same store serves
    // repeated calls, so each read has to see the text just written.
    auto check = [&](const std::string& text) {
        write("scenes/Case/Part.json", text);
        std::vector<ContentError> errors;
        nlohmann::json doc;
        if (store.readJson("scenes/Case/Part.json", doc, errors))
            SceneInstantiator(world, store).validate(doc, "scenes/Case/Part.json", errors);
        return errors;
    };
    // Mode's reference to "fx" holds just because the scene named in partOf is consulted; the part
    // itself has no such id.
    EXPECT_TRUE(check(kGoodPart).empty());
    auto bad = check(R"({"partOf": "scenes/Case.json", "objects": [{"components": [{"type": "Probe", "fields": {"hitPoints": "x"}}]}]})");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].file, "scenes/Case/Part.json");
    // The path counts from the part's own first object, even though the scene has objects before
    // it.
    EXPECT_EQ(bad[0].where, "/objects/0/components/0/fields/hitPoints");
    // If the scene it names cannot be read, the error belongs to the part's partOf key and
    // mentions the missing file.
    auto orphan = check(R"({"partOf": "scenes/Nowhere.json", "objects": []})");
    ASSERT_EQ(orphan.size(), 1u);
    EXPECT_EQ(orphan[0].where, "/partOf");
    EXPECT_NE(orphan[0].reason.find("scenes/Nowhere.json"), std::string::npos) << orphan[0].reason;
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_TRUE(scenetest::calls().empty());  // nothing woke
}
