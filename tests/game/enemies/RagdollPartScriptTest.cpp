// Ragdoll parts score hard knocks against the world for the stair-tumble scorer:
// a hundred points per unit of relative speed above four, nothing among themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/RagdollPartScript.hpp"

namespace {

// Gives knocks to one ragdoll part and reads the points back from a small scorer defined here. The
// fixture builds a root that carries the scorer, a hand below it that carries the part, and stairs
// outside that hierarchy. Tests call the collision handler directly with a hand-made collision,
// except one that lets the physics step deliver it. Points and log lines are checked together, so
// the log is emptied before each test.
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the stair-tumble scorer: all a part needs is its integer score.
class RagdollPartScriptTestScorer : public eng::Component {
    ENG_COMPONENT(RagdollPartScriptTestScorer, eng::Component)
public:
    int score = 0;
};
// The part knows nothing of this type and can reach the number only through the name registered
// here. Renaming the field would make the scorer look like one without a score.
ENG_REGISTER_COMPONENT(RagdollPartScriptTestScorer) { t.field("score", &RagdollPartScriptTestScorer::score); }

class RagdollPartScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        root = &world->createObject("Ragdoll");
        scorer = &root->addComponent<RagdollPartScriptTestScorer>();
        hand = &world->createObject("Hand", root);
        part = &hand->addComponent<sf::RagdollPartScript>();
        part->mainScript = scorer;
        stairs = &world->createObject("Stairs");
    }
    static eng::Collision knock(eng::GameObject& other, eng::Vec3 relativeVelocity) {
        eng::Collision c;
        c.gameObject = &other;
        c.relativeVelocity = relativeVelocity;
        return c;
    }
    std::unique_ptr<eng::World> world;
    eng::GameObject* root = nullptr;
    eng::GameObject* hand = nullptr;
    eng::GameObject* stairs = nullptr;
    RagdollPartScriptTestScorer* scorer = nullptr;
    sf::RagdollPartScript* part = nullptr;
};

TEST_F(RagdollPartScriptTest, KnocksScoreAHundredPerUnitOfSpeedAboveFour) {
    struct Case {
        eng::Vec3 velocity;
        int points;
    };
    // The threshold looks at the unrounded speed, the points at the rounded whole speed and not at
    // the excess over four. So 4.0 gives nothing, while 4.24 passes, rounds to 4 and gives 400;
    // 4.6 rounds to 5 and gives 500. The running total goes 0, 500, 900, 2100.
    const Case cases[] = {
        {{0, -4.0f, 0}, 0},   // exactly four is not enough
        {{0, -4.6f, 0}, 500}, // rounded to the nearest unit
        {{3.0f, 0, 3.0f}, 400},  // 4.24 units/s
        {{0, 12.2f, 0}, 1200},
    };
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        // Emptied for each case, so that a line from an earlier knock cannot satisfy the checks
        // below.
        eng::Log::clear();
        part->OnCollisionEnter(knock(*stairs, c.velocity));
        total += c.points;
        EXPECT_EQ(scorer->score, total);
        EXPECT_EQ(eng::Log::contains("Hand collided with Stairs, giving score " + std::to_string(c.points)),
                  c.points > 0);
        EXPECT_EQ(eng::Log::lines().empty(), c.points == 0);
    }
}

TEST_F(RagdollPartScriptTest, KnocksAmongTheRagdollsOwnPartsScoreNothing) {
    // The three knocks cover a child of the hand, a sibling under the root and the root itself,
    // all at a speed that would give 900 against the stairs.
    auto& foot = world->createObject("Foot", hand);
    auto& elbow = world->createObject("Elbow", root);
    part->OnCollisionEnter(knock(foot, {0, 9, 0}));
    part->OnCollisionEnter(knock(elbow, {0, 9, 0}));
    part->OnCollisionEnter(knock(*root, {0, 9, 0}));
    EXPECT_EQ(scorer->score, 0);
    EXPECT_TRUE(eng::Log::lines().empty());
}

TEST_F(RagdollPartScriptTest, AFallingPartScoresItsImpactSpeed) {
    auto& floor = world->createObject("Floor");
    floor.addComponent<eng::BoxCollider>().size = {10, 1, 10};
    floor.transform().setPosition({0, -0.5f, 0});
    hand->transform().setPosition({0, 0.35f, 0});
    hand->addComponent<eng::SphereCollider>().radius = 0.2f;
    auto& body = hand->addComponent<eng::Rigidbody>();
    // Without gravity the speed stays at 6 until contact, hence exactly 600. The sphere's
    // underside starts at 0.35 - 0.2 = 0.15 above the floor's top at 0 and sinks 0.1 a frame, so
    // ten frames are plenty.
    body.useGravity = false;
    body.setVelocity({0, -6.0f, 0});
    for (int i = 0; i < 10; ++i) world->step(kFrame);
    EXPECT_EQ(scorer->score, 600);
    EXPECT_TRUE(eng::Log::contains("Hand collided with Floor, giving score 600"));
}

TEST_F(RagdollPartScriptTest, PointsWithNowhereToGoAreReportedOnce) {
    part->mainScript.reset();
    part->OnCollisionEnter(knock(*stairs, {0, 9, 0}));
    part->OnCollisionEnter(knock(*stairs, {0, 9, 0}));
    int lost = 0;
    for (auto& l : eng::Log::lines()) lost += l.find("points lost (no mainScript)") != std::string::npos;
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(eng::Log::contains("Hand collided with Stairs, giving score 900"));

    // A scorer without a score.
    auto& other = world->createObject("Other", root);
    auto& p2 = other.addComponent<sf::RagdollPartScript>();
    // Another ragdoll part serves as the scorer here: a valid component, but with no score field
    // to add to.
    p2.mainScript = part;
    EXPECT_FALSE(p2.AddScore(100));
    EXPECT_TRUE(eng::Log::contains("RagdollPartScript has no score"));
}

}  // namespace
