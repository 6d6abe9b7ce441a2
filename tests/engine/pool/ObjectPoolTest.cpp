/*
 * Checks how pooled copies of a template are made, handed out, taken back and replaced, and that a
 * cloned object wakes with its field values already in place. The Shell component supplies the
 * evidence: its counters record the callbacks, and its references show whether a copy points at
 * its own child or still at the template's. PoolWorld builds a scene with one pool at index 0, and
 * the pool tests start from that state.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/core/ObjectCloner.hpp"
#include "engine/pool/ObjectPool.hpp"

using namespace eng;

namespace {

// A pooled effect that counts its wake-ups and refers to its own child and to an outside object.
class Shell : public Component {
    ENG_COMPONENT(Shell, Component)
public:
    // The tests set 4 or 9, so a copy left at this default of 1 would show up.
    float life = 1;
    Ref<GameObject> casing;   // inside the copied branch
    Ref<GameObject> shooter;  // outside it
    int awakes = 0, enables = 0;
    // Stays at -1 until Awake runs, a value that no test gives to life.
    float lifeAtAwake = -1;
    void Awake() override {
        ++awakes;
        lifeAtAwake = life;
    }
    void OnEnable() override { ++enables; }
};
// The counters are left out of the registration: a copy is expected to begin counting at 0
// whatever its original has counted.
ENG_REGISTER_COMPONENT(Shell) {
    t.field("life", &Shell::life);
    t.field("casing", &Shell::casing);
    t.field("shooter", &Shell::shooter);
}

struct PoolWorld : ::testing::Test {
    World world;
    GameObject* shooter = nullptr;
    GameObject* prefab = nullptr;
    ObjectPool* pool = nullptr;
    void SetUp() override {
        shooter = &world.createObject("Player");
        prefab = &world.createObject("ShellPrefab");
        prefab->setActive(false);  // a template resting in the scene
        prefab->setTag("Usable");
        prefab->transform().setLocalScale({2, 2, 2});
        auto& casing = world.createObject("Casing", prefab);
        auto& s = prefab->addComponent<Shell>();
        s.life = 4;
        s.casing = &casing;
        s.shooter = shooter;
        auto& holder = world.createObject("Pools");
        // The holder is off while the list is filled. A component added to an active object wakes
        // at once, so the pool would otherwise wake with an empty list.
        holder.setActive(false);
        pool = &holder.addComponent<ObjectPool>();
        pool->pools.push_back({prefab, 2});
        holder.setActive(true);
    }
};

}  // namespace

TEST_F(PoolWorld, InitialCopiesRestInactiveUnderThePool) {
    // The 2 given beside the prefab in SetUp is the number of copies made in advance, before any
    // spawn.
    EXPECT_EQ(pool->instanceCount(0), 2);
    EXPECT_EQ(pool->activeCount(0), 0);
    for (GameObject* c : pool->gameObject().children()) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->name(), "ShellPrefab(Clone)");
        EXPECT_EQ(c->tag(), "Usable");
        EXPECT_EQ(c->transform().localScale(), (Vec3{2, 2, 2}));
        Shell* s = c->getComponent<Shell>();
        ASSERT_TRUE(s);
        EXPECT_FLOAT_EQ(s->life, 4);
        EXPECT_EQ(s->casing.get(), c->findChild("Casing"));  // its own child, not the template's
        EXPECT_EQ(s->shooter.get(), shooter);
        EXPECT_EQ(s->awakes, 0);  // not woken while resting
    }
}

TEST_F(PoolWorld, SpawnReusesRecycledCopiesAndGrowsWhenEmpty) {
    Quat rot = Quat::euler(0, 90, 0);
    GameObject* a = pool->spawn(0, {1, 2, 3}, rot);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(Quat::angle(a->transform().rotation(), rot), 0, 1e-3);
    EXPECT_EQ(a->getComponent<Shell>()->awakes, 1);
    GameObject* b = pool->spawn(0, {}, Quat::identity());
    GameObject* c = pool->spawn(0, {}, Quat::identity());  // both copies busy: a third
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(pool->instanceCount(0), 3);
    EXPECT_TRUE(pool->recycle(0, b));
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool->spawn(0, {5, 0, 0}, Quat::identity()), b);  // reused, not grown
    EXPECT_EQ(pool->instanceCount(0), 3);
    // Enabled by its first spawn and again by the spawn after the recycle, while Awake ran just
    // the first time.
    EXPECT_EQ(b->getComponent<Shell>()->enables, 2);
    EXPECT_EQ(b->getComponent<Shell>()->awakes, 1);

    // Attached elsewhere (a mark on a wall), recycled back home.
    auto& wall = world.createObject("Wall");
    a->setParent(&wall);
    EXPECT_TRUE(pool->recycle(0, a));
    EXPECT_EQ(a->parent(), &pool->gameObject());
}

TEST_F(PoolWorld, BadIndicesAndForeignObjectsAreRefusedWithALogLine) {
    // Emptied so that lines logged earlier cannot satisfy the checks below.
    Log::clear();
    EXPECT_EQ(pool->spawn(3, {}, Quat::identity()), nullptr);
    EXPECT_TRUE(Log::contains("no pool 3"));
    EXPECT_FALSE(pool->recycle(0, shooter));
    EXPECT_TRUE(Log::contains("\"Player\" is not from pool 0"));
    EXPECT_FALSE(pool->recycle(0, nullptr));
    // A copy destroyed by someone else is replaced on demand.
    GameObject* a = pool->spawn(0, {}, Quat::identity());
    GameObject* b = pool->spawn(0, {}, Quat::identity());
    world.destroy(a);
    world.destroy(b);
    // The step lets the two destructions take effect before the pool is counted again.
    world.step(0.02f);
    EXPECT_EQ(pool->instanceCount(0), 0);
    EXPECT_NE(pool->spawn(0, {}, Quat::identity()), nullptr);
    EXPECT_EQ(pool->instanceCount(0), 1);
}

TEST(ObjectCloner, ActiveCopyWakesWithItsFieldsSet) {
    World w;
    auto& orig = w.createObject("Bullet");
    auto& s = orig.addComponent<Shell>();
    s.life = 9;
    GameObject* copy = ObjectCloner::clone(orig, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->activeSelf());
    Shell* cs = copy->getComponent<Shell>();
    // The original woke once when its Shell was added. A counter carried over into the copy would
    // read 2 here.
    EXPECT_EQ(cs->awakes, 1);
    EXPECT_FLOAT_EQ(cs->lifeAtAwake, 9);  // fields were in place before it woke
    EXPECT_EQ(s.awakes, 1);
}
