// A ragdoll copy takes on the dead terrorist's skin, renderer by listed renderer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Renderer.hpp"
#include "game/enemies/terroristMaterial.hpp"

namespace {

// Builds a ragdoll with four child renderers, lists three of them in AllMat and hands
// MaterialChange a new material. The listed renderers that still exist must end up equal to it in
// full, while the unlisted one keeps its own.
TEST(terroristMaterialTest, EveryListedRendererWearsTheSkinAndOthersKeepTheirs) {
    eng::World world;
    auto& ragdoll = world.createObject("RagdollCopy");
    auto& skin = ragdoll.addComponent<sf::terroristMaterial>();
    auto& body = world.createObject("Body", &ragdoll).addComponent<eng::Renderer>();
    auto& head = world.createObject("Head", &ragdoll).addComponent<eng::Renderer>();
    auto& gone = world.createObject("Gone", &ragdoll);
    auto& goneRenderer = gone.addComponent<eng::Renderer>();
    auto& gear = world.createObject("Gear", &ragdoll).addComponent<eng::Renderer>();
    gear.material.name = "gear";
    skin.AllMat = {&body, &goneRenderer, &head};
    // The destroyed renderer sits between two live entries, so MaterialChange has to skip it and
    // carry on; stopping there would leave the head without the skin.
    world.destroyImmediate(&gone);

    eng::Material camo;
    camo.name = "desertCamo";
    camo.mainTexture = "desert_camo";
    camo.color = {0.8f, 0.7f, 0.5f, 1.0f};
    skin.MaterialChange(camo);
    EXPECT_EQ(body.material, camo);
    EXPECT_EQ(head.material, camo);
    EXPECT_EQ(gear.material.name, "gear");
}

}  // namespace
