// A frozen ragdoll holds its pose until the space key goes down, then falls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/RagdollScript.hpp"

namespace {

// Hangs a three-body chain in a hand-stepped world and checks what sets it loose. The fixture
// builds a root that carries an animator and the script, with bodies nested one below another, and
// keeps pointers to those bodies in parts. One test sends keys through the input system, steps
// frames and compares heights. The other sets the flag on the script directly, without stepping.
// The world owns all the objects, so the pointers last as long as it does.
constexpr float kFrame = 1.0f / 60.0f;

class RagdollScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<eng::World>();
        world->beginLoad();
        root = &world->createObject("Ragdoll");
        root->transform().setPosition({0, 5, 0});
        animator = &root->addComponent<eng::Animator>();
        root->addComponent<sf::RagdollScript>();
        eng::GameObject* parent = root;
        // Each part becomes the parent of the next, so the 0.4 offsets add up: Hips at 5.4, Spine
        // at 5.8, Head at 6.2.
        for (const char* name : {"Hips", "Spine", "Head"}) {
            auto& part = world->createObject(name, parent);
            part.transform().setLocalPosition({0, 0.4f, 0});
            part.addComponent<eng::SphereCollider>().radius = 0.15f;
            parts.push_back(&part.addComponent<eng::Rigidbody>());
            parent = &part;
        }
        world->endLoad(false);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->step(kFrame);
    }
    std::unique_ptr<eng::World> world;
    eng::GameObject* root = nullptr;
    eng::Animator* animator = nullptr;
    std::vector<eng::Rigidbody*> parts;
};

TEST_F(RagdollScriptTest, ItHangsFrozenUntilSpaceThenFalls) {
    std::vector<float> heights;
    for (auto* p : parts) {
        EXPECT_TRUE(p->isKinematic);
        heights.push_back(p->transform().position().y);
    }
    auto& input = eng::Input::of(*world);
    input.setKey("a", true);  // other keys do nothing
    frames(30);
    input.setKey("a", false);
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_FLOAT_EQ(parts[i]->transform().position().y, heights[i]);
    EXPECT_TRUE(animator->enabled());

    input.setKey("space", true);
    frames(1);
    for (auto* p : parts) EXPECT_FALSE(p->isKinematic);
    EXPECT_FALSE(animator->enabled());
    // Thirty frames are half a second. At 9.81 units per second squared that is a drop of about
    // 1.2, well past the 0.5 asked for.
    frames(30);
    for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_LT(parts[i]->transform().position().y, heights[i] - 0.5f);
}

TEST_F(RagdollScriptTest, SetKinematicReachesEveryBodyBelowIt) {
    auto* script = root->getComponent<sf::RagdollScript>();
    script->SetKinematic(false);
    for (auto* p : parts) EXPECT_FALSE(p->isKinematic);
    ASSERT_TRUE(script->call("SetKinematic", eng::Value(true)));
    for (auto* p : parts) EXPECT_TRUE(p->isKinematic);
}

}  // namespace
