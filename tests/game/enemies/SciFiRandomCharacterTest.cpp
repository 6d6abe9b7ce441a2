// The random look: one of the listed models, with one of its materials, becomes the
// soldier's animated model.
#include <gtest/gtest.h>

#include <set>

#include "AIFixture.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/enemies/SciFiRandomCharacter.hpp"

namespace {

// Builds a soldier with two candidate models for each of twelve seeds and checks which model is
// left showing. The soldier is put together while inactive, so the choice runs against a full list
// once it is activated. The test then compares the one active child with the AI's model reference
// and with the name of the material it wears.
class SciFiRandomCharacterTest : public aitest::AIFixture {};

TEST_F(SciFiRandomCharacterTest, PicksOneModelAndOneOfItsMaterials) {
    std::set<std::string> modelsUsed;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // The seed is set before the soldier wakes, so each round makes its own repeatable choice.
        world->random().setSeed(seed);
        auto& root = world->createObject("Soldier");
        root.setActive(false);
        auto& ai = root.addComponent<sf::AI>();
        auto& look = root.addComponent<sf::SciFiRandomCharacter>();
        for (const char* name : {"ModelA", "ModelB"}) {
            auto& model = world->createObject(name, &root);
            model.addComponent<eng::SkinnedMeshRenderer>();
            sf::Sci_FiCharacters entry;
            entry.soldier = &model;
            for (const char* tex : {"camo", "desert"}) {
                eng::Material m;
                m.name = std::string(name) + "_" + tex;
                entry.materials.push_back(m);
            }
            look.soldier.push_back(entry);
        }
        // Switched off first, so that finding it enabled later shows the look component turned it
        // on.
        ai.setEnabled(false);
        root.setActive(true);
        int active = 0;
        eng::GameObject* shown = nullptr;
        for (auto* child : root.children())
            if (child->activeSelf()) {
                ++active;
                shown = child;
            }
        ASSERT_EQ(active, 1);
        EXPECT_EQ(ai.objectWithAnims.get(), shown);
        EXPECT_TRUE(ai.enabled());
        const std::string& mat = shown->getComponent<eng::SkinnedMeshRenderer>()->material.name;
        // rfind from position 0 matches a prefix only: ModelA must wear ModelA_camo or
        // ModelA_desert, not a ModelB material.
        EXPECT_EQ(mat.rfind(shown->name() + "_", 0), 0u) << mat;
        modelsUsed.insert(shown->name());
        world->destroy(&root);
        world->step(aitest::kFrame);
    }
    EXPECT_EQ(modelsUsed.size(), 2u);
}

}  // namespace
