// A soldier killed in the story mission leaves its corpse: the soldier model
// playing its fall, which stays for the body-stay time and then goes.
#include "ShellFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Button.hpp"
#include "game/enemies/AI.hpp"
#include "game/player/CharacterDamage.hpp"

namespace shelltest {
namespace {

class SoldierCorpseTest : public ShellTest {
protected:
    std::string active() const { return eng::SceneManager::of(*world).activeSceneName(); }
    void press(const std::string& path) {
        auto* go = world->find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* b = go->getComponent<eng::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Press();
    }
    // Finds corpses through their mesh renderers, matching the clone's name and skipping inactive
    // objects, so a corpse that is merely switched off counts as gone.
    std::vector<eng::GameObject*> corpses() const {
        std::vector<eng::GameObject*> out;
        for (auto* r : world->findObjectsOfType<eng::MeshRenderer>())
            if (r->gameObject().name() == "Corpse(Clone)" && r->gameObject().activeInHierarchy())
                out.push_back(&r->gameObject());
        return out;
    }
};

TEST_F(SoldierCorpseTest, AKilledSoldierFallsAndLiesForItsStayTime) {
    useContent();
    ASSERT_TRUE(eng::SceneManager::of(*world).loadSceneNow(0));
    ASSERT_TRUE(runUntil([&] { return active() == "MainMenu"; }, 4.0));
    run(2.1);
    press("/Canvas/UIRoot/MainMenuScreen/MainMenuParent/StoryButton");
    run(3.5);
    press("/Canvas/UIRoot/DifficultyScreen/EasyButton");
    ASSERT_TRUE(runUntil([&] { return active() == "Gameplay"; }, 4.0));
    run(2.5);
    press("/StoryMode/HUD/Briefing/StartMissionButton");
    run(0.5);

    sf::CharacterDamage* victim = nullptr;
    // There is no break, so the last active soldier found becomes the victim.
    for (auto* ai : world->findObjectsOfType<sf::AI>())
        if (ai->gameObject().activeInHierarchy()) victim = ai->getComponent<sf::CharacterDamage>();
    ASSERT_NE(victim, nullptr);
    // Position and stay time are copied before the kill, so the later checks don't have to read
    // them from the victim.
    const eng::Vec3 where = victim->transform().position();
    const float stay = victim->bodyStayTime;
    // With none lying beforehand, the single corpse found later must come from this kill.
    ASSERT_TRUE(corpses().empty());

    victim->ApplyDamageAmount(10000);
    run(1.5);

    auto lying = corpses();
    ASSERT_EQ(lying.size(), 1u);
    EXPECT_LT(eng::Vec3::distance(lying[0]->transform().position(), where), 0.5f);
    EXPECT_EQ(lying[0]->getComponent<eng::MeshRenderer>()->model, "soldier");
    auto* anim = lying[0]->getComponent<eng::Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentStateName(0), "Die");
    // A normalized time of 1 is one full pass of the clip, so the 1.5 s run above has to outlast
    // the fall.
    EXPECT_GE(anim->normalizedTime(0), 1.0f) << "the fall has played out and holds";

    // 1.5 s have already passed since the kill, so this ends 1.5 s short of the stay time and the
    // next run 1.5 s past it: for a stay of 20 s, the checks fall at 18.5 s and 21.5 s. The stay
    // time must be over 3 s for this wait to be positive.
    run(stay - 3.0);
    EXPECT_EQ(corpses().size(), 1u) << "still there before the stay time";
    run(3.0);
    EXPECT_TRUE(corpses().empty()) << "cleared after " << stay << " s";
}

}  // namespace
}  // namespace shelltest
