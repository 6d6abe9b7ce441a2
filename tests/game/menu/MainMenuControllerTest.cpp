// The main menu controller: its screen registry and back stack, the cover of a screen
// change, the per-visit resets, the rewards, the counted clicks and the mission start.
#include "MainMenuControllerFixture.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/tween/TweenSystem.hpp"

namespace menutest {
namespace {

using MainMenuControllerTest = MenuTest;

// The panels are listed with Settings before MainMenu to show that the active screen comes from
// what is visible, not from a fixed preference for the main menu.
TEST_F(MainMenuControllerTest, CreationRegistersEveryScreenTypeAndTheFirstVisiblePanel) {
    auto m = makeMenu({UIScreenType::Settings, UIScreenType::MainMenu, UIScreenType::Store});
    auto& c = *m.controller;
    // The registry has an entry for every type, even without a panel. A missing one is present but
    // empty, as DailySpin is below, so the size alone does not tell whether a screen exists.
    EXPECT_EQ(c.screenRefs.size(), static_cast<std::size_t>(sf::kUIScreenTypeCount));
    EXPECT_EQ(c.screenRefs[UIScreenType::Settings].get(), m.screen(UIScreenType::Settings));
    EXPECT_EQ(c.screenRefs[UIScreenType::Store].get(), m.screen(UIScreenType::Store));
    EXPECT_FALSE(c.screenRefs[UIScreenType::DailySpin]);
    // Only the first listed panel is visible here.
    EXPECT_EQ(m.active(), UIScreenType::Settings);
    EXPECT_TRUE(c.historyStack.empty());
    EXPECT_EQ(sf::MainMenuController::instance.get(), &c);
}

TEST_F(MainMenuControllerTest, ActiveScreenIsTheVisiblePanelFirstInEnumerationOrder) {
    world->beginLoad();
    auto& root = world->createObject("UIRoot");
    auto& c = root.addComponent<sf::MainMenuController>();
    addScreen(root, UIScreenType::Store, true);
    auto& first = addScreen(root, UIScreenType::Settings, true);
    // Registration keeps the last panel of a type, so the visible Settings panel above drops out
    // in favour of this hidden one. Among registered panels only Store is then visible, and it
    // becomes the active screen.
    addScreen(root, UIScreenType::Settings, false);  // a later panel of the same type replaces it
    world->endLoad(true);
    EXPECT_NE(c.screenRefs[UIScreenType::Settings].get(), &first);
    ASSERT_TRUE(c.activeScreen);
    EXPECT_EQ(c.activeScreen->screenID, UIScreenType::Store);
}

TEST_F(MainMenuControllerTest, FewerThanTwoChildrenRegisterNoPanels) {
    // One screen means one child under the root, which is below the minimum for registering, so
    // even the visible MainMenu panel stays unknown to the controller.
    auto m = makeMenu({UIScreenType::MainMenu});
    EXPECT_FALSE(m.controller->screenRefs[UIScreenType::MainMenu]);
    EXPECT_FALSE(m.controller->activeScreen);
    // Every change then only reports the missing panel.
    m.controller->GoToScreen(UIScreenType::MainMenu);
    EXPECT_TRUE(eng::Log::contains("MainMenu screen is missing from the UI Root"));
}

TEST_F(MainMenuControllerTest, EveryVisitResetsTheRunTimeStateAndDropsThePendingBonus) {
    // Leftovers of an earlier mission, each with a value that differs from what a visit should
    // leave, so that a reset that did not run would show.
    setInt("startFromCheckPoint", 1);
    setInt("gameSaved", 1);
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) setInt(key, 90);
    setInt("cashKey", 1250);
    sf::Globals::levelsFailedOnTrot = 4;
    sf::Globals::currentLevelNumber = 9;
    // A mission may end with time stopped. If the menu did not restore the scale, its timed steps
    // would never come due.
    world->time().timeScale = 0;

    auto m = makeMenu();
    EXPECT_EQ(getInt("startFromCheckPoint"), 0);
    EXPECT_EQ(getInt("gameSaved"), 1);
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 0);
    // The level number goes to a fixed 3 whatever it was before, while the failure count goes to
    // zero.
    EXPECT_EQ(sf::Globals::currentLevelNumber, 3);
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_EQ(m.cash->text, "1250");
    EXPECT_EQ(m.controller->dollars, 1250);
    // The bonus goes just before the first frame.
    EXPECT_EQ(getInt("health"), 90);
    world->step(kFrame);
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) EXPECT_EQ(getInt(key), 0) << key;
    // The three audio sources, in order.
    auto sources = m.controller->gameObject().getComponents<eng::AudioSource>();
    EXPECT_EQ(m.controller->btnClick.get(), sources[0]);
    EXPECT_EQ(m.controller->startGameSound.get(), sources[1]);
    EXPECT_EQ(m.controller->music.get(), sources[2]);
}

TEST_F(MainMenuControllerTest, GoToScreenWithoutActiveScreenShowsTheTargetAtOnce) {
    auto m = makeMenu();
    // Hiding the active screen also clears it, which leaves the controller with nothing to fade
    // out or return to. The next change then skips the cover and pushes nothing.
    m.controller->HideScreen(UIScreenType::MainMenu);
    EXPECT_FALSE(m.controller->activeScreen);
    m.controller->GoToScreen(UIScreenType::Settings);
    EXPECT_EQ(m.active(), UIScreenType::Settings);
    EXPECT_TRUE(m.screen(UIScreenType::Settings)->isVisible());
    EXPECT_EQ(m.cover->alpha, 0.0f);
    EXPECT_TRUE(m.controller->historyStack.empty());
}

// Follows one change in time. The old panel hides and the cover goes up in the same call. After
// three seconds the cover drops and the old type is pushed, and then the new panel fades in. Going
// back runs the other way without the cover.
TEST_F(MainMenuControllerTest, ScreenChangeRunsBehindTheCoverAndBackReturns) {
    auto m = makeMenu();
    auto& c = *m.controller;
    auto* main = m.screen(UIScreenType::MainMenu);
    auto* settings = m.screen(UIScreenType::Settings);
    c.GoToScreen(UIScreenType::Settings);
    EXPECT_EQ(c.intScreen, UIScreenType::Settings);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(m.cover->alpha, 1.0f);
    EXPECT_TRUE(m.cover->blocksRaycasts);
    // 177 frames, just short of the three seconds. The 6 frames after it bring the total to 3.05
    // s, so the cover must drop within that window.
    run(2.95);
    EXPECT_EQ(m.cover->alpha, 1.0f);
    EXPECT_TRUE(c.historyStack.empty());
    EXPECT_FALSE(settings->isVisible());
    run(0.1);
    EXPECT_EQ(m.cover->alpha, 0.0f);
    EXPECT_FALSE(m.cover->blocksRaycasts);
    EXPECT_EQ(c.historyStack, std::vector<UIScreenType>{UIScreenType::MainMenu});
    run(1.0);
    EXPECT_EQ(m.active(), UIScreenType::Settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(main->canvasGroup->alpha, 0.0f);

    c.GoBack();
    EXPECT_EQ(c.historyStack.size(), 1u);  // popped once the old screen has faded
    // Long enough for one panel to fade out and the other to fade in.
    run(1.0);
    EXPECT_TRUE(c.historyStack.empty());
    EXPECT_EQ(m.active(), UIScreenType::MainMenu);
    EXPECT_EQ(main->canvasGroup->alpha, 1.0f);
    EXPECT_EQ(m.cover->alpha, 0.0f);  // going back needs no cover

    c.GoBack();  // empty stack: nothing happens
    run(0.5);
    EXPECT_EQ(m.active(), UIScreenType::MainMenu);
    EXPECT_TRUE(main->isVisible());
}

// The active type is pushed when it differs from the target or when the stack is empty. The first
// change to MainMenu finds an empty stack and pushes, and the second pushes nothing. Leaving for
// Settings pushes MainMenu again, and leaving for DifficultyChoose pushes Settings, which gives
// the doubled first entry.
TEST_F(MainMenuControllerTest, ChangingToTheActiveScreenPushesItOnlyOntoAnEmptyStack) {
    auto m = makeMenu();
    auto& c = *m.controller;
    c.GoToScreen(UIScreenType::MainMenu);
    settle();
    EXPECT_EQ(c.historyStack, std::vector<UIScreenType>{UIScreenType::MainMenu});
    EXPECT_EQ(m.active(), UIScreenType::MainMenu);
    c.GoToScreen(UIScreenType::MainMenu);
    settle();
    EXPECT_EQ(c.historyStack, std::vector<UIScreenType>{UIScreenType::MainMenu});
    c.GoToScreen(UIScreenType::Settings);
    settle();
    c.GoToScreen(UIScreenType::DifficultyChoose);
    settle();
    EXPECT_EQ(c.historyStack,
              (std::vector<UIScreenType>{UIScreenType::MainMenu, UIScreenType::MainMenu, UIScreenType::Settings}));
}

// The old panel is hidden and pushed before the missing target is noticed, so the player sees no
// panel while the active screen stays MainMenu. Because the push did happen, one step back brings
// that panel up again and empties the stack.
TEST_F(MainMenuControllerTest, MissingScreenIsLoggedAndBackStillWorksFromTheHiddenPanel) {
    auto m = makeMenu();
    auto& c = *m.controller;
    c.GoToScreen(UIScreenType::Store);
    settle();
    EXPECT_TRUE(eng::Log::contains("Store screen is missing from the UI Root"));
    EXPECT_EQ(m.active(), UIScreenType::MainMenu);  // hidden, but still the active one
    EXPECT_FALSE(m.screen(UIScreenType::MainMenu)->isVisible());
    EXPECT_EQ(c.historyStack, std::vector<UIScreenType>{UIScreenType::MainMenu});
    c.GoBack();
    run(0.5);
    EXPECT_TRUE(m.screen(UIScreenType::MainMenu)->isVisible());
    EXPECT_TRUE(c.historyStack.empty());
}

TEST_F(MainMenuControllerTest, LaterGoToScreenDuringTheCoverWins) {
    auto m = makeMenu();
    auto& c = *m.controller;
    c.GoToScreen(UIScreenType::Settings);
    run(1.0);
    // Comes while the first change still waits behind its cover. The target in force when the wait
    // ends decides, so Settings must not appear.
    c.GoToScreen(UIScreenType::DifficultyChoose);
    // Outlasts a full cover counted from either call.
    settle(5.0);
    EXPECT_EQ(m.active(), UIScreenType::DifficultyChoose);
    EXPECT_TRUE(m.screen(UIScreenType::DifficultyChoose)->isVisible());
    EXPECT_FALSE(m.screen(UIScreenType::Settings)->isVisible());
}

TEST_F(MainMenuControllerTest, MenuButtonsAppearTwoSecondsAfterEnablingAndTheStartRewardOneLater) {
    // The stored flag decides only the welcome popup. The top bar and the buttons appear in both
    // cases.
    struct Case {
        int awarded;
        bool popup;
    } cases[] = {{0, true}, {1, false}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.awarded);
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        setInt("StartCashAwarded", k.awarded);
        auto m = makeMenu();
        // The checks fall at 1.95, 2.05, 2.95 and 3.05 s, one on each side of the two deadlines.
        run(1.95);
        EXPECT_FALSE(m.topBar->activeSelf());
        EXPECT_FALSE(m.mainMenuParent->activeSelf());
        run(0.1);
        EXPECT_TRUE(m.topBar->activeSelf());
        EXPECT_TRUE(m.mainMenuParent->activeSelf());
        run(0.9);
        EXPECT_FALSE(m.welcome->activeSelf());
        run(0.1);
        EXPECT_EQ(m.welcome->activeSelf(), k.popup);
    }
}

// Taking the reward closes the popup and sets the flag at once, but the money comes later: the
// label shows 300 on the next frame, and about half a second on the balance goes from 40 to 340
// and the label hides.
TEST_F(MainMenuControllerTest, TakingTheStartRewardCreditsThreeHundredOnce) {
    setInt("cashKey", 40);
    auto m = makeMenu();
    run(3.1);
    ASSERT_TRUE(m.welcome->activeSelf());
    m.controller->takeStartCashOnClick();
    EXPECT_FALSE(m.welcome->activeSelf());
    EXPECT_EQ(getInt("StartCashAwarded"), 1);
    world->step(kFrame);
    EXPECT_TRUE(m.label->activeSelf());
    EXPECT_EQ(m.label->children().front()->getComponent<eng::Text>()->text, "300");
    EXPECT_EQ(getInt("cashKey"), 40);
    run(0.6);
    EXPECT_EQ(getInt("cashKey"), 340);
    EXPECT_EQ(m.cash->text, "340");
    EXPECT_FALSE(m.label->activeSelf());
    // Well past the credit, to show that it is not paid a second time.
    run(2.0);
    EXPECT_EQ(getInt("cashKey"), 340);

    // The next visit offers it no more.
    world = std::make_unique<eng::World>();
    auto again = makeMenu();
    run(4.0);
    EXPECT_FALSE(again.welcome->activeSelf());
}

TEST_F(MainMenuControllerTest, AddCurrencyCreditsAfterItsWaitEvenWhenTheScreenChanges) {
    // The amount is an argument only for addCurrency. The other two pay a fixed sum, so the table
    // has to match what the controller gives.
    struct Case {
        const char* what;
        int amount;
        double creditedAfter;
    } cases[] = {{"addCurrency", 250, 2.0}, {"addRewardAfterWatchingAd", 100, 0.5}, {"GiveCash", 1000, 0.5}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.what);
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        setInt("cashKey", 5);
        auto m = makeMenu();
        // Lets the controller have its first frame, so that start-up work is not mixed with the
        // wait being measured.
        world->step(kFrame);
        if (std::string(k.what) == "addCurrency")
            ASSERT_TRUE(m.controller->call(k.what, eng::Value(k.amount)));
        else
            ASSERT_TRUE(m.controller->call(k.what));
        // The cover of this change stays up for three seconds, so each credit comes due in the
        // middle of it and would be lost if changing screens cancelled pending work.
        m.controller->GoToScreen(UIScreenType::Settings);
        // Stops 0.05 s before the credit and then passes it by as much: for the two-second case at
        // 1.95 and 2.05 s.
        run(k.creditedAfter - 0.05);
        EXPECT_EQ(getInt("cashKey"), 5);
        run(0.1);
        EXPECT_EQ(getInt("cashKey"), 5 + k.amount);
        EXPECT_EQ(m.cash->text, std::to_string(5 + k.amount));
    }
}

TEST_F(MainMenuControllerTest, SpendBurstPopsTheCashGroup) {
    auto m = makeMenu();
    auto* group = m.controller->currencyParent.get();
    // The group drops to half scale inside the call and grows back to full size within 0.3 s, so
    // the first check needs no frame.
    m.controller->showSpendCurrencyParticles();
    EXPECT_FLOAT_EQ(group->transform().localScale().x, 0.5f);
    run(0.3);
    EXPECT_FLOAT_EQ(group->transform().localScale().x, 1.0f);
}

TEST_F(MainMenuControllerTest, EveryThirdCountedClickShowsAnInterstitialAndExitCountsOnlyOnTheMainScreen) {
    auto m = makeMenu();
    addIntegration();
    auto& c = *m.controller;
    // settingsOnClick leaves the main screen; the exit clicks come while it is back.
    const int expected[] = {1, 2, 0, 1, 2, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        if (i % 2 == 0) {
            c.OnClickExit();
            EXPECT_TRUE(m.exitDialog->activeSelf());
            c.OnClickExitNO();
            EXPECT_FALSE(m.exitDialog->activeSelf());
        } else {
            c.settingsOnClick();
            settle();
            ASSERT_EQ(m.active(), UIScreenType::Settings);
            // If this click were counted, the second round would already end at 0 instead of 2.
            c.OnClickExit();  // not on the main screen: neither counted nor opened
            EXPECT_FALSE(m.exitDialog->activeSelf());
            c.GoBack();
            run(0.5);
            ASSERT_EQ(m.active(), UIScreenType::MainMenu);
        }
        EXPECT_EQ(c.adcount, expected[i]);
    }
}

// No manager is added here, so the counter stays at zero although both clicks do their work.
TEST_F(MainMenuControllerTest, WithoutIntegrationManagerClicksAreNotCountedButStillAct) {
    auto m = makeMenu();
    m.controller->OnClickExit();
    EXPECT_TRUE(m.exitDialog->activeSelf());
    m.controller->settingsOnClick();
    EXPECT_EQ(m.controller->intScreen, UIScreenType::Settings);
    EXPECT_EQ(m.controller->adcount, 0);
}

TEST_F(MainMenuControllerTest, SettingsOpenWithTheStoredSensitivityAndStoreEveryChange) {
    struct Case {
        bool stored;
        float value;
        // Without a stored value the slider opens at 0.5.
        float shown;
    } cases[] = {{false, 0, 0.5f}, {true, 0.8f, 0.8f}};
    for (auto& k : cases) {
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        if (k.stored) prefs().setFloat("Sensitivity", k.value);
        auto m = makeMenu();
        m.controller->settingsOnClick();
        EXPECT_FLOAT_EQ(m.slider->value(), k.shown);
        // The change handler is called by hand after the slider is moved. It reads the slider's
        // current value and stores it under the same key that opening the settings reads.
        m.slider->setValue(0.25f);
        m.controller->OnSensitivityValueChanged();
        EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), 0.25f);
    }
}

TEST_F(MainMenuControllerTest, SoundSettingShowsItsIconSetsTheVolumeAndToggles) {
    // A missing key means sound on, and so does 1. The 2 shows that a value other than 1 is
    // treated as off, not just 0, and that toggling from it stores 1.
    struct Case {
        bool stored;
        int value;
        bool on;
        int afterToggle;
    } cases[] = {{false, 0, true, 0}, {true, 1, true, 0}, {true, 0, false, 1}, {true, 2, false, 1}};
    for (auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.stored) + "/" + std::to_string(k.value));
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        if (k.stored) setInt("Sound", k.value);
        auto m = makeMenu();
        // Icon and volume are checked right after creation, so the stored setting takes effect
        // without opening the settings screen.
        EXPECT_EQ(m.soundsImg->sprite, k.on ? "sound_on" : "sound_off");
        EXPECT_EQ(eng::AudioListener::volume(*world), k.on ? 1.0f : 0.0f);
        m.controller->soundsBtnOnClick();
        EXPECT_EQ(getInt("Sound"), k.afterToggle);
        EXPECT_EQ(m.soundsImg->sprite, k.on ? "sound_off" : "sound_on");
    }
}

// The fade is linear over two seconds, so half the time gives half the volume. The tolerance of
// 0.02 allows about two frames, each worth 1/120. At 2.05 s the end value must be exact and the
// fade over.
TEST_F(MainMenuControllerTest, MusicFadesInOverTwoSecondsAndOutWhenAMissionStarts) {
    auto m = makeMenu();
    auto* music = m.controller->music.get();
    EXPECT_EQ(music->volume, 0.0f);
    run(1.0);
    EXPECT_NEAR(music->volume, 0.5f, 0.02f);
    run(1.05);
    EXPECT_EQ(music->volume, 1.0f);
    EXPECT_EQ(m.controller->musicFade(), sf::MainMenuController::MusicFade::None);
    // No save is stored, so this launches at once and starts the fade out, which takes the same
    // two seconds from full volume.
    m.controller->NextfromDifficulty(2);
    run(1.0);
    EXPECT_NEAR(music->volume, 0.5f, 0.02f);
    run(1.05);
    EXPECT_EQ(music->volume, 0.0f);
}

TEST_F(MainMenuControllerTest, StoryStartStoresTheChoiceAndAskesAboutTheCheckpointWhenOneIsSaved) {
    struct Case {
        int saved;
        bool askCheckpoint;
    } cases[] = {{0, false}, {1, true}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.saved);
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        setInt("gameSaved", k.saved);
        // Starts from the level mode value, so the 0 below must have been written by the story
        // start and cannot be a default.
        setInt("typee", 1);
        auto m = makeMenu();
        world->step(kFrame);
        m.controller->NextfromDifficulty(3);
        EXPECT_EQ(getInt("typee"), 0);
        EXPECT_EQ(getInt("difficulty"), 3);
        EXPECT_EQ(m.checkpoint->activeSelf(), k.askCheckpoint);
        // With a save the start stops at the question: the target screen is still MainMenu and no
        // load is pending. Without one it goes to Loading and schedules LoadGame.
        EXPECT_EQ(m.controller->intScreen, k.askCheckpoint ? UIScreenType::MainMenu : UIScreenType::Loading);
        EXPECT_EQ(m.controller->isInvoking("LoadGame"), !k.askCheckpoint);
    }
}

// Both answers close the panel and then launch in the same way. They differ only in the stored
// checkpoint flag, which the mission start depends on.
TEST_F(MainMenuControllerTest, CheckpointChoiceIsStoredAndLaunches) {
    struct Case {
        const char* op;
        int fromCheckpoint;
    } cases[] = {{"RestartGame", 0}, {"StartFromCheckpoint", 1}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.op);
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        setInt("gameSaved", 1);
        auto m = makeMenu();
        m.controller->NextfromDifficulty(1);
        ASSERT_TRUE(m.checkpoint->activeSelf());
        // Called by name, as the scene's buttons do it, so renaming one of these operations
        // without registering the new name fails here.
        ASSERT_TRUE(m.controller->call(k.op));
        EXPECT_FALSE(m.checkpoint->activeSelf());
        EXPECT_EQ(getInt("startFromCheckPoint"), k.fromCheckpoint);
        EXPECT_EQ(m.controller->intScreen, UIScreenType::Loading);
        EXPECT_TRUE(m.controller->isInvoking("LoadGame"));
        EXPECT_EQ(m.controller->musicFade(), sf::MainMenuController::MusicFade::Out);
    }
}

TEST_F(MainMenuControllerTest, FreeCashOfferWithoutAVideoPaysNothing) {
    setInt("cashKey", 10);
    auto m = makeMenu();
    m.controller->watchVideoOnClick();
    EXPECT_TRUE(m.popupObj->activeSelf());
    EXPECT_EQ(m.popup->shownTitle(), "Free Cash");
    EXPECT_EQ(m.popup->shownMessage(), "Do you want to watch AD to get free cash ?");
    EXPECT_EQ(m.popup->shownButton(), "Yes");
    EXPECT_EQ(m.popup->action, "free");
    // The popup is only given a target and an action name. Its button later hands the action back,
    // which is why both have to be set when it opens.
    ASSERT_TRUE(m.popup->gameAction);
    // Added only now, since showing the offer needs no manager. Accepting it does, and this one
    // has no video to play.
    addIntegration();  // no video available
    m.popup->PopUpAction();
    EXPECT_FALSE(m.popupObj->activeSelf());
    // Four times the half second a paid reward would need, so an unwanted credit would show.
    run(2.0);
    EXPECT_EQ(getInt("cashKey"), 10);
}

TEST_F(MainMenuControllerTest, MoreMissionsWithoutDownloadedMissionsSaysNoInternet) {
    auto m = makeMenu();
    // No missions were downloaded, so the request ends in a notice. It reuses the popup of the
    // cash offer, and its own action name tells the two apart.
    m.controller->OnMoreMissionsClicked();
    EXPECT_TRUE(m.popupObj->activeSelf());
    EXPECT_EQ(m.popup->shownTitle(), "No Internet");
    EXPECT_EQ(m.popup->shownMessage(), "Unable to load more missions. Please check your internet connection.");
    EXPECT_EQ(m.popup->shownButton(), "OK");
    EXPECT_EQ(m.popup->action, "ok");
}

TEST_F(MainMenuControllerTest, MoreGamesOpensTheDeveloperPageOfTheAccount) {
    auto m = makeMenu();
    m.controller->accountName = "StrikeForce";
    m.controller->moreGamesOnClick();
    // SetUp clears this history, so an entry can only come from this test.
    const auto& opened = eng::Services::instance().urls().opened();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), sf::MainMenuController::developerPageAddress + "StrikeForce");
}

TEST_F(MainMenuControllerTest, StoreButtonHidesTheScreenItWasOpenedFrom) {
    // State 0 counts as coming from the main menu and hides its buttons, state 1 hides the gun
    // selection, and state 2 hides neither and also keeps the top bar.
    struct Case {
        int menuState;
        bool mainOn, gunsOn;
    } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.menuState);
        world = std::make_unique<eng::World>();
        auto m = makeMenu();
        auto& guns = world->createObject("Guns");
        auto& store = world->createObject("StoreParent");
        store.setActive(false);
        m.controller->gunSelectionParent = &guns;
        m.controller->storeParent = &store;
        m.controller->menuState = k.menuState;
        // makeMenu leaves both objects off. Without switching them on, the checks for a hidden
        // panel would pass even if the button did nothing.
        m.mainMenuParent->setActive(true);
        m.topBar->setActive(true);
        m.controller->showStoreOnClick();
        EXPECT_TRUE(store.activeSelf());
        EXPECT_EQ(m.mainMenuParent->activeSelf(), k.mainOn);
        EXPECT_EQ(guns.activeSelf(), k.gunsOn);
        EXPECT_EQ(m.topBar->activeSelf(), k.menuState > 1);
    }
}

// The gun camera follows the store: off when leaving it, and on again only once the cover has
// lifted, between 2.9 and 3.1 s after the call. This keeps the weapon from being rendered while
// the screen is still changing.
TEST_F(MainMenuControllerTest, StoreAndShopOpenTheirScreenAndFollowUpAfterTheCover) {
    auto m = makeMenu({UIScreenType::MainMenu, UIScreenType::Store, UIScreenType::SkinSelection});
    auto& cam = world->createObject("GunCamera");
    m.controller->gunCam = &cam;
    m.controller->BackFromStore();
    EXPECT_FALSE(cam.activeSelf());
    m.controller->GoTOStore();
    EXPECT_EQ(m.controller->intScreen, UIScreenType::Store);
    run(2.9);
    EXPECT_FALSE(cam.activeSelf());
    run(0.2);
    EXPECT_TRUE(cam.activeSelf());
    m.controller->BackFromStore();
    EXPECT_FALSE(cam.activeSelf());
    // Lets the change to the store finish, so that opening the shop starts from a settled screen.
    settle();
    m.controller->GoToSkinSelection();
    EXPECT_EQ(m.controller->intScreen, UIScreenType::SkinSelection);
    EXPECT_TRUE(m.topBar->activeSelf());
    // The weapons are shown by a delayed call, so right after the click it is only pending.
    EXPECT_TRUE(m.controller->isInvoking("ShowWeapons"));
}

TEST_F(MainMenuControllerTest, WheelButtonStopsItsAnimationAndExitYesQuits) {
    auto m = makeMenu({UIScreenType::MainMenu, UIScreenType::DailySpin});
    auto& anim = world->createObject("SpinButton").addComponent<eng::Animator>();
    m.controller->spinBtn = &anim;
    m.controller->OpenSpinUI();
    EXPECT_EQ(m.controller->intScreen, UIScreenType::DailySpin);
    // The wheel's button animation stops in the same call that starts the screen change, without
    // waiting for the cover.
    EXPECT_FALSE(anim.enabled());
    EXPECT_FALSE(eng::Application::isQuitting());
    m.controller->OnClickExitYES();
    EXPECT_TRUE(eng::Application::isQuitting());
}

// This screen is not in the registry, so it closes without a cover or the back stack. The group on
// the object itself is made invisible and stops taking clicks at once, which is why no frame is
// stepped before the checks.
TEST_F(MainMenuControllerTest, MissionScreenClosesByItsFadeGroup) {
    auto m = makeMenu();
    auto& screen = world->createObject("MissionScreen");
    auto& group = screen.addComponent<eng::CanvasGroup>();
    m.controller->missionScreen = &screen;
    m.controller->CloseMissionsScreen();
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.blocksRaycasts);
}

}  // namespace
}  // namespace menutest
