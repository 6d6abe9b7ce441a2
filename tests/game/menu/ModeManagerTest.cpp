// The gameplay scene's mission switch: the chosen level-mode mission's objects come on.
#include "MainMenuControllerFixture.hpp"

#include "game/menu/ModeManager.hpp"

namespace menutest {
namespace {

// The component and its references are set between beginLoad and endLoad, so they are in place
// when the load finishes; one stepped frame then does the switching that the tests check.
class ModeManagerTest : public MenuTest {};

// Only a stored 1 selects mission 1. An absent key gives the same result as a stored 0, so it ends
// on mission 2, as do 2, 3 and -1.
TEST_F(ModeManagerTest, MissionOneSwitchesOnItsObjectsAndAnyOtherValueMissionTwo) {
    struct Case {
        const char* what;
        bool stored;
        int value;
        bool first;
    } cases[] = {{"mission 1", true, 1, true}, {"mission 2", true, 2, false}, {"zero", true, 0, false},
                 {"three", true, 3, false},    {"absent", false, 0, false},   {"negative", true, -1, false}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A new world and emptied preferences for each row, so no object or stored mission number
        // carries over from the row before.
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        if (k.stored) setInt("mss_num", k.value);
        world->beginLoad();
        auto& go = world->createObject("ModeManager");
        auto& mm = go.addComponent<sf::ModeManager>();
        for (auto* ref : {&mm.mainGame, &mm.mission1, &mm.mission2}) {
            *ref = &world->createObject("Part");
            (*ref)->setActive(false);
        }
        mm.mission2->setActive(true);  // whatever the scene left on is set either way
        world->endLoad(true);
        world->step(kFrame);
        EXPECT_TRUE(mm.mainGame->activeSelf());
        EXPECT_EQ(mm.mission1->activeSelf(), k.first);
        EXPECT_EQ(mm.mission2->activeSelf(), !k.first);
    }
}

// Only mission1 is assigned. The frame must still complete with the other two references unset.
TEST_F(ModeManagerTest, MissingObjectsAreSkipped) {
    setInt("mss_num", 1);
    world->beginLoad();
    auto& mm = world->createObject("ModeManager").addComponent<sf::ModeManager>();
    auto& first = world->createObject("Mission1");
    first.setActive(false);
    mm.mission1 = &first;
    world->endLoad(true);
    world->step(kFrame);
    EXPECT_TRUE(first.activeSelf());
}

}  // namespace
}  // namespace menutest
