// The scripted terrorist: its rate of fire and aim, kinds and their alert sequences,
// alerting everyone on the first hit, head shots, death with and without a ragdoll,
// and a soldier's run along its alert points, in small worlds pumped at 64 Hz.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "game/enemies/EnemyLocator.hpp"
#include "game/enemies/TerroristController.hpp"
#include "game/enemies/Vanta_DamageManager.hpp"
#include "game/enemies/terroristMaterial.hpp"
#include "game/mission/GameController.hpp"
#include "game/player/RemoveBody.hpp"

namespace {

using eng::Vec3;
using sf::TerroristController;
using Kind = sf::TerroristEnemies;
using Mode = sf::TerroristBehave;

// A power of two: sums of frames are exact, so "more than 2 s" is a known frame.
constexpr float kFrame = 1.0f / 64.0f;

// The parameters the terrorist drives; with `reloadLayerState`, four layers whose
// layer 3 starts in that state.
void declareParameters(eng::Animator& a, const std::string& reloadLayerState = "") {
    using P = eng::AnimParamType;
    // A model's controller starts with no parameters in these tests, so the ones the terrorist
    // sets by name are declared here by type. A parameter added to the terrorist's code also needs
    // a place in the list of its type, or the fake controller no longer matches what the code
    // drives.
    for (const char* f : {"InputMagnitude", "VerAimAngle", "HorAimAngle", "Vertical", "Horizontal", "StandingPose"})
        a.parameters.push_back({f, P::Float, 0});
    for (const char* b : {"IsDead", "IsShoot", "isFlash", "IsStopRU", "IsStopLU", "isCrouch", "IsReload",
                          "isCoverRight", "isCoverLeft"})
        a.parameters.push_back({b, P::Bool, 0});
    for (const char* t : {"HitTrg", "ReloadTrg"}) a.parameters.push_back({t, P::Trigger, 0});
    eng::AnimLayerDef base;
    base.name = "Base";
    eng::AnimStateDef idle;
    idle.name = "Idle";
    base.states.push_back(idle);
    a.layers.push_back(base);
    // Without a state name the animator has a single layer. With one, the loop adds layers 1, 2
    // and 3 as copies of the base, and layer 3 alone gets its one state renamed. That state is
    // then its starting state, so a test can hold the terrorist "in reload" without playing a
    // transition.
    if (reloadLayerState.empty()) return;
    for (int i = 1; i < 4; ++i) {
        eng::AnimLayerDef l = base;
        l.name = "Layer" + std::to_string(i);
        if (i == 3) l.states[0].name = reloadLayerState;
        a.layers.push_back(l);
    }
}

// Shared ground for the tests below: a world from the base fixture, one player 20 units ahead at
// +z and an inactive bullet template. Tests build a terrorist with makeTerrorist, pump frames with
// run or world->step, then read its public fields, its animator and its agent. Set-up comes about
// one second after creation, which is why so many tests begin with run(1.1f), that is 70 frames or
// 1.094 s.
class TerroristControllerTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // The instance is static and outlives a world, so it is cleared before and after a test.
        // Otherwise a controller from one test could still be referenced in the next.
        sf::GameController::instance.reset();
        player = &world->createObject("Player");
        player->setTag("target");
        player->transform().setPosition({0, 1, 20});
        bulletTemplate = &world->createObject("Bullet");
        // Inactive, so the template itself does nothing and bullets() can tell it from its active
        // copies.
        bulletTemplate->setActive(false);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        sf::GameController::instance.reset();
    }

    // A terrorist at `at` facing +z: its animation controller on a child "Model", a
    // muzzle 1.5 up, the bullet template; `tune` runs before it wakes.
    TerroristController& makeTerrorist(Vec3 at = {}, const std::function<void(TerroristController&)>& tune = {},
                                       bool withAgent = false, const std::string& reloadLayerState = "") {
        auto& go = world->createObject("Terrorist");
        // Created inactive so that the components do not wake while they are being added. Waking
        // copies start values such as Health and FireClipSize, so whatever tune sets must be in
        // place before setActive(true) below.
        go.setActive(false);
        go.transform().setPosition(at);
        auto& model = world->createObject("Model", &go);
        declareParameters(model.addComponent<eng::Animator>(), reloadLayerState);
        auto& muzzle = world->createObject("Muzzle", &go);
        // On the vertical axis of the body, so turning the terrorist leaves the muzzle where it
        // is. Tests can therefore compare with its position after the body has turned.
        muzzle.transform().setLocalPosition({0, 1.5f, 0});
        if (withAgent) {
            auto& agent = go.addComponent<eng::NavMeshAgent>();
            agent.avoidanceQuality = 0;
            // The controller turns the body itself. With this on, the agent would also turn it
            // along its path and spoil the checks that a running terrorist faces the player.
            agent.updateRotation = false;
        }
        auto& t = go.addComponent<TerroristController>();
        t.bullet = bulletTemplate;
        t.bulletSpawnPoint = &muzzle;
        if (tune) tune(t);
        go.setActive(true);
        return t;
    }

    void bakeFloor() {
        std::vector<Vec3> verts;
        std::vector<int> tris;
        eng::appendBox(verts, tris, {0, -0.1f, 0}, {80, 0.2f, 80});
        auto r = world->system<eng::NavigationSystem>().build(verts, tris, eng::NavSettings{});
        // A googletest ASSERT needs a function that returns void, and on failure it leaves just
        // this helper. The test is marked failed, but its body goes on without a mesh.
        ASSERT_TRUE(r.ok()) << r.error;
    }

    void run(float seconds) {
        // Rounded to the nearest frame, so the time run can differ slightly from the time asked
        // for: 1.9 s is 121.6 frames and becomes 122, or 1.906 s; 0.1 s becomes 6 frames. Keep at
        // least a frame of room around a deadline, or count frames by hand as the fire rate test
        // does.
        int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }

    // Makes one bare object per position, in the order given. The caller keeps the references and
    // destroys the objects itself when it loops over cases, since the world is shared by the cases
    // of a test.
    std::vector<eng::Ref<eng::GameObject>> marks(const std::vector<Vec3>& at, const char* name = "Point") {
        std::vector<eng::Ref<eng::GameObject>> out;
        for (Vec3 p : at) {
            auto& m = world->createObject(name);
            m.transform().setPosition(p);
            out.push_back(&m);
        }
        return out;
    }

    std::vector<eng::GameObject*> bullets() const {
        std::vector<eng::GameObject*> out;
        world->forEachObject([&](eng::GameObject& g) {
            // Copies carry the template's name with "(Clone)" added. Renaming the template in
            // SetUp would make this list come back empty.
            if (g.name() == "Bullet(Clone)" && g.activeInHierarchy()) out.push_back(&g);
        });
        return out;
    }

    // Needs a terrorist that has woken, because Anim is filled in at that point; makeTerrorist
    // returns one that has.
    static eng::Animator& anim(TerroristController& t) { return *t.Anim; }

    eng::GameObject* player = nullptr;
    eng::GameObject* bulletTemplate = nullptr;
};

TEST_F(TerroristControllerTest, CreationCopiesItsStartValuesAndFindsItsParts) {
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        c.flashTime = 3.0f;
        c.Health = 250.0f;
        c.FireClipSize = 7;
        // Added inside tune, so the component exists when the terrorist wakes and looks for its
        // parts.
        c.gameObject().addComponent<sf::RemoveBody>();
    });
    // No frame has run yet, so these checks see what waking alone has done. The player lookup and
    // set-up come later and are checked after the frames below.
    EXPECT_FLOAT_EQ(t.initialFlashTime, 3.0f);
    EXPECT_FLOAT_EQ(t.totalhealth, 250.0f);
    EXPECT_EQ(t.FireBurst, 7);
    ASSERT_TRUE(t.Anim);
    EXPECT_EQ(&t.Anim->gameObject(), t.gameObject().findChild("Model")) << "the model's controller is preferred";
    ASSERT_TRUE(t.RemoveBodyComponent);
    EXPECT_FALSE(t.RemoveBodyComponent->enabled()) << "the living body is not removed";
    ASSERT_TRUE(t.audioSouce) << "a second source plays its voice";
    EXPECT_EQ(t.player.get(), nullptr) << "the player is looked up when it starts";
    world->step(kFrame);
    EXPECT_EQ(t.player.get(), player);
    EXPECT_FALSE(t.canAlertOther) << "nobody is alerted before set-up";
    run(1.0f);
    EXPECT_TRUE(t.canAlertOther);
}

TEST_F(TerroristControllerTest, FiresOnceMoreThanTheRateHasPassedAndCountsDownItsClip) {
    auto& t = makeTerrorist();
    world->step(kFrame);
    anim(t).SetBool("IsShoot", true);
    // 2 s at 64 frames a second is 128 frames. The sum is exactly 2.0 on frame 128, and since the
    // rate must be exceeded, the shot comes on frame 129.
    const int framesPerShot = static_cast<int>(2.0f / kFrame);  // fireRate 2
    for (int i = 0; i < framesPerShot; ++i) world->step(kFrame);
    EXPECT_EQ(t.bulletsFired(), 0) << "exactly 2 s is not more than the rate";
    world->step(kFrame);
    EXPECT_EQ(t.bulletsFired(), 1);
    EXPECT_EQ(t.FireBurst, 14);
    EXPECT_EQ(bullets().size(), 1u);
    // The interval starts again from zero after a shot. Were the extra 1/64 s carried over, the
    // second shot would already come on the 128th frame here.
    for (int i = 0; i < framesPerShot; ++i) world->step(kFrame);
    EXPECT_EQ(t.bulletsFired(), 1);
    world->step(kFrame);
    EXPECT_EQ(t.bulletsFired(), 2);
    EXPECT_EQ(t.FireBurst, 13);

    // Half an interval, a pause, then the other half: the remainder is kept.
    for (int i = 0; i < framesPerShot / 2; ++i) world->step(kFrame);
    anim(t).SetBool("IsShoot", false);
    run(10.0f);
    EXPECT_EQ(t.bulletsFired(), 2);
    anim(t).SetBool("IsShoot", true);
    // The loop runs 65 times, and with the 64 frames before the pause that makes 129, one more
    // than the rate needs. The ten seconds without IsShoot add nothing to the interval.
    for (int i = 0; i <= framesPerShot / 2; ++i) world->step(kFrame);
    EXPECT_EQ(t.bulletsFired(), 3);
}

TEST_F(TerroristControllerTest, BulletsAimAtThePlayerWithinTheirSpreadAndFlashesDisplaceTheirStart) {
    struct Case {
        float spread;
        int flashedOffset;
        bool flashed;
    };
    // Spread turns a bullet's direction, while the flashed offset moves its start. The second case
    // shows that a flash with an offset of 0 moves nothing, and the other two change one setting
    // each.
    const Case cases[] = {{0.0f, 0, false}, {0.0f, 0, true}, {0.0f, 3, true}, {4.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spread << " " << c.flashedOffset << " " << c.flashed);
        // Bullets of the previous case would otherwise be measured against this case's limits. The
        // list is collected before the first one is destroyed, so the world is not changed while
        // it is walked.
        for (auto* b : bullets()) world->destroyImmediate(b);
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.bulletInaccuracy = c.spread;
            x.bulletInaccuracyWhileFlashed = c.flashedOffset;
            // 0.1 s is 6.4 frames, so a shot comes on each seventh frame at the soonest. The 128
            // frames below leave room for up to 18 shots, well above the 10 asked for.
            x.fireRate = 0.1f;
        });
        world->step(kFrame);
        if (c.flashed) t.MakeEnemyFlash();
        anim(t).SetBool("IsShoot", true);
        run(2.0f);
        anim(t).SetBool("IsShoot", false);
        auto shots = bullets();
        ASSERT_GE(shots.size(), 10u);
        Vec3 muzzle = t.bulletSpawnPoint->transform().position();
        bool anyDisplaced = false;
        for (auto* b : shots) {
            // The template has no component that could move a copy, so where a bullet is now is
            // still where it started.
            Vec3 start = b->transform().position();
            Vec3 off = start - muzzle;
            for (float d : {off.x, off.y, off.z}) {
                EXPECT_FLOAT_EQ(d, std::round(d)) << "whole units";
                // Offsets are whole numbers with the upper end left out. An offset of 3 gives -3
                // to 2 on an axis; an offset of 0 gives limits of 0 and max(0, -1) = 0, so the
                // start has to be the muzzle itself.
                EXPECT_GE(d, -static_cast<float>(c.flashedOffset));
                EXPECT_LE(d, std::max(0.0f, c.flashedOffset - 1.0f));
                anyDisplaced |= d != 0.0f;
            }
            // Measured from the muzzle, not from the displaced start. At this range a start 3
            // units aside would turn the line to the player by about 8 degrees, so the 0.05 degree
            // limit also holds the direction to the undisplaced line.
            Vec3 toPlayer = (player->transform().position() - muzzle).normalized();
            float off_deg = Vec3::angle(b->transform().forward(), toPlayer);
            // With a spread of 4 the limit is 6 degrees. That leaves room for 4 degrees on two
            // axes at once, which together make about 5.7.
            if (c.spread == 0.0f)
                EXPECT_NEAR(off_deg, 0.0f, 0.05f);
            else
                EXPECT_LE(off_deg, c.spread * 1.5f);
        }
        // Checked over the whole volley, because a single shot may well draw an offset of zero on
        // all three axes.
        EXPECT_EQ(anyDisplaced, c.flashedOffset > 0);
        world->destroyImmediate(&t.gameObject());
    }
}

TEST_F(TerroristControllerTest, AFlashLastsItsFlashTimeAndIsReadyToRepeat) {
    auto& t = makeTerrorist({}, [](TerroristController& c) { c.flashTime = 2.0f; });
    world->step(kFrame);
    t.MakeEnemyFlash();
    EXPECT_TRUE(t.isFlashed);
    EXPECT_TRUE(anim(t).GetBool("isFlash"));
    // 122 frames, or 1.906 s, still inside the flash of 2 s. The 13 frames that follow bring it to
    // 2.109 s, past its end.
    run(1.9f);
    EXPECT_TRUE(t.isFlashed);
    run(0.2f);
    EXPECT_FALSE(t.isFlashed);
    EXPECT_FALSE(anim(t).GetBool("isFlash"));
    // Back at the value the scene gave, so a second flash would last as long as the first.
    EXPECT_FLOAT_EQ(t.flashTime, 2.0f);
}

TEST_F(TerroristControllerTest, EachKindTakesItsNameAndStartsItsAlertSequence) {
    // A fixed kind sets the name itself, even over one from the scene: the last case says "Chiefs"
    // and still becomes "Soldiers". Select and CustomCover keep the scene's name, and that name
    // picks the sequence. A name no sequence belongs to, such as "Nobody", starts none.
    struct Case {
        Kind kind;
        std::string sceneName;
        std::string name;
        std::string sequence;  // empty: none
    };
    const std::vector<Case> cases = {
        {Kind::Chief, "", "Chiefs", "_reload_and_shoot"},
        {Kind::Commandor, "", "Commandors", "AggressiveBehaviour"},
        {Kind::Soldier, "", "Soldiers", "_roaming_standing_shooting"},
        {Kind::Ranger, "", "Rangers", "_standing_shooting"},
        {Kind::Roof, "", "RoofTarget", "_standing_shooting"},
        {Kind::rocketLauncher, "", "rocketLauncher", "RocketLauncherBehaviour"},
        {Kind::Tactical, "", "Tactical", "TacticalEnemyBehaviour"},
        {Kind::TacticalExpert, "", "TacticalExpert", "TacticalExpertStatic"},
        {Kind::Select, "Soldiers", "Soldiers", "_roaming_standing_shooting"},
        {Kind::CustomCover, "Tactical", "Tactical", "TacticalEnemyBehaviour"},
        {Kind::CustomCover, "Nobody", "Nobody", ""},
        {Kind::Soldier, "Chiefs", "Soldiers", "_roaming_standing_shooting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.TypeOfEnemies = c.kind;
            x.MyName = c.sceneName;
            // Short ranges, so that the 20 s at the end of a case cover several rounds of the
            // sequence. The pairs are a lower and an upper bound.
            x.AttackDelay = {1, 2};
            x.CoverDelay = {1, 2};
            x.FireTime = {1, 2};
            x.Hide_And_Fire = {0};
            x.Up_Down = {0};
            x.CoverInOut = {0};
        });
        run(1.1f);
        EXPECT_EQ(t.MyName, c.name);
        // Set-up gives the name but starts no sequence here; it is the alert that does.
        EXPECT_EQ(t.runningSequenceCount(), 0);
        t.getAlert();
        // The alert is used up even by a kind that has no sequence to start.
        EXPECT_FALSE(t.canAlertOther);
        if (c.sequence.empty()) {
            EXPECT_EQ(t.runningSequenceCount(), 0);
        } else {
            EXPECT_TRUE(t.isSequenceRunning(c.sequence));
            EXPECT_EQ(t.runningSequenceCount(), 1);
        }
        // These terrorists have no agent, no baked floor and no alert or cover points, so the
        // loops also go through what a sequence does when those are absent.
        run(20.0f);  // a few loops of whatever it runs, without a player in reach
        world->destroyImmediate(&t.gameObject());
    }
}

// Two hits frame the alert: one before set-up, which must alert nobody, and one after it, which
// must reach the whole squad through a single member. A third hit and a direct getAlert then show
// that canAlertOther, once cleared, keeps the alert from running again.
TEST_F(TerroristControllerTest, TheFirstHitAlertsEveryTerroristOnceAndLaterHitsNobody) {
    std::vector<TerroristController*> squad;
    for (int i = 0; i < 3; ++i)
        squad.push_back(&makeTerrorist({i * 3.0f, 0, 0}, [](TerroristController& c) {
            c.TypeOfEnemies = Kind::Ranger;
            c.AlertSounds = {"shout"};
        }));
    world->step(kFrame);
    squad[0]->damageHit(10.0f, {0, 0, -1}, {0, 1, 20}, player, true, false, false);
    for (auto* t : squad) EXPECT_FALSE(t->isSequenceRunning("_standing_shooting")) << "not before set-up";
    for (auto* t : squad) EXPECT_FALSE(t->isInvoking("AlerfSoundWithDelay"));
    run(1.0f);
    // Another member than the first one hit, so the alert has to spread from whoever is struck and
    // not from a fixed leader.
    squad[1]->damageHit(10.0f, {0, 0, -1}, {0, 1, 20}, player, true, false, false);
    for (auto* t : squad) {
        EXPECT_FALSE(t->canAlertOther);
        EXPECT_TRUE(t->isSequenceRunning("_standing_shooting"));
        EXPECT_TRUE(t->isInvoking("AlerfSoundWithDelay")) << "the shout comes within 3 s";
    }
    // Longer than the longest delay of 3 s, so a shout that is still pending afterwards could only
    // come from a new alert.
    run(3.1f);
    for (auto* t : squad) EXPECT_FALSE(t->isInvoking("AlerfSoundWithDelay"));
    squad[2]->damageHit(10.0f, {0, 0, -1}, {0, 1, 20}, player, true, false, false);
    squad[2]->getAlert();
    for (auto* t : squad) EXPECT_FALSE(t->isInvoking("AlerfSoundWithDelay")) << "nobody is alerted twice";
    // From 100 by one hit of 10. The hits on the other two alerted this one but took no health
    // from it.
    EXPECT_FLOAT_EQ(squad[2]->Health, 90.0f);
}

TEST_F(TerroristControllerTest, KeyAReleasedAlertsTheTerrorist) {
    auto& t = makeTerrorist({}, [](TerroristController& c) { c.TypeOfEnemies = Kind::Commandor; });
    run(1.1f);
    auto& in = eng::Input::of(*world);
    // The key has to be seen down in one frame before its release can be seen in the next. Setting
    // both without a step between would leave no change for the terrorist to notice.
    in.setKey("a", true);
    world->step(kFrame);
    EXPECT_TRUE(t.canAlertOther);
    in.setKey("a", false);
    world->step(kFrame);
    EXPECT_FALSE(t.canAlertOther);
    EXPECT_TRUE(t.isSequenceRunning("AggressiveBehaviour"));
}

TEST_F(TerroristControllerTest, OnlyAHeadShotKillCountsAHeadShotAndOnlyOnce) {
    auto& gcObj = world->createObject("GameController");
    auto* gc = &gcObj.addComponent<sf::GameController>();
    // Set by hand so that the kill has a place to count its head shots. TearDown clears it again.
    sf::GameController::instance = gc;
    struct Case {
        bool headShotKill;
        int expected;
    };
    // Health goes 100, 60, 0, -60 in both cases. The first hit is a head shot that leaves 60, the
    // second kills, and the third finds a terrorist already dead. Just the second may count, and
    // then only when its last argument says it was a head shot.
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.headShotKill);
        gc->headShots = 0;
        auto& t = makeTerrorist();
        run(1.1f);
        t.damageHit(40.0f, {}, {}, nullptr, false, false, true);  // a head shot that does not kill
        EXPECT_EQ(gc->headShots, 0);
        t.damageHit(60.0f, {0, 0, 1}, {0, 1, -5}, nullptr, false, false, c.headShotKill);
        EXPECT_TRUE(t.dead);
        EXPECT_EQ(gc->headShots, c.expected);
        t.damageHit(60.0f, {}, {}, nullptr, false, false, true);  // after death, no second kill
        EXPECT_EQ(gc->headShots, c.expected);
        EXPECT_FLOAT_EQ(t.Health, -60.0f) << "a late hit still lowers health";
        // Removed before the next case, which makes a new terrorist with full health at the same
        // place.
        world->destroyImmediate(&t.gameObject());
    }
}

TEST_F(TerroristControllerTest, BodyPartHitsReachTheTerroristThroughTheDamageBridge) {
    auto& t = makeTerrorist();
    // Two levels below the terrorist, under the model, as a bone would be. The part has to find
    // its owner from there, which the check of damageManager after the run confirms.
    auto& head = world->createObject("Head", t.gameObject().findChild("Model"));
    auto& part = head.addComponent<sf::Vanta_DamageManager>();
    part.damageMultiplier = 2.0f;
    run(1.1f);
    EXPECT_EQ(part.damageManager.get(), &t);
    part.ApplyDamage(30.0f, {0, 0, 1}, {0, 1, -5}, player, true, false, true);
    // 30 times the multiplier of 2 is 60, taken from 100. The hit also comes after set-up, so it
    // alerts as a direct hit would.
    EXPECT_FLOAT_EQ(t.Health, 40.0f);
    EXPECT_FALSE(t.canAlertOther);
}

TEST_F(TerroristControllerTest, AKillWithoutARagdollLeavesTheBodyAndDropsTheHealthBar) {
    auto& t = makeTerrorist({2, 0, 3}, [](TerroristController& c) {
        c.gameObject().addComponent<sf::EnemyLocator>();
        c.TypeOfEnemies = Kind::Commandor;
    });
    eng::Ref<TerroristController> ref = &t;
    run(1.1f);
    // Made after the run, so set-up has already passed without a bar object; the kill is what has
    // to deal with it.
    auto& bar = world->createObject("Bar");
    t.HealthLocator->HP = &bar;
    eng::Ref<eng::GameObject> barRef = &bar;
    t.damageHit(150.0f, {0, 0, 1}, {0, 1, -5}, nullptr, false, false, false);
    EXPECT_EQ(t.runningSequenceCount(), 0) << "its sequences end with it";
    EXPECT_TRUE(eng::Log::contains("enemy killed terrorist controller"));
    // The killing hit of 150 leaves 0 and not -50. Later hits subtract again from there, as the
    // head shot test shows.
    EXPECT_FLOAT_EQ(t.Health, 0.0f);
    EXPECT_FALSE(anim(t).GetBool("IsShoot"));
    // The bar goes when frames run on, so its reference is tested after them. The reference turns
    // empty once its object is destroyed, while the one to the terrorist must still hold.
    run(0.1f);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->transform().position(), (Vec3{2, 0, 3}));
    EXPECT_FALSE(barRef);
}

// A kill with a deadReplacement makes a copy of it at the body's place, poses its parts like the
// body's, gives it the body's material and pushes it. The living body is destroyed at the end of
// the frame, so the checks that read the terrorist must come before the next step.
TEST_F(TerroristControllerTest, AKillWithARagdollSwapsInTheDressedCopyPosedLikeTheBody) {
    // The ragdoll template: a root with the body remover and the skin changer, a
    // "Model" child with a rigid "Spine" below it.
    auto& rag = world->createObject("Ragdoll");
    rag.setActive(false);
    rag.addComponent<sf::RemoveBody>();
    auto& skin = rag.addComponent<sf::terroristMaterial>();
    auto& ragModel = world->createObject("Model", &rag);
    auto& ragSpine = world->createObject("Spine", &ragModel);
    ragSpine.addComponent<eng::SphereCollider>().radius = 0.3f;
    // Without gravity the velocity read below comes from the push alone.
    ragSpine.addComponent<eng::Rigidbody>().useGravity = false;
    auto& ragSkin = ragSpine.addComponent<eng::Renderer>();
    // The list points at the template's renderer. In the copy it has to point at the copy's own,
    // or the camo material would land on the template; the two material checks below tell these
    // apart.
    skin.AllMat = {&ragSkin};

    auto& body = world->createObject("Skin");
    auto& bodySkin = body.addComponent<eng::Renderer>();
    bodySkin.material.name = "camo";
    auto& t = makeTerrorist({5, 0, 0}, [&](TerroristController& c) {
        c.deadReplacement = &rag;
        c.CurrentMat = &bodySkin;
    });
    // Same path below the root as in the ragdoll, "Model/Spine", so the two can be matched. Its
    // place differs from the template's, which has its spine at the origin, so equal positions
    // below mean the pose was copied.
    auto& spine = world->createObject("Spine", t.gameObject().findChild("Model"));
    spine.transform().setLocalPosition({0, 1.2f, 0.1f});
    eng::Ref<eng::GameObject> self = &t.gameObject();
    run(1.1f);
    t.damageHit(500.0f, {0, 0, 1}, {5, 1, -10}, nullptr, false, false, false);
    ASSERT_TRUE(t.deadRagdoll);
    eng::GameObject& copy = *t.deadRagdoll;
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform().position(), (Vec3{5, 0, 0}));
    ASSERT_TRUE(t.RemoveBodyComponent);
    // The field pointed at nothing on the living body here; after the kill it names the remover on
    // the copy, which is switched on to clear the ragdoll away.
    EXPECT_EQ(&t.RemoveBodyComponent->gameObject(), &copy);
    EXPECT_TRUE(t.RemoveBodyComponent->enabled());
    auto* copySpine = copy.findByPath("Model/Spine");
    ASSERT_NE(copySpine, nullptr);
    EXPECT_EQ(copySpine->transform().position(), spine.transform().position()) << "posed like the body";
    EXPECT_EQ(copySpine->getComponent<eng::Renderer>()->material.name, "camo");
    EXPECT_EQ(ragSkin.material.name, "") << "the template keeps its own skin";
    // No probe mask: the whole ragdoll is pushed away from below the shooter.
    Vec3 v = copySpine->getComponent<eng::Rigidbody>()->velocity();
    // The push has a speed of 5 to 10, with a margin of 0.1 for rounding. The shot came from z =
    // -10, so away from the shooter is +z.
    EXPECT_GT(v.length(), 4.9f);
    EXPECT_GT(v.z, 0.0f);
    world->step(kFrame);
    EXPECT_FALSE(self) << "the living body is gone";
}

// Tells the two kinds of push apart. A probe along the shot that meets a rigid part pushes that
// part by itself, at about 50 units a second. When the probe finds nothing, or the shot has no x
// component, the parts are all pushed at 5 to 10 away from a point 2.5 below the shooter.
TEST_F(TerroristControllerTest, TheKillingShotPushesTheBodyItWentThroughOrTheWholeRagdollAway) {
    struct Case {
        std::uint32_t mask;
        Vec3 dir;
        Vec3 from;
        bool pushedAlongShot;  // else: both bodies away from below the shooter
    };
    const Case cases[] = {
        {0u, {1, 0, 0}, {0, 1.2f, 0}, false},                  // the probe sees nothing
        {eng::kAllLayers, {1, 0, 0}, {0, 1.2f, 0}, true},      // it meets the spine
        {eng::kAllLayers, {0, 0, 1}, {5, 1.2f, -6}, false},    // straight on: no x, no single push
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto& rag = world->createObject("Ragdoll");
        rag.setActive(false);
        // The template has both parts at its origin, where a ray at height 1.2 would pass over
        // them. The second case works because the copy is posed before the probe is cast: the
        // spine is then at 1.2, and the legs at 0.4 with a radius of 0.3 stay below the ray.
        auto& ragSpine = world->createObject("Spine", &rag);
        ragSpine.addComponent<eng::SphereCollider>().radius = 0.4f;
        ragSpine.addComponent<eng::Rigidbody>().useGravity = false;
        auto& ragLegs = world->createObject("Legs", &rag);
        ragLegs.addComponent<eng::SphereCollider>().radius = 0.3f;
        ragLegs.addComponent<eng::Rigidbody>().useGravity = false;
        auto& t = makeTerrorist({5, 0, 0}, [&](TerroristController& x) {
            x.deadReplacement = &rag;
            x.raymask = c.mask;
        });
        world->createObject("Spine", &t.gameObject()).transform().setLocalPosition({0, 1.2f, 0});
        world->createObject("Legs", &t.gameObject()).transform().setLocalPosition({0, 0.4f, 0});
        run(1.1f);
        t.damageHit(500.0f, c.dir, c.from, nullptr, false, false, false);
        ASSERT_TRUE(t.deadRagdoll);
        Vec3 spineV = t.deadRagdoll->findChild("Spine")->getComponent<eng::Rigidbody>()->velocity();
        Vec3 legsV = t.deadRagdoll->findChild("Legs")->getComponent<eng::Rigidbody>()->velocity();
        if (c.pushedAlongShot) {
            EXPECT_NEAR(spineV.x, 50.0f, 0.5f);
            EXPECT_NEAR(legsV.length(), 0.0f, 1e-3f) << "only the body the shot met";
        } else {
            // In the first case the shooter's point is (0, -1.3, 0), so away is along (5, 1.3, 0);
            // in the third it is along (0, 1.3, 6). The direction is taken from the ragdoll's root
            // and is the same for both parts.
            Vec3 away = (Vec3{5, 0, 0} - (c.from + Vec3{0, -2.5f, 0})).normalized();
            for (Vec3 v : {spineV, legsV}) {
                EXPECT_GE(v.length(), 4.9f);
                EXPECT_LE(v.length(), 10.1f);
                EXPECT_GT(Vec3::dot(v.normalized(), away), 0.99f);
            }
        }
        // Taken before the step, because the terrorist that holds the reference is destroyed in
        // it.
        eng::GameObject* copy = t.deadRagdoll.get();
        world->step(kFrame);  // the terrorist itself goes at the end of this frame
        world->destroyImmediate(copy);
        world->destroyImmediate(&rag);
    }
}

TEST_F(TerroristControllerTest, ASoldierRunsItsAlertPointsThenHoldsTheLastOrCyclesThem) {
    bakeFloor();
    const std::vector<Vec3> points = {{0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    struct Case {
        bool pingPong;
        std::vector<int> visits;  // destinations taken, in order, as point indices
    };
    // Without cycling the soldier takes the three points once and then crouches and rises at the
    // last. With it, the list begins again at index 0, and canCrouch stays off.
    for (const Case& c : {Case{false, {0, 1, 2}}, Case{true, {0, 1, 2, 0}}}) {
        SCOPED_TRACE(c.pingPong);
        // This list hides the fixture's helper of the same name inside the loop, so the points are
        // made by hand here.
        std::vector<eng::Ref<eng::GameObject>> marks;
        for (Vec3 p : points) {
            auto& m = world->createObject("AlertPoint");
            m.transform().setPosition(p);
            marks.push_back(&m);
        }
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.TypeOfEnemies = Kind::Soldier;
            x.AlertPoints = marks;
            x.PingPong = c.pingPong;
        }, true);
        run(1.1f);
        t.getAlert();
        std::vector<int> visits;
        int crouchChanges = 0;
        bool lastCrouch = false, shotAtLast = false;
        Vec3 lastDest{-99, -99, -99};
        const int frames = static_cast<int>(90.0f / kFrame);
        // Stops one visit beyond the expected number or after 90 s. Without cycling a fourth
        // destination would be recorded and fail the comparison, which is how holding the last
        // point is proved. With cycling the extra visit is cut off again below.
        for (int i = 0; i < frames && visits.size() < c.visits.size() + 1; ++i) {
            world->step(kFrame);
            Vec3 d = t.navAgent->requestedDestination();
            // A visit is a change of the requested destination, so standing at a point or asking
            // for it again adds none. The start value of -99 matches no point, and the first
            // destination therefore counts.
            if (t.navAgent->hasDestination() && d != lastDest) {
                lastDest = d;
                for (int k = 0; k < 3; ++k)
                    if (d == points[static_cast<std::size_t>(k)]) visits.push_back(k);
            }
            if (!c.pingPong && t.canCrouch) {
                bool cr = anim(t).GetBool("isCrouch");
                // Counts switches in either direction, and only once the last point has been
                // reached. Four switches mean it went down and came up at least twice.
                crouchChanges += cr != lastCrouch;
                lastCrouch = cr;
                shotAtLast |= anim(t).GetBool("IsShoot");
            }
        }
        if (c.pingPong) {
            ASSERT_GE(visits.size(), c.visits.size());
            visits.resize(c.visits.size());
            EXPECT_FALSE(t.canCrouch);
        } else {
            EXPECT_TRUE(t.canCrouch);
            Vec3 at = t.transform().position();
            EXPECT_LT(std::hypot(at.x - 10.0f, at.z - 0.0f), 1.0f) << "it holds the last point";
            EXPECT_GE(crouchChanges, 4) << "crouching and rising in turn";
            EXPECT_TRUE(shotAtLast);
        }
        EXPECT_EQ(visits, c.visits);
        EXPECT_GT(t.bulletsFired(), 0) << "it fires on arrival";
        world->destroyImmediate(&t.gameObject());
        for (auto& m : marks) world->destroyImmediate(m.get());
    }
}

TEST_F(TerroristControllerTest, APatrolWalksItsPointsInTurnWithPausesBetween) {
    bakeFloor();
    auto& a = world->createObject("Walk");
    a.transform().setPosition({0, 0, 6});
    auto& b = world->createObject("Walk");
    b.transform().setPosition({6, 0, 6});
    auto& t = makeTerrorist({}, [&](TerroristController& x) {
        x.CurrentBehave = Mode::WALKING;
        x.WalkingPoints = {&a, &b};
    }, true);
    // Set-up starts the patrol at about 1 s, so the first leg has hardly begun and the walking
    // speed and animation can be read.
    run(1.1f);
    EXPECT_TRUE(t.isSequenceRunning("_roaming"));
    EXPECT_TRUE(t.IsPlayerWalking);
    EXPECT_FLOAT_EQ(t.navAgent->speed, 4.0f);
    EXPECT_FLOAT_EQ(anim(t).GetFloat("Vertical"), 0.2f);
    run(3.0f);  // 6 units at 4 a second
    EXPECT_FALSE(t.IsPlayerWalking) << "arrived";
    EXPECT_LT(Vec3::distance(t.transform().position(), a.transform().position()), 1.0f);
    // The second leg begins about 5.5 to 6.5 s after creation. It takes 1.5 s and is followed by a
    // pause of at least 3 s, so at the 9.1 s reached here no third destination can have been
    // taken.
    run(5.0f);  // the pause of 3 or 4 s, then the next leg
    EXPECT_EQ(t.navAgent->requestedDestination(), b.transform().position());
    // The cursor names the point to take next and moves on when a leg begins: 0 to 1 with the
    // first leg, then back to 0 with the second.
    EXPECT_EQ(t.walkingIndex, 0) << "the cursor wraps";
}

TEST_F(TerroristControllerTest, BadSceneValuesAreRefused) {
    auto& t = makeTerrorist();
    EXPECT_TRUE(t.typeInfo().validate(t).empty());
    t.fireRate = 0.0f;
    t.AttackDelay = {3};
    t.FireTime = {5, 2};
    t.StandingAnim = {0.1f};
    t.indexOfStandingAnim = 4;
    t.AlertTime = -1.0f;
    // Six values are set but make five errors: the list with one pose is fine in itself, and it is
    // the index of 4 beyond its end that is refused. The others are a rate of 0, a range with one
    // entry, a range whose lower bound is above its upper one, and a negative time.
    EXPECT_EQ(t.typeInfo().validate(t).size(), 5u);
}

TEST_F(TerroristControllerTest, SetUpStartsTheIdleModeTheSceneChose) {
    bakeFloor();
    struct Case {
        Mode mode;
        float standingPose;  // NAN: not checked
        bool stopped;        // "IsStopRU" after set-up
        bool headsForAlert;  // the agent runs to the first alert point
    };
    const Case cases[] = {
        {Mode::STANDING, 0.7f, true, false},
        {Mode::RUNING, 0.1f, false, true},
        {Mode::AIMING_RUNING_PLAYER, 0.1f, false, true},
        {Mode::Select, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto alert = marks({{0, 0, 8}});
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.CurrentBehave = c.mode;
            x.StandingAnim = {0.3f, 0.7f};
            x.indexOfStandingAnim = 1;
            x.AlertPoints = alert;
        }, true);
        run(0.9f);
        EXPECT_FALSE(t.navAgent->hasDestination()) << "nothing before set-up";
        run(0.2f);
        EXPECT_FLOAT_EQ(anim(t).GetFloat("StandingPose"), c.standingPose);
        EXPECT_EQ(anim(t).GetBool("IsStopRU"), c.stopped);
        EXPECT_EQ(t.navAgent->hasDestination(), c.headsForAlert);
        if (c.headsForAlert) {
            EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{0, 0, 8}));
            EXPECT_FLOAT_EQ(t.navAgent->speed, 10.0f);
            EXPECT_FLOAT_EQ(anim(t).GetFloat("Vertical"), 0.8f);
            EXPECT_EQ(t.runningIndex, 0) << "one point, no cycling: it stays on it";
            // A single point is also the last one, so the terrorist may crouch there as soon as it
            // has been sent.
            EXPECT_TRUE(t.canCrouch);
        }
        world->destroyImmediate(&t.gameObject());
        world->destroyImmediate(alert[0].get());
    }
}

TEST_F(TerroristControllerTest, CoverPointsAdvanceAndStayOnTheLastOrCycle) {
    bakeFloor();
    for (bool pingPong : {false, true}) {
        SCOPED_TRACE(pingPong);
        auto cover = marks({{4, 0, 0}, {-4, 0, 0}});
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.CoverPoints = cover;
            x.PingPong = pingPong;
        }, true);
        run(1.1f);
        // No frame runs between these calls. Each one reads CurrentCoverPoint, requests that point
        // and moves the cursor on, so the effects can be checked at once. With two points the
        // cursor goes 1, 0, 1 when cycling and 1, 1, 1 when not.
        t.runing("Cover");
        EXPECT_TRUE(t.isGoToCover);
        EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{4, 0, 0}));
        EXPECT_EQ(t.CurrentCoverPoint, 1);
        t.runing("Cover");
        EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{-4, 0, 0}));
        EXPECT_EQ(t.CurrentCoverPoint, pingPong ? 0 : 1);
        t.runing("Cover");  // without cycling, the same point again: nothing to do
        EXPECT_EQ(t.navAgent->requestedDestination(), pingPong ? (Vec3{4, 0, 0}) : (Vec3{-4, 0, 0}));
        t.runing("Elsewhere");
        EXPECT_EQ(t.CurrentCoverPoint, 1) << "another name sends it nowhere";
        world->destroyImmediate(&t.gameObject());
        for (auto& m : cover) world->destroyImmediate(m.get());
    }
}

TEST_F(TerroristControllerTest, AimingAtThePlayerTurnsAndShootsExceptWhileReloadingOrOnTheWay) {
    struct Case {
        const char* layer3State;
        Mode mode;
        bool waitNext;
        bool shoots;
    };
    const Case cases[] = {
        {"Empty", Mode::AggressiveBeh, false, true},
        {"Rifle_Reload_2", Mode::AggressiveBeh, false, false},
        {"Empty", Mode::TacticalMoveAndFire, false, false},
        {"Empty", Mode::TacticalMoveAndFire, true, true},
    };
    player->transform().setPosition({20, 1, 0});  // 90 degrees to the right
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer3State << " " << static_cast<int>(c.mode) << " " << c.waitNext);
        auto& t = makeTerrorist({}, {}, false, c.layer3State);
        // Long enough for the player to be looked up, but short of set-up at about 1 s, so the
        // idle mode cannot interfere with the behaviour set by hand below.
        run(0.5f);
        t.CurrentBehave = c.mode;
        t.MoveAndFireWaitNext = c.waitNext;
        anim(t).SetBool("IsShoot", false);
        // One direct call, so a single blend step is seen. The body has to turn in all four cases,
        // while shooting depends on two things: the name of the state in layer 3, and whether a
        // terrorist that moves and fires has stopped to wait for its next move.
        t.aimingToPlayer();
        EXPECT_EQ(anim(t).GetBool("IsShoot"), c.shoots);
        Vec3 f = t.transform().forward();
        // Yaw counted from +z toward +x. One step covers 10/64 of the 90 degrees to the player,
        // about 14 degrees.
        float yaw = std::atan2(f.x, f.z) * eng::kRad2Deg;
        EXPECT_NEAR(yaw, 90.0f * 10.0f * kFrame, 1.0f) << "a blend of 10 x frame time";
        world->destroyImmediate(&t.gameObject());
    }
}

TEST_F(TerroristControllerTest, RangersFaceThePlayerLevelAndFireInBursts) {
    player->transform().setPosition({0, 6, 10});  // above and ahead: the turn stays level
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        c.TypeOfEnemies = Kind::Roof;
        c.fireRate = 0.5f;
    });
    run(1.1f);
    t.getAlert();
    EXPECT_FALSE(anim(t).GetBool("IsShoot")) << "half a second to get ready";
    // 38 frames, or 0.594 s, just past the half second of getting ready.
    run(0.6f);
    EXPECT_TRUE(anim(t).GetBool("IsShoot"));
    EXPECT_EQ(t.CurrentBehave, Mode::StandingRoof);
    run(3.0f);
    // A rate of 0.5 s means a shot on each 33rd frame, so the 192 frames here have room for at
    // least five.
    EXPECT_GE(t.bulletsFired(), 5);
    Vec3 f = t.transform().forward();
    // The player is 6 units up, so a body turned straight at it would tilt; a forward vector
    // without height shows the turn is level.
    EXPECT_NEAR(f.y, 0.0f, 1e-4f);
    EXPECT_NEAR(anim(t).GetFloat("VerAimAngle"), Vec3::angle(t.transform().position(), player->transform().position()),
                1e-3f);
    // Brings the time since the alert to about 5.6 s. Fire began at 0.5 s and lasts at most 5 s,
    // so the burst is over by now whichever length was drawn.
    run(2.0f);  // past the 4..5 s of fire: reload and crouch
    EXPECT_FALSE(anim(t).GetBool("IsShoot"));
    EXPECT_TRUE(anim(t).GetBool("isCrouch"));
}

TEST_F(TerroristControllerTest, TheRocketLauncherBlendsItsPosesAndNeverShoots) {
    auto& t = makeTerrorist({}, [](TerroristController& c) { c.TypeOfEnemies = Kind::rocketLauncher; });
    run(1.1f);
    t.getAlert();
    EXPECT_EQ(t.CurrentBehave, Mode::STANDING);
    run(4.1f);
    EXPECT_FLOAT_EQ(anim(t).GetFloat("StandingPose"), 0.5f);
    bool sawBetween = false, sawAim = false, sawFire = false;
    for (int i = 0; i < static_cast<int>(30.0f / kFrame); ++i) {
        world->step(kFrame);
        float p = anim(t).GetFloat("StandingPose");
        sawBetween |= p > 0.0f && p < 0.3f;
        // Compared exactly, because the pose must stop on its target value and not merely come
        // near it.
        sawAim |= p == 0.3f;
        sawFire |= p == 0.4f;
        // Checked after each frame of the 30 s, since a single frame with this flag set would be
        // missed by a check at the end.
        EXPECT_FALSE(anim(t).GetBool("IsShoot"));
    }
    EXPECT_TRUE(sawBetween) << "moved toward 0.3 over frames";
    EXPECT_TRUE(sawAim);
    EXPECT_TRUE(sawFire);
    EXPECT_EQ(t.bulletsFired(), 0);
}

TEST_F(TerroristControllerTest, ATacticalExpertHesitatesAttacksThenMovesAndFiresWithReloads) {
    bakeFloor();
    auto alert = marks({{0, 0, 6}});
    auto moves = marks({{6, 0, 6}, {-6, 0, 6}});
    auto& t = makeTerrorist({}, [&](TerroristController& c) {
        c.TypeOfEnemies = Kind::TacticalExpert;
        c.AlertTime = 2.0f;
        c.AlertPoints = alert;
        c.MoveWhileFire = moves;
        c.FireTime = {2, 3};
        c.FireClipSize = 2;
        c.fireRate = 0.25f;
    }, true);
    run(1.1f);
    t.getAlert();
    EXPECT_EQ(t.CurrentBehave, Mode::AIMING_RANDOM);
    EXPECT_FALSE(t.AlertDelayTime);
    // 1.906 s, inside the AlertTime of 2 s. The next run brings it to about 2.6 s, when the
    // hesitation is over and the run to the alert point has begun.
    run(1.9f);
    EXPECT_FALSE(t.navAgent->hasDestination()) << "still hesitating";
    run(0.7f);
    EXPECT_EQ(t.CurrentBehave, Mode::TacticalShoot);
    EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{0, 0, 6}));
    EXPECT_TRUE(t.WaitForAttackDelay) << "no shooting on the run";
    bool walkedSlowly = false, movedOn = false, waitedToShoot = true, refilled = false;
    for (int i = 0; i < static_cast<int>(30.0f / kFrame); ++i) {
        // Taken before the step and tested again after it, so just frames that are on the way from
        // start to end count. In a frame where the terrorist arrives, the shooting flag may
        // rightly change.
        bool wasOnTheWay = t.CurrentBehave == Mode::TacticalMoveAndFire && !t.MoveAndFireWaitNext;
        world->step(kFrame);
        if (t.isSequenceRunning("MoveStaticAndFire")) {
            movedOn = true;
            walkedSlowly |= t.navAgent->speed == 2.0f;
        }
        if (wasOnTheWay && !t.MoveAndFireWaitNext && t.CurrentBehave == Mode::TacticalMoveAndFire)
            waitedToShoot &= !anim(t).GetBool("IsShoot");
        // The clip is also full before the first shot, so at least two shots are asked for as
        // well. A clip of 2 that reads 2 after two shots can only have been refilled.
        refilled |= t.FireBurst == 2 && t.bulletsFired() >= 2;
    }
    EXPECT_TRUE(movedOn);
    EXPECT_FALSE(t.isSequenceRunning("TacticalExpertStatic")) << "it does not come back";
    EXPECT_TRUE(walkedSlowly);
    EXPECT_TRUE(waitedToShoot);
    EXPECT_TRUE(refilled) << "an empty clip is reloaded";
    EXPECT_GE(t.MoveWhileFireIndex, 0);
    EXPECT_GT(t.bulletsFired(), 2);
}

TEST_F(TerroristControllerTest, ATacticalTerroristWithCoverInOutLeansAsItsPatternSays) {
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        c.TypeOfEnemies = Kind::Tactical;
        c.isFireWhileRunning = true;
        c.isCoverInOut = true;
        // An entry of 1 leans right and 0 leans left, so the order is right, left, left and then
        // right again from the start of the list.
        c.CoverInOut = {1, 0, 0};
        c.CoverDelay = {1, 2};
        c.FireTime = {1, 2};
        c.AttackDelay = {1, 2};
        c.PingPong = true;
    });
    run(1.1f);
    t.getAlert();
    std::vector<std::string> leans;
    bool right = false, left = false;
    for (int i = 0; i < static_cast<int>(20.0f / kFrame); ++i) {
        world->step(kFrame);
        bool r = anim(t).GetBool("isCoverRight"), l = anim(t).GetBool("isCoverLeft");
        EXPECT_FALSE(r && l);
        // Counts the moment a lean begins. Two left leans in a row show up as two because the
        // terrorist comes back upright between them; a lean held on would be counted once.
        if (r && !right) leans.push_back("right");
        if (l && !left) leans.push_back("left");
        right = r;
        left = l;
    }
    EXPECT_TRUE(t.isSequenceRunning("TacticalCoverInOut"));
    EXPECT_FALSE(t.isSequenceRunning("TacticalEnemyBehaviour"));
    ASSERT_GE(leans.size(), 4u);
    EXPECT_EQ(leans[0], "right");
    EXPECT_EQ(leans[1], "left");
    EXPECT_EQ(leans[2], "left");
    EXPECT_EQ(leans[3], "right") << "the pattern repeats";
}

TEST_F(TerroristControllerTest, ATacticalTerroristGoesToCoverFirstThenAttacksAndHides) {
    bakeFloor();
    // Two alert points on purpose. With just one, runningIndex would stay at 0 even after a run to
    // it, and the last checks would prove nothing.
    auto alert = marks({{0, 0, 6}, {4, 0, 6}});
    auto cover = marks({{-5, 0, 0}});
    auto& t = makeTerrorist({}, [&](TerroristController& c) {
        c.TypeOfEnemies = Kind::Tactical;
        c.OnStartGoCover = true;
        c.AlertPoints = alert;
        c.CoverPoints = cover;
        c.Hide_And_Fire = {0};
        c.Up_Down = {1};
        c.CoverDelay = {1, 2};
        c.FireTime = {1, 2};
        c.AttackDelay = {1, 2};
    }, true);
    run(1.1f);
    t.getAlert();
    EXPECT_EQ(t.CurrentBehave, Mode::AIMING_RANDOM) << "the first alert's hesitation, here of 0 s";
    // The hesitation of 0 s still takes a frame to pass, so the move to cover is visible after one
    // step and not right after the alert.
    world->step(kFrame);
    EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{-5, 0, 0})) << "cover first";
    EXPECT_TRUE(t.DontGoToAtack);
    EXPECT_EQ(t.CurrentBehave, Mode::TacticalMove);
    run(3.0f);
    EXPECT_FALSE(t.OnStartGoCover);
    EXPECT_TRUE(anim(t).GetBool("isCrouch"));
    EXPECT_LT(Vec3::distance(t.transform().position(), {-5, 0, 0}), 1.0f);
    run(20.0f);
    EXPECT_EQ(t.runningIndex, 0) << "told not to attack, it never runs to the alert points";
    EXPECT_EQ(t.navAgent->requestedDestination(), (Vec3{-5, 0, 0}));
    EXPECT_TRUE(t.isSequenceRunning("TacticalEnemyBehaviour"));
}

TEST_F(TerroristControllerTest, FireSoundsTakeTurnsOnTheCharactersOwnSource) {
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        // Added before waking, so the terrorist takes it as its own source for shots and makes
        // another for the voice.
        c.gameObject().addComponent<eng::AudioSource>().playOnAwake = false;
        c.FireSound = {"shot_a", "shot_b"};
        c.fireRate = 0.25f;
    });
    ASSERT_TRUE(t.audioController);
    ASSERT_TRUE(t.audioSouce);
    EXPECT_NE(t.audioController.get(), t.audioSouce.get()) << "the voice has a source of its own";
    world->step(kFrame);
    anim(t).SetBool("IsShoot", true);
    std::vector<int> cursor;
    int fired = 0;
    // 76 frames. With 0.25 s between shots one comes on each 17th frame, which makes four shots
    // and leaves 8 frames over.
    for (int i = 0; i < static_cast<int>(1.2f / kFrame); ++i) {
        world->step(kFrame);
        if (t.bulletsFired() != fired) {
            fired = t.bulletsFired();
            // The cursor is read after the shot, so it names the sound to play next: with two
            // sounds it goes 1, 0, 1, 0.
            cursor.push_back(t.index);
        }
    }
    EXPECT_EQ(cursor, (std::vector<int>{1, 0, 1, 0}));
}

TEST_F(TerroristControllerTest, TheHealthBarStaysHiddenAtSetUpAndShowsWhatIsLeftOnAHit) {
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        c.gameObject().addComponent<sf::EnemyLocator>();
        c.Health = 200.0f;
    });
    auto& barObj = world->createObject("Bar");
    auto& fill = barObj.addComponent<eng::Image>();
    auto& group = barObj.addComponent<eng::CanvasGroup>();
    ASSERT_TRUE(t.HealthLocator);
    // Joined up after waking but before set-up. The odd values below, 0.1 and 0.4, are there to be
    // overwritten, so that the full and hidden bar afterwards is known to be the work of set-up.
    t.HealthLocator->Bar = &fill;
    t.HealthLocator->CG = &group;
    fill.fillAmount = 0.1f;
    group.alpha = 0.4f;
    run(1.1f);
    EXPECT_FLOAT_EQ(fill.fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    t.damageHit(50.0f, {}, {}, nullptr, false, false, false);
    // 150 left of the 200 it woke with. The total is copied at waking, so the share is not taken
    // from a fixed 100.
    EXPECT_FLOAT_EQ(fill.fillAmount, 0.75f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

TEST_F(TerroristControllerTest, AnAlertEndsThePatrol) {
    bakeFloor();
    // 30 units away, more than 7 s at walking speed, so the patrol is still on its first leg when
    // the alert comes.
    auto walk = marks({{0, 0, 30}});
    auto& t = makeTerrorist({}, [&](TerroristController& x) {
        x.CurrentBehave = Mode::WALKING;
        x.WalkingPoints = walk;
        x.TypeOfEnemies = Kind::Commandor;
    }, true);
    run(1.5f);
    EXPECT_TRUE(t.isSequenceRunning("_roaming"));
    t.getAlert();
    EXPECT_FALSE(t.isSequenceRunning("_roaming"));
    EXPECT_TRUE(t.isSequenceRunning("AggressiveBehaviour"));
    EXPECT_EQ(t.runningSequenceCount(), 1);
}

TEST_F(TerroristControllerTest, WhileTheControllerSaysDeadNothingMoves) {
    auto& t = makeTerrorist({}, [](TerroristController& c) {
        c.TypeOfEnemies = Kind::Commandor;
        c.fireRate = 0.1f;
    });
    run(1.1f);
    // Set on the animator alone; the terrorist's own dead field stays false. The alert, the flash,
    // the hit and the shooting each have to look at this parameter before they change something.
    anim(t).SetBool("IsDead", true);
    anim(t).SetBool("IsShoot", true);
    t.getAlert();
    t.MakeEnemyFlash();
    t.damageHit(500.0f, {}, {}, nullptr, false, false, true);
    // At a rate of 0.1 s this second would have room for nine shots, so a count of 0 is not a
    // matter of time.
    run(1.0f);
    EXPECT_TRUE(t.canAlertOther);
    EXPECT_FALSE(t.isFlashed);
    EXPECT_FLOAT_EQ(t.Health, 100.0f);
    EXPECT_FALSE(t.dead);
    EXPECT_EQ(t.bulletsFired(), 0);
}

TEST_F(TerroristControllerTest, TacticalSwitchesLandInTheSequenceTheirFlagsName) {
    bakeFloor();
    struct Case {
        const char* label;
        bool attackCoverThenAttack;
        bool attackToCoverHide;
        std::vector<int> hideAndFire;
        const char* endsIn;
        bool wentToCover;
    };
    // Each case switches on one route out of the common start and names the sequence that must be
    // running 25 s later. The third sets neither switch, so the terrorist stays in the sequence
    // its alert started and goes to no cover.
    const Case cases[] = {
        {"cover then attack", true, false, {0}, "CoverThenAlertAndAttack", true},
        {"hide at cover", false, true, {0}, "TacticalCoverInOut", true},
        {"crouch and fire in place", false, false, {1}, "TacticalEnemyBehaviour", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto alert = marks({{0, 0, 5}});
        auto cover = marks({{-4, 0, 0}});
        auto& t = makeTerrorist({}, [&](TerroristController& x) {
            x.TypeOfEnemies = Kind::Tactical;
            x.isFireWhileRunning = true;
            x.AlertPoints = alert;
            x.CoverPoints = cover;
            x.AttackCoverThenAttack = c.attackCoverThenAttack;
            x.AttackToCover_Hide = c.attackToCoverHide;
            x.Hide_And_Fire = c.hideAndFire;
            x.Up_Down = {0};
            x.CoverInOut = {1};
            x.CoverDelay = {1, 2};
            x.FireTime = {1, 2};
            x.AttackDelay = {1, 2};
            x.PingPong = true;
        }, true);
        run(1.1f);
        t.getAlert();
        bool shot = false;
        for (int i = 0; i < static_cast<int>(25.0f / kFrame); ++i) {
            world->step(kFrame);
            shot |= anim(t).GetBool("IsShoot");
        }
        EXPECT_TRUE(t.isSequenceRunning(c.endsIn));
        // A switch must end the sequence it leaves. Two at once would both drive the same agent
        // and animator.
        EXPECT_EQ(t.runningSequenceCount(), 1);
        EXPECT_EQ(t.isGoToCover, c.wentToCover);
        EXPECT_TRUE(shot);
        world->destroyImmediate(&t.gameObject());
        world->destroyImmediate(alert[0].get());
        world->destroyImmediate(cover[0].get());
    }
}

TEST_F(TerroristControllerTest, CommandorsShootOnTheRunFacingThePlayer) {
    bakeFloor();
    // Off to the left while the run goes straight ahead, so facing the player and facing the way
    // it runs are clearly different directions.
    player->transform().setPosition({-15, 1, 0});
    // 25 units at 10 a second take at least 2.5 s, so the terrorist is still on its way at the
    // checks one second after the alert.
    auto alert = marks({{0, 0, 25}});
    auto& t = makeTerrorist({}, [&](TerroristController& x) {
        x.TypeOfEnemies = Kind::Commandor;
        x.AlertPoints = alert;
        x.fireRate = 0.25f;
    }, true);
    run(1.1f);
    t.getAlert();
    run(1.0f);
    EXPECT_EQ(t.CurrentBehave, Mode::AggressiveBeh);
    EXPECT_GT(t.navAgent->remainingDistance(), 0.5f) << "still running";
    EXPECT_TRUE(anim(t).GetBool("IsShoot"));
    EXPECT_GT(t.bulletsFired(), 0);
    Vec3 f = t.transform().forward();
    Vec3 toPlayer = (player->transform().position() - t.transform().position()).normalized();
    EXPECT_GT(Vec3::dot(f, toPlayer), 0.95f);
}

TEST_F(TerroristControllerTest, ChiefsHoldFireOnTheWayAndShootOnArrival) {
    bakeFloor();
    auto alert = marks({{0, 0, 12}});
    auto& t = makeTerrorist({}, [&](TerroristController& x) {
        x.TypeOfEnemies = Kind::Chief;
        x.AlertPoints = alert;
        x.fireRate = 0.25f;
    }, true);
    run(1.1f);
    t.getAlert();
    run(0.6f);
    EXPECT_EQ(t.CurrentBehave, Mode::AIMING_PLAYER);
    EXPECT_FALSE(anim(t).GetBool("IsShoot"));
    bool shotOnTheWay = false;
    for (int i = 0; i < static_cast<int>(3.0f / kFrame); ++i) {
        world->step(kFrame);
        // Frames close to the goal are left out, because there the chief may already start to
        // shoot.
        if (t.navAgent->remainingDistance() > 0.5f) shotOnTheWay |= anim(t).GetBool("IsShoot");
    }
    EXPECT_FALSE(shotOnTheWay);
    EXPECT_TRUE(anim(t).GetBool("IsShoot")) << "arrived within 2 s at 10 a second";
    EXPECT_GT(t.bulletsFired(), 0);
}

// ---- scene data ----

class TerroristControllerSceneTest : public TerroristControllerTest {
protected:
    // Builds a scene with two bare points and one terrorist that has the given fields, then loads
    // it into the test's world. The JSON library turns a braced list into an object when each
    // entry is a pair that begins with a string, and into an array otherwise. This is why a single
    // reference or field needs an extra pair of braces.
    bool load(const nlohmann::json& fields, std::vector<eng::ContentError>& errors) {
        nlohmann::json doc = {
            {"name", "Gameplay"},
            {"objects",
             {{{"id", "p1"}, {"name", "Point1"}, {"components", nlohmann::json::array()}},
              {{"id", "p2"}, {"name", "Point2"}, {"components", nlohmann::json::array()}},
              {{"id", "t"},
               {"name", "Terrorist"},
               {"components", {{{"type", "TerroristController"}, {"fields", fields}}}}}}}};
        eng::ContentStore store;
        std::vector<eng::GameObject*> roots;
        // The scene's path is passed along so that an error can say where it happened; the tests
        // look for it in the text.
        return eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/yard.json", &roots, errors);
    }
};

TEST_F(TerroristControllerSceneTest, ReadsKindModePointsAndRangesByName) {
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(load({{"TypeOfEnemies", "Tactical"},
                      {"CurrentBehave", "AIMING_WALKING_PLAYER"},
                      {"AlertPoints", {{{"ref", "p1"}}, {{"ref", "p2"}}}},
                      {"FireTime", {2, 4}},
                      {"Hide_And_Fire", {1, 0}},
                      {"HitSound", {"ugh"}},
                      {"PingPong", true}},
                     errors))
        << (errors.empty() ? "" : errors[0].text());
    auto* t = world->find("/Terrorist")->getComponent<TerroristController>();
    EXPECT_EQ(t->TypeOfEnemies, Kind::Tactical);
    EXPECT_EQ(t->CurrentBehave, Mode::AIMING_WALKING_PLAYER);
    ASSERT_EQ(t->AlertPoints.size(), 2u);
    // The references are given by id in the scene and must arrive as the objects themselves, in
    // the order of the list.
    EXPECT_EQ(t->AlertPoints[1].get(), world->find("/Point2"));
    EXPECT_EQ(t->FireTime, (std::vector<int>{2, 4}));
    EXPECT_EQ(t->Hide_And_Fire, (std::vector<int>{1, 0}));
    EXPECT_TRUE(t->PingPong);
}

TEST_F(TerroristControllerSceneTest, BadValuesAreRefusedWithTheirPlace) {
    struct Case {
        nlohmann::json fields;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{{"TypeOfEnemies", "General"}}, "TypeOfEnemies"},
        {{{"CurrentBehave", 42}}, "CurrentBehave"},
        {{{"fireRate", 0}}, "fireRate must be above 0"},
        {{{"CoverDelay", {4}}}, "CoverDelay needs two entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<eng::ContentError> errors;
        EXPECT_FALSE(load(c.fields, errors));
        ASSERT_FALSE(errors.empty());
        // An error has to name both the scene and the field, so whoever edits the scene can find
        // the value.
        EXPECT_NE(errors[0].text().find("scenes/yard.json"), std::string::npos) << errors[0].text();
        EXPECT_NE(errors[0].text().find(c.says), std::string::npos) << errors[0].text();
        // A fresh world for each case, so that nothing left from the refused scene is there when
        // the next one loads.
        world = std::make_unique<eng::World>();
    }
}

}  // namespace
