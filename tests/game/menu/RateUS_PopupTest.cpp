// The rate-us prompt: when it opens, its one surviving copy, and rating.
#include "MainMenuControllerFixture.hpp"
#include "game/menu/RateUS_Popup.hpp"

namespace menutest {
namespace {

// The panel is a child of the prompt and starts inactive, so a panel found active was opened by
// the call under test.
class RateUS_PopupTest : public MenuTest {
protected:
    // Each call runs its own load into the same world, so calling it twice puts a second copy
    // beside the first.
    sf::RateUS_Popup& makeRate(const char* name = "RateUs") {
        world->beginLoad();
        auto& go = world->createObject(name);
        auto& r = go.addComponent<sf::RateUS_Popup>();
        auto& panel = world->createObject("Panel", &go);
        panel.setActive(false);
        r.popUp = &panel;
        r.textObject = &world->createObject("Text", &panel).addComponent<eng::Text>();
        world->endLoad(true);
        return r;
    }
    static bool shown(sf::RateUS_Popup& r) { return r.popUp->activeSelf(); }
};

TEST_F(RateUS_PopupTest, CheckOpensThePromptOnEveryFourthCallUntilRated) {
    auto& r = makeRate();
    std::vector<int> openedOn;
    for (int call = 1; call <= 8; ++call) {
        r.CheckRateUS();
        if (shown(r)) openedOn.push_back(call);
        // Closes the panel without rating. Left open after call 4, it would also be listed for
        // calls 5 to 8.
        r.btnNoClick();
    }
    EXPECT_EQ(openedOn, (std::vector<int>{4, 8}));
    EXPECT_EQ(getInt("isRated"), 0);

    r.SetGameAsRated();
    // These are calls 9 to 16, so the prompt would fall due at 12 and 16 if the rating did not
    // hold it back.
    for (int call = 0; call < 8; ++call) r.CheckRateUS();
    EXPECT_FALSE(shown(r));
}

// The first call only records isPlayedOnce as 1. The second finds it set and opens at once, with
// no count of four as in CheckRateUS.
TEST_F(RateUS_PopupTest, DefaultPromptSkipsTheFirstCallEverAndRespectsRating) {
    auto& r = makeRate();
    r.Defaultpopup();
    EXPECT_FALSE(shown(r));
    EXPECT_EQ(getInt("isPlayedOnce"), 1);
    r.Defaultpopup();
    EXPECT_TRUE(shown(r));
    r.btnNoClick();
    // Written straight to the preferences, so the prompt must look at the stored value on its next
    // call.
    setInt("isRated", 1);
    r.Defaultpopup();
    EXPECT_FALSE(shown(r));
}

TEST_F(RateUS_PopupTest, RatingOpensTheStorePageOfThisApplicationAndClosesForGood) {
    auto& r = makeRate();
    // Four calls reach the first opening, so the rate button is pressed on an open panel.
    for (int i = 0; i < 4; ++i) r.CheckRateUS();
    ASSERT_TRUE(shown(r));
    r.btnRateClick();
    EXPECT_FALSE(shown(r));
    EXPECT_EQ(getInt("isRated"), 1);
    const auto& opened = eng::Services::instance().urls().opened();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(),
              sf::RateUS_Popup::storeDetailsAddress + eng::Services::instance().identity().applicationId());
}

TEST_F(RateUS_PopupTest, FirstCopySurvivesAndASecondOneRemovesItself) {
    auto& first = makeRate("First");
    // The first copy gets its frame before the second is created, so it already holds the static
    // instance when the second arrives.
    world->step(kFrame);
    EXPECT_EQ(first.textObject->text, "Please take a moment to rate \n" + sf::RateUS_Popup::productName + " !");
    EXPECT_TRUE(first.gameObject().survivesSceneChange());
    first.CheckRateUS();
    // A Ref and not a plain pointer: the copy removes itself during the step, after which the Ref
    // tests false where a plain pointer would dangle.
    eng::Ref<sf::RateUS_Popup> second = &makeRate("Second");
    world->step(kFrame);
    EXPECT_FALSE(second);
    EXPECT_EQ(sf::RateUS_Popup::instance.get(), &first);
    EXPECT_EQ(first.rateUScount, 1);  // the count carries on in the survivor
}

}  // namespace
}  // namespace menutest
