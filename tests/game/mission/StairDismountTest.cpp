// The ragdoll test bench: parts linked at the first frame, a click on a part knocks the
// figure over and shoves that part for a quarter of a second, space stands it up.
#include "MissionTestWorld.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/mission/StairDismount.hpp"

namespace missiontest {
namespace {

class StairDismountTest : public MissionWorldTest {
protected:
    void SetUp() override {
        MissionWorldTest::SetUp();
        world->beginLoad();
        auto& figure = obj("Figure");
        bench = &figure.addComponent<sf::StairDismount>();
        for (const char* name : {"Torso", "Head"}) {
            auto& part = obj(name, &figure);
            part.transform().setPosition({0, name[0] == 'H' ? 2.0f : 0.0f, 5});
            auto& rb = part.addComponent<eng::Rigidbody>();
            rb.isKinematic = true;
            rb.useGravity = false;
            part.addComponent<eng::SphereCollider>();
            parts.push_back(&rb);
        }
        world->endLoad(false);
        world->step(kFrame);
    }
    sf::StairDismount* bench = nullptr;
    std::vector<eng::Rigidbody*> parts;
};

TEST_F(StairDismountTest, EveryPartIsLinkedToItsFigure) {
    for (auto* p : parts) {
        auto* link = p->getComponent<sf::RagdollPartLink>();
        ASSERT_TRUE(link);
        EXPECT_EQ(link->mainScript.get(), bench);
    }
}

TEST_F(StairDismountTest, ClickOnAPartRagdollsAndShovesItForAQuarterSecond) {
    EXPECT_FALSE(bench->Hit({{0, 0, 0}, {1, 0, 0}}));  // a miss changes nothing
    EXPECT_FALSE(bench->ragdolled());
    ASSERT_TRUE(bench->Hit({{0, 0, 0}, {0, 0, 1}}));
    EXPECT_TRUE(bench->ragdolled());
    for (auto* p : parts) EXPECT_FALSE(p->isKinematic);
    EXPECT_EQ(bench->impactTarget.get(), parts[0]);
    EXPECT_EQ(bench->impact, (eng::Vec3{0, 0, 2}));

    world->step(kFrame);
    float early = parts[0]->velocity().z;
    EXPECT_GT(early, 1.5f);
    run(0.3);
    float after = parts[0]->velocity().z;
    EXPECT_GT(after, early);
    run(0.3);  // the shove is over: no more velocity added
    EXPECT_NEAR(parts[0]->velocity().z, after, 0.05f);
    EXPECT_NEAR(parts[1]->velocity().z, 0.0f, 1e-4);
}

TEST_F(StairDismountTest, SpaceStandsTheFigureUp) {
    ASSERT_TRUE(bench->Hit({{0, 2, 0}, {0, 0, 1}}));
    EXPECT_EQ(bench->impactTarget.get(), parts[1]);
    auto& input = eng::Input::of(*world);
    input.setKey("space", true);
    world->step(kFrame);
    input.setKey("space", false);
    EXPECT_FALSE(bench->ragdolled());
    for (auto* p : parts) EXPECT_TRUE(p->isKinematic);
}

}  // namespace
}  // namespace missiontest
