// The generic popup: filling it, the button's actions, and its click sound rule.
#include "MainMenuControllerFixture.hpp"
#include "engine/services/Services.hpp"
#include "game/promotion/MissionItem.hpp"

namespace menutest {

namespace {

// Each test gets its own popup with three child texts and no menu around it. The base SetUp runs
// first because the popup is created in its world. open() reads the popup object's own active
// flag, which PopUpAction is expected to clear.
class GenericPopUpTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        auto& go = world->createObject("Popup");
        popup = &go.addComponent<sf::GenericPopUp>();
        popup->title = &world->createObject("Title", &go).addComponent<eng::Text>();
        popup->msg = &world->createObject("Message", &go).addComponent<eng::Text>();
        popup->buttonText = &world->createObject("Caption", &go).addComponent<eng::Text>();
    }
    bool open() const { return popup->gameObject().activeSelf(); }
    sf::GenericPopUp* popup = nullptr;
};

TEST_F(GenericPopUpTest, FillingSetsTheTextsAndShowPopupAlsoTheCallback) {
    int runs = 0;
    popup->ShowPopup("Watch AD", "Do you want to watch Ad to unlock this pack?", "Yes", "free", [&] { ++runs; });
    EXPECT_EQ(popup->title->text, "Watch AD");
    EXPECT_EQ(popup->msg->text, "Do you want to watch Ad to unlock this pack?");
    EXPECT_EQ(popup->buttonText->text, "Yes");
    EXPECT_EQ(popup->action, "free");
    // setPopUp keeps the callback.
    popup->setPopUp("No Internet", "m", "OK", "free");
    EXPECT_EQ(popup->title->text, "No Internet");
    // The refill above stored "free" again, the action under which the callback runs, so this
    // single press brings runs from 0 to 1.
    popup->PopUpAction();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(open());
}

TEST_F(GenericPopUpTest, ActionsCloseThePopupExceptPolicyYes) {
    struct Case {
        const char* action;
        bool staysOpen;
        // Serves both as the expected value and as the presence flag: 0 means that "PolicyAgreed"
        // must not exist at all.
        float agreed;
    } cases[] = {{"ok", false, 0}, {"PolicyYes", true, 1.0f}, {"free", false, 0}, {"somethingElse", false, 0},
                 {"", false, 0},   {"WatchPackAd", false, 0}, {"playSpin", false, 0}, {"OnMission", false, 0}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.action);
        // Settings and popup carry over between rows. Without this reset the 1.0 stored by the
        // "PolicyYes" row would fail the next row, and the popup closed by "ok" would still be
        // inactive when "PolicyYes" expects it open.
        prefs().deleteAll();
        popup->gameObject().setActive(true);
        popup->gameAction = nullptr;  // "free" without a callback is harmless
        popup->setPopUp("t", "m", "b", k.action);
        popup->PopUpAction();
        EXPECT_EQ(open(), k.staysOpen);
        // An absent key also reads as 0, so the value check alone could not tell a missing key
        // from a stored zero.
        EXPECT_EQ(prefs().hasKey("PolicyAgreed"), k.agreed != 0);
        EXPECT_EQ(prefs().getFloat("PolicyAgreed"), k.agreed);
    }
}

TEST_F(GenericPopUpTest, OnMissionOpensTheRegisteredCardsStorePageThenCloses) {
    auto& card = world->createObject("Card").addComponent<sf::MissionItem>();
    card.myStats.game_link = "https://store.example/mission";
    card.sprDownloaded = true;
    card.OPenConfirmationPopup();  // no menu: refused and logged, nothing registered
    EXPECT_TRUE(eng::Log::contains("no generic popup"));
    // The popup holds no link itself; the registered card supplies the game_link that the action
    // opens.
    popup->registerGame(&card);
    popup->setPopUp(sf::MissionItem::kPopupTitle, sf::MissionItem::kPopupMessage, sf::MissionItem::kPopupButton,
                    sf::MissionItem::kPopupAction);
    popup->PopUpAction();
    const auto& opened = eng::Services::instance().urls().opened();
    // Fatal, because front() on an empty list would be undefined. MenuTest::SetUp cleared the
    // history, so a single entry can only come from this press.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), "https://store.example/mission");
    EXPECT_FALSE(open());
}

TEST_F(GenericPopUpTest, ClickSoundPlaysOnlyWhenSoundsIsTrue) {
    popup->gameObject().addComponent<eng::AudioSource>().playOnAwake = false;
    popup->clicked = "menu_click";
    struct Case {
        // nullptr leaves the "Sounds" key out of the settings. The match is exact and
        // case-sensitive: "true" stays silent and only "True" plays.
        const char* stored;
        bool plays;
    } cases[] = {{nullptr, false}, {"False", false}, {"true", false}, {"True", true}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.stored ? k.stored : "absent");
        // The log is the only evidence of a play attempt, so an entry left by a row that plays
        // would spoil a silent row placed after it.
        eng::Log::clear();
        prefs().deleteAll();
        if (k.stored) sf::GameConfiguration::SetStringGameKeyValue("Sounds", k.stored);
        popup->gameObject().setActive(true);
        popup->setPopUp("t", "m", "b", "ok");
        popup->PopUpAction();
        // The clip is not in this test's bank: a play attempt shows in the log.
        EXPECT_EQ(eng::Log::contains("menu_click"), k.plays);
    }
}

}  // namespace
}  // namespace menutest
