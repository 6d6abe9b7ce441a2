/*
 * Checks how a singleton component is found, made, kept and dropped, using a small feed type that
 * counts its own wake-ups. The registered feed is shared by the whole type rather than held by a
 * world, so the fixture clears the quitting flag around each test. The tests then reach the feed
 * by the different routes: made on request, taken from a loading scene, added by hand, and asked
 * for again after a quit or a destruction.
 */
#include "ShellFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "game/shell/Singleton.hpp"

namespace shelltest {
namespace {

class ShellTestFeed : public sf::Singleton<ShellTestFeed> {
    ENG_COMPONENT(ShellTestFeed, sf::Singleton<ShellTestFeed>)
public:
    int awakes = 0;
    void Awake() override {
        ++awakes;
        // This override replaces the base's wake-up, so the base has to be called from here or its
        // part would be skipped.
        Singleton::Awake();
    }
};
ENG_REGISTER_COMPONENT(ShellTestFeed) {}

// Asks for the feed while a scene wakes, before the scene's own feed has woken.
class ShellTestFeedUser : public eng::Component {
    ENG_COMPONENT(ShellTestFeedUser, eng::Component)
public:
    ShellTestFeed* got = nullptr;
    void Awake() override { got = ShellTestFeed::Instance(); }
};
ENG_REGISTER_COMPONENT(ShellTestFeedUser) {}

class SingletonTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The flag is static and outlives the world: left true by the quit test, it would make
        // Instance() return null in the next one.
        ShellTestFeed::applicationIsQuitting = false;
    }
    void TearDown() override {
        ShellTest::TearDown();
        ShellTestFeed::applicationIsQuitting = false;
    }
    ShellTestFeed& addFeed(const char* name) { return world->createObject(name).addComponent<ShellTestFeed>(); }
};

TEST_F(SingletonTest, InstanceMakesOnePersistentObjectNamedAfterTheType) {
    EXPECT_TRUE(ShellTestFeed::IsDestroyed());
    EXPECT_FALSE(ShellTestFeed::HasInstance());
    // Counted before the first request, so the check for one more object covers both Instance()
    // calls.
    auto before = world->objectCount();

    ShellTestFeed* feed = ShellTestFeed::Instance();
    ASSERT_NE(feed, nullptr);
    EXPECT_EQ(feed->gameObject().name(), "ShellTestFeed");
    EXPECT_TRUE(feed->gameObject().survivesSceneChange());
    EXPECT_EQ(feed->awakes, 1);
    EXPECT_TRUE(ShellTestFeed::HasInstance());
    EXPECT_EQ(ShellTestFeed::Instance(), feed);
    EXPECT_EQ(world->objectCount(), before + 1);

    world->unloadSceneObjects();
    EXPECT_EQ(ShellTestFeed::Instance(), feed);
}

TEST_F(SingletonTest, InstanceTakesTheScenesOwnFeedEvenBeforeItWakes) {
    world->beginLoad();
    // The user is made before the feed, so its request comes while the feed exists but has not yet
    // woken.
    auto& user = world->createObject("User").addComponent<ShellTestFeedUser>();
    auto& feed = addFeed("SceneFeed");
    world->endLoad(true);

    EXPECT_EQ(user.got, &feed);
    EXPECT_EQ(ShellTestFeed::instance(), &feed);
    EXPECT_EQ(world->objectCount(), 2u);  // nothing new was made
    world->step(kFrame);
    EXPECT_EQ(ShellTestFeed::instance(), &feed);  // its own wake-up kept it
    EXPECT_TRUE(feed.gameObject().survivesSceneChange());
}

TEST_F(SingletonTest, CopyInALaterSceneDestroysItsOwnObjectAndTheFirstStays) {
    auto& first = addFeed("FirstScene");
    EXPECT_EQ(ShellTestFeed::instance(), &first);

    // The next scene comes with its own copy.
    world->unloadSceneObjects();
    world->beginLoad();
    // Held by a Ref, because the step below destroys the object and the Ref itself is then tested
    // for being empty.
    eng::Ref<eng::GameObject> copy = &world->createObject("SecondScene");
    copy->addComponent<ShellTestFeed>();
    world->endLoad(true);
    EXPECT_EQ(ShellTestFeed::instance(), &first);

    world->step(kFrame);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ShellTestFeed::instance(), &first);  // the copy's destruction did not unregister it
    EXPECT_EQ(ShellTestFeed::Instance(), &first);
}

TEST_F(SingletonTest, AfterQuitInstanceReturnsNoneAndMakesNothing) {
    auto& feed = addFeed("Feed");
    (void)feed;
    world->quit();
    EXPECT_TRUE(ShellTestFeed::applicationIsQuitting);
    EXPECT_TRUE(ShellTestFeed::IsDestroyed());
    EXPECT_TRUE(eng::Log::contains("ShellTestFeed"));

    // Quitting has already logged the type's name; without this clear the last check would pass on
    // that old line.
    eng::Log::clear();
    auto before = world->objectCount();
    EXPECT_EQ(ShellTestFeed::Instance(), nullptr);
    EXPECT_EQ(world->objectCount(), before);
    EXPECT_TRUE(eng::Log::contains("ShellTestFeed"));
}

TEST_F(SingletonTest, DestroyingTheRegisteredOneLetsTheNextRequestMakeAnother) {
    auto& feed = addFeed("Feed");
    world->destroy(&feed.gameObject());
    world->step(kFrame);
    EXPECT_TRUE(ShellTestFeed::IsDestroyed());
    ShellTestFeed* next = ShellTestFeed::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->gameObject().name(), "ShellTestFeed");
}

}  // namespace
}  // namespace shelltest
