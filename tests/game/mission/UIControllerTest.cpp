// The mission HUD: counters, buttons, briefing, unlock bar, save popup, reward offers
// and result screens, on a HUD built in code.
#include <filesystem>
#include <fstream>
#include <limits>

#include "UIControllerFixture.hpp"
#include "common/TestFolder.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "game/integration/AdIdsManager.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/mission/DisableTrigger.hpp"
#include "game/mission/InteractionPanel.hpp"
#include "game/mission/RopeClimp.hpp"
#include "game/mission/UnlockSecurityButton.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace hudtest {
namespace {

// The tests rely on an absent key reading as 0, so "paid nothing" and "never written" look the
// same through this helper.
int saved(const std::string& key) { return eng::Prefs::instance().getInt(key); }

// ---- creation and counters -------------------------------------------------------

TEST_F(UIControllerTest, CreationRegistersFindsMarkerTextAndHidesUnlockButton) {
    auto& ui = buildHud();
    // Checked without stepping the world, so registering, finding the text and hiding the button
    // must all be done by the time buildHud returns.
    EXPECT_EQ(sf::UIController::instanse.get(), &ui);
    ASSERT_TRUE(ui.text_Distance);
    EXPECT_EQ(ui.text_Distance->gameObject().name(), "MarkerText");
    // The fixture leaves this button active, so it is the controller that hides it.
    EXPECT_FALSE(shown(ui.btn_UnLockSecurity));
    EXPECT_EQ(ui.btnClick.get(), hudObj->getComponents<eng::AudioSource>()[0]);
    EXPECT_EQ(ui.counterSound.get(), hudObj->getComponents<eng::AudioSource>()[1]);
    EXPECT_FALSE(ui.gm);  // story play
}

TEST_F(UIControllerTest, HealthIsShownAsTruncatedPercentOfThePlayersMaximum) {
    auto& ui = buildHud();
    auto& gc = storyFor(ui);
    // The figure is health divided by maximum, times 100, with the fraction cut off. 1 of 3 gives
    // 33.3 and shows 33; 37.9 of 100 shows 37, where rounding would give 38.
    struct Case {
        float health, maximum;
        const char* shown;
    } cases[] = {{250, 500, "50"}, {37.9f, 100, "37"}, {100, 100, "100"}, {1, 3, "33"}, {0, 500, "0"}};
    for (auto c : cases) {
        gc._fpsPlayer->maximumHitPoints = c.maximum;
        ui.updateHealth(c.health);
        EXPECT_EQ(textOf(ui.HPText), c.shown) << c.health << " of " << c.maximum;
    }
    // A player without a usable maximum leaves the figure alone.
    gc._fpsPlayer->maximumHitPoints = 0;
    // The last case left "0" on screen, so an untouched text still reads 0. Dividing 10 by a
    // maximum of 0 must not reach the display.
    ui.updateHealth(10);
    EXPECT_EQ(textOf(ui.HPText), "0");
}

TEST_F(UIControllerTest, AmmoDisplayFillsByClipAndShowsTheCounts) {
    auto& ui = buildHud();
    // Arguments are rounds in the clip, clip size, and the two counts shown as text. The fill is
    // 15 / 30 = 0.5, while 120 and 300 go to the texts unchanged.
    ui.updateAmmoInfo(15, 30, 120, 300);
    EXPECT_FLOAT_EQ(ui.ammoFillImage->fillAmount, 0.5f);
    EXPECT_EQ(textOf(ui.amoLeftText), "120");
    EXPECT_EQ(textOf(ui.totalAmo), "300");
    // A clip size of 0 has to give an empty fill instead of a division by zero.
    ui.updateAmmoInfo(5, 0, 0, 0);  // a weapon without a clip size
    EXPECT_FLOAT_EQ(ui.ammoFillImage->fillAmount, 0.0f);
}

TEST_F(UIControllerTest, GrenadeCounterChangesOnlyWhileItsTextIsShown) {
    auto& ui = buildHud();
    ui.updateGrenadeCounter(4);
    EXPECT_EQ(textOf(ui.grenadeCountText), "4");
    ui.grenadeCountText->gameObject().setActive(false);
    // The hidden text keeps its 4, so a caller has to show the counter before updating it.
    ui.updateGrenadeCounter(3);
    EXPECT_EQ(textOf(ui.grenadeCountText), "4");
    // The flashbang count has its own text and is not held back by the hidden grenade text.
    ui.updateFlashCounter(2);
    EXPECT_EQ(textOf(ui.flashbangCountText), "2");
}

TEST_F(UIControllerTest, BombButtonIsShownDisabledThenEnabledThenHidden) {
    auto& ui = buildHud();
    ui.bombBtn->gameObject().setActive(false);
    ui.showBombBtn();
    EXPECT_TRUE(shownOwner(ui.bombBtn));
    // Showing also clears interactable, so the button is visible but dead until enableBombBtn is
    // called.
    EXPECT_FALSE(ui.bombBtn->interactable);
    ui.enableBombBtn();
    EXPECT_TRUE(ui.bombBtn->interactable);
    ui.hideBombBtn();
    EXPECT_FALSE(shownOwner(ui.bombBtn));
}

TEST_F(UIControllerTest, HudButtonsFollowTheStoryLevel) {
    // Levels 1, 4 and 15 offer neither throwable, while 6 and 14, the two ends of the range, offer
    // both. Level 5 stands apart: only after one failure does it offer the flashbang, and then the
    // instructions cover the screen while the HUD panel is hidden.
    struct Case {
        int level, failedOnce;
        bool grenade, flash, hud, instructions;
    } cases[] = {
        {1, 0, false, false, true, false}, {4, 1, false, false, true, false}, {15, 0, false, false, true, false},
        {5, 0, false, false, true, false}, {5, 1, false, true, false, true},  {6, 0, true, true, true, false},
        {14, 1, true, true, true, false},
    };
    for (auto c : cases) {
        // A new world drops the previous case's widgets. Preferences and globals live outside it,
        // so each case sets both again before building.
        world = std::make_unique<eng::World>();
        prefs().setInt("isLevel5FailedOnce", c.failedOnce);
        sf::Globals::currentLevelNumber = c.level;
        auto& ui = buildHud();
        ui.setUpHUdButton();
        SCOPED_TRACE("level " + std::to_string(c.level) + " failed once " + std::to_string(c.failedOnce));
        EXPECT_EQ(shown(ui.grenadeBtn), c.grenade);
        EXPECT_EQ(shown(ui.flashbangBtn), c.flash);
        EXPECT_EQ(shown(ui.hudParent), c.hud);
        EXPECT_EQ(shown(ui.flashBangInstructionPopup), c.instructions);
        if (c.instructions) {
            // Closing the instructions brings the HUD panel back and keeps level 5's own choice:
            // flashbang yes, grenade no.
            ui.gotFlashBangInstructions();
            EXPECT_TRUE(shown(ui.hudParent));
            EXPECT_FALSE(shown(ui.flashBangInstructionPopup));
            EXPECT_TRUE(shown(ui.flashbangBtn));
            EXPECT_FALSE(shown(ui.grenadeBtn));
        }
    }
}

// ---- auto-aim, sound, sensitivity -----------------------------------------------------

TEST_F(UIControllerTest, AutoAimToggleFlipsTheSavedChoiceAndTwiceRestoresIt) {
    auto& ui = buildHud();
    auto* img = ui.autoAimBtn->getComponent<eng::Image>();
    // Every start leaves manual fire on.
    EXPECT_FALSE(ui.isAutoAim);
    EXPECT_EQ(img->sprite, "manual");
    EXPECT_TRUE(shown(ui.fireButton));

    // Pressing the real button also proves that the HUD attached its handler. The saved value,
    // flag, sprite and fire button have to change together, or the screen would disagree with the
    // setting.
    ui.autoAimBtn->Press();
    EXPECT_EQ(prefs().getString("isManualShoot"), "NO");
    EXPECT_TRUE(ui.isAutoAim);
    EXPECT_EQ(img->sprite, "auto");
    EXPECT_FALSE(shown(ui.fireButton));

    ui.autoAimBtn->Press();
    EXPECT_EQ(prefs().getString("isManualShoot"), "YES");
    EXPECT_FALSE(ui.isAutoAim);
    EXPECT_EQ(img->sprite, "manual");
    EXPECT_TRUE(shown(ui.fireButton));
}

TEST_F(UIControllerTest, EnablingAgainDoesNotWireTheAutoAimButtonTwice) {
    auto& ui = buildHud();
    // Switching the HUD off and on runs its enabling code a second time. With two listeners one
    // press would toggle twice and leave the value at YES.
    hudObj->setActive(false);
    hudObj->setActive(true);
    ui.autoAimBtn->Press();  // one toggle per press
    EXPECT_EQ(prefs().getString("isManualShoot"), "NO");
    EXPECT_EQ(ui.autoAimBtn->onClick.listenerCount(), 1);
}

TEST_F(UIControllerTest, EnablingWithAutomaticFireSavedShowsTheAutoSprite) {
    // Replaces the YES written in SetUp. It must come before buildHud, as the choice is read while
    // the HUD wakes and not on a press.
    prefs().setString("isManualShoot", "NO");
    auto& ui = buildHud();
    EXPECT_TRUE(ui.isAutoAim);
    EXPECT_EQ(ui.autoAimBtn->getComponent<eng::Image>()->sprite, "auto");
    EXPECT_FALSE(shown(ui.fireButton));
}

TEST_F(UIControllerTest, SoundButtonTogglesTheSettingSpriteAndMasterVolume) {
    auto& ui = buildHud();
    ui.setUpSound();  // "Sound" absent reads as on
    EXPECT_EQ(ui.soundsImg->sprite, "sound_on");
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(*world), 1.0f);

    ui.soundsBtnOnClick();
    // An absent key also reads as 0 through saved(), so the sprite and the volume below are what
    // show that the sound was really switched off.
    EXPECT_EQ(saved("Sound"), 0);
    EXPECT_EQ(ui.soundsImg->sprite, "sound_off");
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(*world), 0.0f);
    EXPECT_TRUE(eng::Log::contains("Called"));

    ui.soundsBtnOnClick();
    EXPECT_EQ(saved("Sound"), 1);
    EXPECT_EQ(ui.soundsImg->sprite, "sound_on");
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(*world), 1.0f);
}

TEST_F(UIControllerTest, SensitivitySliderStartsFromItsOwnKeyAndWritesBoth) {
    // Two different values reveal which key each path reads: waking takes 0.3 from MySliderValue,
    // and opening the pause menu takes 0.7 from Sensitivity.
    prefs().setFloat("MySliderValue", 0.3f);
    prefs().setFloat("Sensitivity", 0.7f);
    auto& ui = buildHud();
    EXPECT_FLOAT_EQ(ui.sensitivityslider->value(), 0.3f);
    ui.showPauseMenu();  // the pause menu shows the look setting itself
    EXPECT_FLOAT_EQ(ui.sensitivityslider->value(), 0.7f);

    ui.sensitivityslider->setValue(0.9f);
    // The handler copies the slider's position into both keys, so from here on waking and the
    // pause menu would show the same 0.9.
    ui.sensitivitySliderOnClick();
    EXPECT_FLOAT_EQ(prefs().getFloat("Sensitivity"), 0.9f);
    EXPECT_FLOAT_EQ(prefs().getFloat("MySliderValue"), 0.9f);
}

TEST_F(UIControllerTest, SensitivitySliderDefaultsToHalfWithoutUsableSavedValues) {
    {
        // Kept in its own block, so this reference is gone before the world it points into is
        // replaced.
        auto& ui = buildHud();
        EXPECT_FLOAT_EQ(ui.sensitivityslider->value(), 0.5f);
    }
    // A damaged save: the wrong kind, or a value that is not a number.
    world = std::make_unique<eng::World>();
    // Each damaged key is met by a different reader: the string while the HUD wakes, the NaN when
    // the pause menu opens. Both have to fall back to 0.5, because a NaN let through would end up
    // as the slider's position.
    prefs().setString("MySliderValue", "high");
    prefs().setFloat("Sensitivity", std::numeric_limits<float>::quiet_NaN());
    auto& ui = buildHud();
    EXPECT_FLOAT_EQ(ui.sensitivityslider->value(), 0.5f);
    ui.showPauseMenu();
    EXPECT_FLOAT_EQ(ui.sensitivityslider->value(), 0.5f);
}

// ---- menus, briefing, hint -------------------------------------------------------------

TEST_F(UIControllerTest, PauseMenuSwapsWithTheHud) {
    auto& ui = buildHud();
    // Only the HUD panel is hidden. The object holding the controller stays active, so
    // hidePauseMenu can swap the two back.
    ui.showPauseMenu();
    EXPECT_FALSE(shown(ui.hudParent));
    EXPECT_TRUE(shown(ui.pauseMenuParent));
    ui.hidePauseMenu();
    EXPECT_TRUE(shown(ui.hudParent));
    EXPECT_FALSE(shown(ui.pauseMenuParent));
}

TEST_F(UIControllerTest, BriefingListsObjectivesNumberedAndShowsTheStartButton) {
    auto& ui = buildHud();
    ui.showLevelDetails("Clear the yard", {"Kill the guards", "Reach the gate"});
    // The message gets two line breaks after it. Objectives are numbered from 1, each with a dot,
    // two spaces and a line break at the end.
    EXPECT_EQ(textOf(ui.missionDetailText), "Clear the yard\n\n");
    EXPECT_EQ(textOf(ui.ObjectiveDetailsText), "1.  Kill the guards\n2.  Reach the gate\n");
    EXPECT_TRUE(shown(ui.levelStartParent));
    EXPECT_TRUE(shown(ui.startMissionBtn));
}

TEST_F(UIControllerTest, BriefingWithoutObjectivesShowsOnlyTheMessage) {
    auto& ui = buildHud();
    ui.showLevelDetails("Level 3", {});
    EXPECT_EQ(textOf(ui.missionDetailText), "Level 3\n\n");
    // An empty list gives an empty text, with no stray number or line break.
    EXPECT_EQ(textOf(ui.ObjectiveDetailsText), "");
}

TEST_F(UIControllerTest, TimedBriefingShowsPanelThenGrowsTheStartButton) {
    auto& ui = buildHud();
    ui.showLevelStartDetails("Go", {"Win"});
    EXPECT_EQ(textOf(ui.ObjectiveDetailsText), "1.  Win\n");
    // The scale is set to zero in the call itself, so the button has no size when it is switched
    // on later and can grow from nothing.
    EXPECT_EQ(ui.startMissionBtn->transform().localScale(), eng::Vec3::zero());
    // The waits add up: the panel is still hidden at 1.4 s and shown by 1.6 s, the button is on by
    // 4.1 s and has its full size by 4.5 s. Moving a delay in the sequence means moving these
    // checks with it.
    run(1.4);
    EXPECT_FALSE(shown(ui.levelStartParent));
    run(0.2);
    EXPECT_TRUE(shown(ui.levelStartParent));
    EXPECT_FALSE(shown(ui.startMissionBtn));
    run(2.5);
    EXPECT_TRUE(shown(ui.startMissionBtn));
    run(0.4);
    EXPECT_EQ(ui.startMissionBtn->transform().localScale(), eng::Vec3::one());
}

TEST_F(UIControllerTest, ShowHudLeavesTheBriefingForTheHud) {
    auto& ui = buildHud();
    ui.showLevelDetails("Go", {});
    // Hidden by hand, so the check below proves that showHud turns the panel on and does not
    // merely leave it on.
    ui.hudParent->setActive(false);
    ui.showHud();
    EXPECT_FALSE(shown(ui.levelStartParent));
    EXPECT_TRUE(shown(ui.hudParent));
    // The panels have already swapped inside the call; the sequence behind it must be over two
    // frames later and not linger.
    run(2 * kFrame);
    EXPECT_FALSE(ui.isSequenceRunning("showHud"));
}

TEST_F(UIControllerTest, HintScreensShowTheirParts) {
    auto& ui = buildHud();
    ui.showHintAndTimer();
    EXPECT_TRUE(shown(ui.hintMenuParent));
    EXPECT_FALSE(shown(ui.hudParent));
    EXPECT_TRUE(shown(ui.timerObj));
    // The details take the place of the hint button: one is hidden as the other appears.
    ui.showHintDetails("Shoot the pipe");
    EXPECT_EQ(textOf(ui.hintDetailText), "Shoot the pipe");
    EXPECT_FALSE(shown(ui.hintBtnObj));
    EXPECT_TRUE(shown(ui.hintDeatilObj));
}

TEST_F(UIControllerTest, BombTimerCountsFifteenSecondsWithItsLine) {
    auto& ui = buildHud();
    ui.showBombTimer();
    auto* timer = ui.timerObj->getComponent<sf::TimerController>();
    EXPECT_TRUE(shown(ui.timerObj));
    EXPECT_TRUE(timer->detonateBomb);
    EXPECT_EQ(timer->totalTime, 15);
    EXPECT_EQ(textOf(timer->timerText), "15 sec");
    // The first second is taken off within the first half second, and the next one only after
    // that: 14 at 0.5 s and 13 at 1.5 s. The added line appears with the first change, not with
    // the opening "15 sec".
    run(0.5);
    // Two spaces: " sec " and the line's own leading space.
    EXPECT_EQ(textOf(timer->timerText), "14 sec  to move away from the bomb");
    run(1.0);
    EXPECT_EQ(textOf(timer->timerText), "13 sec  to move away from the bomb");
}

// ---- devices ------------------------------------------------------------------------------

TEST_F(UIControllerTest, UnlockBarFillsPerStepAndCompletesHalfAStepBeforeMaximum) {
    auto& ui = buildHud();
    auto& button = obj("UnlockButton").addComponent<sf::UnlockSecurityButton>();
    button.isPressed = true;  // held down while the bar fills
    // The last argument becomes the bar's maximum. Registering also brings back the button that
    // was hidden at creation; the four null arguments must not get in the way.
    ui.RegisterEventOnUnlockedSecurityButton(nullptr, nullptr, nullptr, nullptr, 3);
    EXPECT_FLOAT_EQ(ui.unlockSecurityBar->maxValue, 3.0f);
    EXPECT_TRUE(shown(ui.btn_UnLockSecurity));

    // 0.5 per step: 0.5, 1.0, 1.5, 2.0 keep going; 2.5 reaches 3 - 0.5.
    for (int i = 1; i <= 4; ++i) {
        ui.UpdateUnlockSecurityBar(&button);
        EXPECT_TRUE(ui.isSecurityMachineInit);
        EXPECT_TRUE(shownOwner(ui.unlockSecurityBar));
        EXPECT_FLOAT_EQ(ui.unlockSecurityBar->value(), 0.5f * static_cast<float>(i));
    }
    EXPECT_TRUE(button.isPressed);
    // The fifth step completes the bar: the value returns to 0 and bar and button are hidden,
    // ready for the next device. The held button is released too, so the hold does not carry over.
    ui.UpdateUnlockSecurityBar(&button);
    EXPECT_FALSE(ui.isSecurityMachineInit);
    EXPECT_FALSE(shown(ui.btn_UnLockSecurity));
    EXPECT_FALSE(shownOwner(ui.unlockSecurityBar));
    EXPECT_FLOAT_EQ(ui.unlockSecurityBar->value(), 0.0f);
    EXPECT_FALSE(button.isPressed) << "the full bar lets the button go";
}

TEST_F(UIControllerTest, UnlockButtonHidesOnUnregisterAndBarStatsApply) {
    auto& ui = buildHud();
    ui.RegisterEventOnUnlockedSecurityButton(nullptr, nullptr, nullptr, nullptr, 10);
    ui.UnRegisterEventOnUnlockedSecurityButton(nullptr);
    EXPECT_FALSE(shown(ui.btn_UnLockSecurity));
    // Sets visibility and value together; 4 fits under the maximum of 10 registered above.
    ui.SetSecurityBarStats(true, 4);
    EXPECT_TRUE(shownOwner(ui.unlockSecurityBar));
    EXPECT_FLOAT_EQ(ui.unlockSecurityBar->value(), 4.0f);
    ui.SetSecurityBarStats(false, 0);
    EXPECT_FALSE(shownOwner(ui.unlockSecurityBar));
}

TEST_F(UIControllerTest, DeviceButtonsHideThemselvesAndTellTheRememberedDevice) {
    auto& ui = buildHud();
    auto& gc = storyFor(ui);
    auto& terminal = obj("Terminal").addComponent<sf::DisableTrigger>();
    terminal.gc = &gc;
    auto& rope = obj("Rope").addComponent<sf::RopeClimp>();
    rope.gc = &gc;
    auto& panelObj = obj("Panel");
    // Switched off first, so the check further down shows that completing an objective opens the
    // panel.
    panelObj.setActive(false);
    auto& panel = panelObj.addComponent<sf::InteractionPanel>();
    ui.objectivePanel = &panel;
    // Registering is what makes the HUD remember a device. The click handlers take no argument and
    // act on the one registered last, so these calls have to come before the clicks.
    ui.RegisterDisableTrigger(&terminal);
    ui.RegisterRopeTrigger(&rope);
    ui.OnTypingClicked();
    ui.OnClimbClicked();
    ui.ObjectiveCompleted(3);
    EXPECT_FALSE(shown(ui.btn_typing));
    EXPECT_FALSE(shown(ui.btn_climb));
    EXPECT_TRUE(terminal.isSequenceRunning("Typing")) << "the terminal starts typing";
    EXPECT_TRUE(rope.climbing) << "the rope starts the climb";
    EXPECT_EQ(panel.message, "Congrats!\n\nObjective 3 is completed.");
    EXPECT_TRUE(panelObj.activeSelf());

    // No door was registered, so only the hiding of the button is checked.
    ui.OnOPenDoorClicked();
    EXPECT_FALSE(shown(ui.btn_openDoorBtn));
}

TEST_F(UIControllerTest, DeviceButtonsWithNothingRememberedAreHarmless) {
    auto& ui = buildHud();
    // No device, panel or weapon was linked to this HUD, so each handler meets a null reference.
    // The typing and climb buttons still have to disappear, or they would stay on screen with
    // nothing behind them.
    ui.OnTypingClicked();
    ui.OnClimbClicked();
    ui.OnAlarmOffClicked();
    ui.ObjectiveCompleted(1);
    ui.UpdateUnlockSecurityBar(nullptr);
    EXPECT_FALSE(shown(ui.btn_typing));
    EXPECT_FALSE(shown(ui.btn_climb));
}

TEST_F(UIControllerTest, DistanceMarkerShowsWholeMetresOnlyOnLevelsWithoutMap) {
    auto& ui = buildHud();
    auto& gc = storyFor(ui);
    auto& target = world->createObject("Target");
    // The player body stands at the origin, so the distance is 12.7 and shows as 12. After it
    // moves to z = 2 the distance is 10.7 and shows as 10: the fraction is cut off, not rounded.
    target.transform().setPosition({0, 0, 12.7f});
    auto& player = world->createObject("PlayerBody");
    ui.player = &player;
    ui.SetWorldSpaceObject(&target);
    // Emptied so that any text written while NoMap is false would be noticed.
    ui.text_Distance->text = "";

    gc.level->NoMap = false;
    run(kFrame);
    EXPECT_EQ(textOf(ui.text_Distance), "");

    // The level's flag takes effect on the next frame without building the HUD again, so the
    // marker can be switched during play.
    gc.level->NoMap = true;
    run(kFrame);
    EXPECT_EQ(textOf(ui.text_Distance), "12 M");

    player.transform().setPosition({0, 0, 2});
    run(kFrame);
    EXPECT_EQ(textOf(ui.text_Distance), "10 M");

    ui.SetUIIdentifierElement(false);
    EXPECT_FALSE(shown(ui.uiElement));
}

// ---- save popup -----------------------------------------------------------------------------

TEST_F(UIControllerTest, SaveButtonMarksTheCheckpointAndClearsTheLine) {
    auto& ui = buildHud();
    ui.SaveGameState();
    // The checkpoint flag is written at once, and the popup line loses the "old" the fixture gave
    // it.
    EXPECT_EQ(saved("gameSaved"), 1);
    EXPECT_EQ(saveLine->text, "");
}

TEST_F(UIControllerTest, SavedConfirmationShowsThenHidesThePopupAfterTwoSeconds) {
    auto& ui = buildHud();
    ui.GameSaved(saveLine);
    EXPECT_EQ(saveLine->text, "Saved");
    // 1.9 s and then 2.1 s bracket the two seconds. The popup starts active in the fixture, so the
    // first check guards against hiding it too early.
    run(1.9);
    EXPECT_TRUE(shown(ui.saveGamePopup));
    run(0.2);
    EXPECT_FALSE(shown(ui.saveGamePopup));
}

TEST_F(UIControllerTest, SaveButtonWithABrokenPopupStillSaves) {
    auto& ui = buildHud();
    // This popup has no children, so the path to its line (child 3, child 0, child 1) breaks at
    // the first step. The save must not depend on it: the flag is still written and the problem
    // only logged.
    ui.saveGamePopup = &obj("FlatPopup");
    ui.SaveGameState();
    EXPECT_EQ(saved("gameSaved"), 1);
    EXPECT_TRUE(eng::Log::contains("save popup has no text"));
}

// ---- time scale, offers -------------------------------------------------------------------

TEST_F(UIControllerTest, TimeScaleChangesAndRefusesNonsense) {
    auto& ui = buildHud();
    ui.ChangeTimeScale(0.5f);
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.5f);
    ui.ChangeTimeScale(-1);
    // NaN compares false with every number, so a plain "less than zero" test would let it through.
    // The scale must stay at the last accepted 0.5.
    ui.ChangeTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.5f);
    EXPECT_TRUE(eng::Log::contains("refused time scale"));
}

TEST_F(UIControllerTest, DoubleAmmoAddsByWeaponNumberAndResumes) {
    // Weapon 1 gains 30 rounds and weapon 2 gains 120. The other numbers tried, 0 and 5, fall to
    // the common 100.
    struct Case {
        int weaponNumber, extra;
    } cases[] = {{1, 30}, {2, 120}, {0, 100}, {5, 100}};
    for (auto c : cases) {
        world = std::make_unique<eng::World>();
        auto& ui = buildHud();
        // The weapon is never linked to the HUD; it only exists in the world. A new world for each
        // case leaves a single weapon to be found.
        auto& weapon = world->createObject("Weapon").addComponent<sf::WeaponBehavior>();
        weapon.weaponNumber = c.weaponNumber;
        world->time().timeScale = 0;
        // Only the difference is compared, because the starting ammo is whatever the weapon
        // component begins with.
        int before = weapon.ammo;
        ui.DoubleAmmo();
        EXPECT_EQ(weapon.ammo - before, c.extra) << "weapon " << c.weaponNumber;
        EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
        EXPECT_FALSE(shown(ui.btn_doubleAmmo));
    }
}

TEST_F(UIControllerTest, OffersWithoutIntegrationManagerOnlyResumeTheGame) {
    auto& ui = buildHud();
    world->time().timeScale = 0;
    // The OnClick methods ask for an offer, while DoubleAmmo and its relatives grant it. With
    // nothing to play a video, no reward may be given: both offers stay on screen, and of these
    // three clicks only the ammo one sets time running again.
    ui.OnClickDoubleHealth();
    ui.OnClickWatchVidToContinue();
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f);
    ui.OnClickDoubleAmmo();
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
    EXPECT_TRUE(shown(ui.btn_doubleAmmo));
    EXPECT_TRUE(shown(ui.btn_doubleHealth));
}

TEST_F(UIControllerTest, DoubleAmmoWithoutWeaponStillResumesAndHidesTheOffer) {
    auto& ui = buildHud();
    world->time().timeScale = 0;
    // With no weapon in the world there is nothing to fill, but the time scale still has to return
    // to 1, or the game would stay frozen behind a closed offer.
    ui.DoubleAmmo();
    EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
    EXPECT_FALSE(shown(ui.btn_doubleAmmo));
}

TEST_F(UIControllerTest, DoubleHealthHidesItsOffer) {
    auto& ui = buildHud();
    storyFor(ui);
    ui.DoubleHealth();
    EXPECT_FALSE(shown(ui.btn_doubleHealth));
}

TEST_F(UIControllerTest, ContinueRevivesOnlyAPlayerLyingDeadForTheFirstTime) {
    // A revive needs both conditions, no hit points and the first-death flag still set. It gives
    // 100 hit points and restarts time. In the other cases the hit points and the frozen time must
    // stay untouched, and the refusal is logged.
    struct Case {
        const char* what;
        float hp;
        bool firstDeath, revived;
    } cases[] = {{"first death", 0.0f, true, true},
                 {"final death", 0.0f, false, false},  // the game-over screen shares the panel
                 {"alive", 60.0f, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world = std::make_unique<eng::World>();
        auto& ui = buildHud();
        auto* player = storyFor(ui)._fpsPlayer.get();
        player->hitPoints = c.hp;
        player->firstTimeDie = c.firstDeath;
        world->time().timeScale = 0;
        ui.WatchVidToContinue();
        EXPECT_EQ(player->hitPoints, c.revived ? 100.0f : c.hp);
        EXPECT_FLOAT_EQ(world->time().timeScale, c.revived ? 1.0f : 0.0f);
        if (!c.revived) {
            EXPECT_TRUE(eng::Log::contains("no continue offer stands"));
        }
    }
}

TEST_F(UIControllerTest, AContinueVideoFinishingTwiceRevivesOnce) {
    auto& ui = buildHud();
    auto* player = storyFor(ui)._fpsPlayer.get();
    player->hitPoints = 0;
    ui.WatchVidToContinue();
    // Reviving uses up the first death by clearing this flag. The second call therefore finds a
    // player who is dead for good and changes nothing, even though the hit points are 0 again.
    ASSERT_FALSE(player->firstTimeDie);
    player->hitPoints = 0;  // the final death
    world->time().timeScale = 0;
    ui.WatchVidToContinue();
    EXPECT_EQ(player->hitPoints, 0.0f);
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f);
}

// ---- result screens ---------------------------------------------------------------------------

TEST_F(UIControllerTest, StoryKillMissionShowsBonusesAndPaysNothing) {
    for (auto type : {sf::LevelType::enemiesType, sf::LevelType::bothType}) {
        world = std::make_unique<eng::World>();
        // Preferences outlive the world, so without this the LevelsCleared saved in the first pass
        // would satisfy the check in the second.
        prefs().deleteAll();
        sf::Globals::currentLevelNumber = 4;
        auto& ui = buildHud();
        storyFor(ui, 500);
        // 12 kills, 3 head shots, 250 hit points left.
        ui.showMissionCompleteUI(12, 1200, 3, 150, 37, 125, static_cast<int>(type));
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_FLOAT_EQ(ui.missionCompletePanel->alpha, 1.0f);
        EXPECT_TRUE(ui.missionCompletePanel->blocksRaycasts);
        EXPECT_TRUE(shown(ui.enemiesLevelCompleteUI));
        EXPECT_TRUE(shown(ui.missionCompleteParent));
        EXPECT_FALSE(shown(ui.hudParent));
        EXPECT_EQ(textOf(ui.enemiesKilledVal), "12");
        EXPECT_EQ(textOf(ui.enemiesKilledBonus), "1200");
        EXPECT_EQ(textOf(ui.headShotsVal), "3");
        EXPECT_EQ(textOf(ui.headShotsBonus), "150");
        EXPECT_EQ(textOf(ui.healthRemainingVal), "37%");
        EXPECT_EQ(textOf(ui.healthRemainingBonus), "125");
        EXPECT_EQ(textOf(ui.levelReward), "500");
        // The total is 1200 for kills, 150 for head shots, 125 for health and the level's reward
        // of 500, which makes 1975.
        EXPECT_EQ(textOf(ui.totalRewardText), "1975");
        EXPECT_EQ(ui.totalRewardEarned, 1975);
        EXPECT_TRUE(ui.doubleRewardBtn->interactable);
        // A story kill mission only displays its total: neither wallet changes. Progress is still
        // saved, so LevelsCleared below becomes the current level, 4.
        EXPECT_EQ(saved("cashKey"), 0);
        EXPECT_EQ(saved("Dollars"), 0);
        EXPECT_EQ(saved("LevelsCleared"), 4);
    }
}

TEST_F(UIControllerTest, ResultRowsGrowInTurnEvenWhileTheGameIsFrozen) {
    auto& ui = buildHud();
    storyFor(ui, 100);
    // With the scale at 0, ordinary game time stands still, so the rows can only move if their
    // animation runs on unscaled time.
    world->time().timeScale = 0;
    ui.showMissionCompleteUI(1, 100, 0, 0, 50, 25, static_cast<int>(sf::LevelType::enemiesType));
    // The heading starts too large and shrinks to normal size, while the buttons start at zero and
    // grow. Both sizes are set in the call itself, before any frame runs.
    EXPECT_EQ(ui.levelClearHeading->transform().localScale(), (eng::Vec3{2.5f, 2.5f, 2.5f}));
    EXPECT_EQ(ui.buttonParent->transform().localScale(), eng::Vec3::zero());
    run(0.1);
    EXPECT_EQ(ui.levelClearHeading->transform().localScale(), eng::Vec3::one());
    EXPECT_EQ(ui.buttonParent->transform().localScale(), eng::Vec3::zero());  // last in line
    run(1.5);
    // 1.6 s in all is enough for the whole chain, whose last link is the buttons.
    for (auto* row : {&ui.totalRewardParent, &ui.centerLine, &ui.enemiesKilledRow, &ui.headShotsRow,
                      &ui.healtBonusRow, &ui.buttonParent})
        EXPECT_EQ((*row)->transform().localScale(), eng::Vec3::one()) << (*row)->name();
}

TEST_F(UIControllerTest, StoryTaskMissionPaysItsRewardIntoDollarsOnly) {
    prefs().setInt("Dollars", 40);
    auto& ui = buildHud();
    storyFor(ui, 700);
    // Kill, head shot and health bonuses do not count on a task mission. The health bonus of 50 is
    // passed in but only the level's 700 is shown and paid: 40 + 700 = 740.
    ui.showMissionCompleteUI(0, 0, 0, 0, 100, 50, static_cast<int>(sf::LevelType::ObjectiveType));
    EXPECT_EQ(ui.objectiveLevelCompleteUI->children()[3]->getComponent<eng::Text>()->text, "700");
    EXPECT_TRUE(shown(ui.objectiveLevelCompleteUI));
    EXPECT_TRUE(shown(ui.missionCompleteParent));
    EXPECT_EQ(saved("Dollars"), 740);
    EXPECT_EQ(saved("cashKey"), 0);
}

TEST_F(UIControllerTest, StoryKillResultWithLevelModeControllerPaysTheLevelModeReward) {
    auto& ui = buildHud();
    levelModeFor(ui, 300);
    // The linked controller, not the method called, decides where the reward comes from and
    // whether it is paid: 200 + 50 + 40 + 300 = 590 goes into cashKey, although this is the story
    // method.
    ui.showMissionCompleteUI(2, 200, 1, 50, 80, 40, static_cast<int>(sf::LevelType::enemiesType));
    EXPECT_EQ(ui.totalRewardEarned, 590);
    EXPECT_EQ(saved("cashKey"), 590);
}

TEST_F(UIControllerTest, LevelModeResultsPayIntoCashKey) {
    {
        auto& ui = buildHud();
        levelModeFor(ui, 300);
        prefs().setInt("cashKey", 10);
        // The total is 500 + 100 + 250 + 300 = 1150, added to the 10 already there. The display
        // shows the reward alone, the wallet holds 1160.
        ui.showMissionCompleteUILevelMode(5, 500, 2, 100, 500, 250, static_cast<int>(sf::LevelType::enemiesType));
        EXPECT_EQ(textOf(ui.levelReward), "300");
        EXPECT_EQ(textOf(ui.totalRewardText), "1150");
        EXPECT_EQ(ui.totalRewardEarned, 1150);
        EXPECT_EQ(saved("cashKey"), 1160);
        EXPECT_EQ(saved("Dollars"), 0);
    }
    {
        world = std::make_unique<eng::World>();
        // Empties the wallet filled by the first block, so the 300 below is this mission's payment
        // alone. The health bonus of 250 is left out, as the type is a task.
        prefs().deleteAll();
        auto& ui = buildHud();
        levelModeFor(ui, 300);
        ui.showMissionCompleteUILevelMode(0, 0, 0, 0, 500, 250, static_cast<int>(sf::LevelType::ObjectiveType));
        EXPECT_EQ(saved("cashKey"), 300);
        EXPECT_EQ(saved("Dollars"), 0);
    }
}

TEST_F(UIControllerTest, DoubleRewardDoublesTheKillTotalWithoutPaying) {
    auto& ui = buildHud();
    storyFor(ui, 500);
    ui.showMissionCompleteUI(12, 1200, 3, 150, 37, 125, static_cast<int>(sf::LevelType::enemiesType));
    // Twice 1975 is 3950. The screen paid nothing before, so doubling must pay nothing either and
    // only changes the display.
    ui.doubleReward();
    EXPECT_EQ(ui.totalRewardEarned, 3950);
    EXPECT_EQ(textOf(ui.totalRewardText), "3950");
    EXPECT_FALSE(ui.doubleRewardBtn->interactable);
    EXPECT_EQ(saved("cashKey"), 0);
    EXPECT_EQ(saved("Dollars"), 0);
}

TEST_F(UIControllerTest, DoubleRewardOnATaskMissionPaysTheRewardOnceMore) {
    auto& ui = buildHud();
    storyFor(ui, 700);
    ui.showMissionCompleteUI(0, 0, 0, 0, 100, 50, static_cast<int>(sf::LevelType::ObjectiveType));
    // The result has already paid 700, so doubling adds another 700 rather than 1400. Text and
    // wallet then agree.
    ui.doubleReward();
    EXPECT_EQ(ui.objectiveLevelCompleteUI->children()[3]->getComponent<eng::Text>()->text, "1400");
    EXPECT_EQ(saved("Dollars"), 1400);
}

TEST_F(UIControllerTest, DoubleRewardPaysTheSameAgainIntoTheWalletTheScreenPaid) {
    // Level-mode results are paid into "cashKey": doubling pays the same there again, so
    // the doubled total on screen is what the wallet received.
    struct Case {
        // Worked amounts: a level-mode kill result is 500 + 100 + 250 + 300 = 1150, a task pays
        // its reward of 300, and the story kill total is 1200 + 150 + 125 + 500 = 1975. A null
        // total skips the check of the total text, since a task result shows its reward in its own
        // row.
        bool levelMode;
        sf::LevelType type;
        int cash, dollars;
        const char* total;
    } cases[] = {
        {true, sf::LevelType::enemiesType, 2 * 1150, 0, "2300"},
        {true, sf::LevelType::ObjectiveType, 2 * 300, 0, nullptr},
        {false, sf::LevelType::ObjectiveType, 0, 2 * 300, nullptr},
        {false, sf::LevelType::enemiesType, 0, 0, "3950"},  // a story kill mission paid nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.levelMode ? "level mode " : "story ") + std::to_string(static_cast<int>(c.type)));
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        auto& ui = buildHud();
        if (c.levelMode) {
            levelModeFor(ui, 300);
            ui.showMissionCompleteUILevelMode(5, 500, 2, 100, 500, 250, static_cast<int>(c.type));
        } else {
            storyFor(ui, c.type == sf::LevelType::enemiesType ? 500 : 300);
            ui.showMissionCompleteUI(12, 1200, 3, 150, 37, 125, static_cast<int>(c.type));
        }
        ui.doubleReward();
        EXPECT_EQ(saved("cashKey"), c.cash);
        EXPECT_EQ(saved("Dollars"), c.dollars);
        if (c.total) {
            EXPECT_EQ(textOf(ui.totalRewardText), c.total);
        }
        EXPECT_FALSE(ui.doubleRewardBtn->interactable);
    }
}

TEST_F(UIControllerTest, RewardIsDoubledOnlyOncePerResultScreen) {
    for (auto type : {sf::LevelType::enemiesType, sf::LevelType::ObjectiveType}) {
        SCOPED_TRACE(static_cast<int>(type));
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        auto& ui = buildHud();
        levelModeFor(ui, 300);
        ui.showMissionCompleteUILevelMode(1, 100, 0, 0, 100, 50, static_cast<int>(type));
        // Read back from the wallet, so one check serves both types: the kill result pays 100 + 50
        // + 300 = 450 and the task 300. Twice that, and not three times, is allowed after two
        // calls.
        const int paid = saved("cashKey");
        ui.doubleReward();
        ui.doubleReward();  // a second video, or a bound handler pressed again
        EXPECT_EQ(saved("cashKey"), 2 * paid);
        if (type == sf::LevelType::enemiesType) {
            EXPECT_EQ(ui.totalRewardEarned, 2 * paid);
        } else {
            EXPECT_EQ(ui.objectiveLevelCompleteUI->children()[3]->getComponent<eng::Text>()->text, "600");
        }
    }
}

TEST_F(UIControllerTest, DoubleRewardBeforeAnyResultDoesNothing) {
    prefs().setInt("Dollars", 70);
    auto& ui = buildHud();
    storyFor(ui, 300);
    // There is no reward to double yet, so neither the saved 70 nor the total may change. The
    // early call must not use up the single doubling either, which the second half checks.
    ui.doubleReward();
    EXPECT_EQ(saved("Dollars"), 70);
    EXPECT_EQ(ui.totalRewardEarned, 0);
    // The real result afterwards still pays and can still be doubled.
    ui.showMissionCompleteUI(0, 0, 0, 0, 100, 50, static_cast<int>(sf::LevelType::ObjectiveType));
    ui.doubleReward();
    // The result pays 300 and the doubling 300 more, on top of the 70.
    EXPECT_EQ(saved("Dollars"), 70 + 600);
}

TEST_F(UIControllerTest, ASecondResultReportIsIgnoredAndPaysNothing) {
    struct Case {
        bool levelMode;
        sf::LevelType type;
        const char* key;
        int once;
    } cases[] = {{true, sf::LevelType::enemiesType, "cashKey", 1150},
                 {true, sf::LevelType::ObjectiveType, "cashKey", 300},
                 {false, sf::LevelType::ObjectiveType, "Dollars", 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(static_cast<int>(c.type)));
        world = std::make_unique<eng::World>();
        prefs().deleteAll();
        // The log outlives the world, so a message left by the previous case would make the check
        // below pass by itself.
        eng::Log::clear();
        auto& ui = buildHud();
        for (int report = 0; report < 2; ++report) {
            if (c.levelMode) {
                // Each round links a new level-mode controller. The repeat therefore has to be
                // recognised by the HUD, which is the same object in both rounds, and not by the
                // mission.
                levelModeFor(ui, 300);
                ui.showMissionCompleteUILevelMode(5, 500, 2, 100, 500, 250, static_cast<int>(c.type));
            } else {
                if (report == 0) storyFor(ui, 300);
                ui.showMissionCompleteUI(0, 0, 0, 0, 100, 50, static_cast<int>(c.type));
            }
        }
        EXPECT_EQ(saved(c.key), c.once);
        EXPECT_TRUE(eng::Log::contains("result screen already shown"));
    }
}

TEST_F(UIControllerTest, UnknownLevelTypeIsLoggedAndPaysNothing) {
    auto& ui = buildHud();
    storyFor(ui, 700);
    // 9 stands for a type the result code does not know. A level reward of 700 is linked, so a
    // wrong branch would show up as a payment.
    ui.showMissionCompleteUI(1, 100, 0, 0, 100, 50, 9);
    EXPECT_TRUE(eng::Log::contains("unknown level type 9"));
    EXPECT_EQ(saved("Dollars"), 0);
    EXPECT_EQ(saved("cashKey"), 0);
}

TEST_F(UIControllerTest, RewardSumsSaturateInsteadOfOverflowing) {
    // Adding 1000 to a balance 5 below the largest int would overflow, which is undefined for
    // signed numbers in C++. The sum has to stop at the maximum.
    prefs().setInt("Dollars", std::numeric_limits<int>::max() - 5);
    auto& ui = buildHud();
    storyFor(ui, 1000);
    ui.showMissionCompleteUI(0, 0, 0, 0, 0, 0, static_cast<int>(sf::LevelType::ObjectiveType));
    EXPECT_EQ(saved("Dollars"), std::numeric_limits<int>::max());
}

TEST_F(UIControllerTest, GameOverClearsPendingBonusesAndCountsFailures) {
    auto& ui = buildHud();
    // Filled with 300 first, so the zeros afterwards prove that the keys were cleared and not just
    // absent.
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) prefs().setInt(key, 300);
    ui.showGameOver();
    for (const char* key : {"SniperAmmo", "AK47Ammo", "health"}) EXPECT_EQ(saved(key), 0) << key;
    EXPECT_TRUE(eng::Log::contains("GO : SniperAmmo"));
    // No player lies dead from a first death here: the panel with the continue offer stays shut.
    EXPECT_FLOAT_EQ(ui.missionFailedPanel->alpha, 0.0f);
    EXPECT_FALSE(ui.missionFailedPanel->blocksRaycasts);
    EXPECT_FALSE(shown(ui.hudParent));
    EXPECT_TRUE(shown(ui.gameOverParent));
    EXPECT_EQ(sf::Globals::levelsFailedOnTrot, 1);
}

TEST_F(UIControllerTest, FourFailuresInARowWrapTheCounterToZero) {
    auto& ui = buildHud();
    const int expected[] = {1, 2, 3, 0, 1};
    // Unlike the result screens, a repeated game over is not ignored: each call counts. The fourth
    // sets the counter back to 0 and the fifth starts again at 1.
    for (int want : expected) {
        ui.showGameOver();
        EXPECT_EQ(sf::Globals::levelsFailedOnTrot, want);
    }
}

TEST_F(UIControllerTest, HostageCompleteRaisesLevelsClearedOnlyUpward) {
    // LevelsCleared keeps the highest level reached. Finishing 5 raises 2 to 5, but replaying 5
    // after 7 must leave 7, or the player would lose progress.
    struct Case {
        int cleared, level, after;
    } cases[] = {{2, 5, 5}, {7, 5, 7}, {0, 1, 1}};
    for (auto c : cases) {
        world = std::make_unique<eng::World>();
        prefs().setInt("LevelsCleared", c.cleared);
        sf::Globals::currentLevelNumber = c.level;
        auto& ui = buildHud();
        ui.showHostageLevelComplete();
        EXPECT_EQ(saved("LevelsCleared"), c.after) << c.cleared << " then level " << c.level;
        EXPECT_FALSE(shown(ui.hudParent));
        EXPECT_TRUE(shown(ui.hostageLevelCompleteParent));
    }
}

// ---- scene changes -------------------------------------------------------------------------

class UIControllerSceneTest : public UIControllerTest {
protected:
    void SetUp() override {
        UIControllerTest::SetUp();
        folder = std::make_unique<test::TestFolder>();
        dir = folder->path();
        std::filesystem::create_directories(dir / "scenes");
        // Each scene holds one object named after it, such as InGameplay. Finding that object
        // proves that the scene's contents were loaded, not just its name set.
        for (const char* name : {"Boot", "MainMenu", "Gameplay"})
            std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
                << R"({"name": ")" << name << R"(", "objects": [{"name": "In)" << name << R"("}]})";
        std::ofstream(dir / "manifest.json")
            << R"({"scenes": ["scenes/Boot.json", "scenes/MainMenu.json", "scenes/Gameplay.json"]})";
    }
    void TearDown() override {
        // The base goes first and the folder last, so the content files stay on disk until the
        // base has finished its own teardown.
        UIControllerTest::TearDown();
        folder.reset();
    }
    std::unique_ptr<test::TestFolder> folder;
    std::filesystem::path dir;
};

TEST_F(UIControllerSceneTest, ResultButtonsShowLoadingAndLoadTheirScene) {
    struct Case {
        // A pointer to the member function lets one loop press all three buttons.
        void (sf::UIController::*button)();
        const char* scene;
    } cases[] = {{&sf::UIController::loadMainMenu, "MainMenu"},
                 {&sf::UIController::loadNextLevel, "Gameplay"},
                 {&sf::UIController::restartLevel, "Gameplay"}};
    for (auto c : cases) {
        world = std::make_unique<eng::World>();
        std::vector<eng::ContentError> errors;
        // The content belongs to the scene manager of one world, so it has to be set again for
        // every new world, and before a button asks for a scene.
        ASSERT_TRUE(eng::SceneManager::of(*world).setContent(dir.string(), &errors));
        auto& ui = buildHud();
        // Copied out, because the HUD goes away with its scene and the controller's own field can
        // no longer be read after the load. The copy turns false once its object is destroyed.
        eng::Ref<eng::GameObject> loading = ui.loadingScreen;
        world->step(kFrame);
        (ui.*c.button)();
        // The load asked for by the button must be done after this one step. The reference to the
        // HUD is not to be used from here on.
        world->step(kFrame);
        EXPECT_EQ(eng::SceneManager::of(*world).activeSceneName(), c.scene);
        EXPECT_NE(world->find(std::string("In") + c.scene), nullptr);
        EXPECT_FALSE(loading);  // the old scene is gone
    }
}

TEST_F(UIControllerTest, ResultButtonsShowTheLoadingScreenFirst) {
    // No scene list here: the load is refused (and logged), so the screen stays to be seen.
    for (auto button : {&sf::UIController::loadMainMenu, &sf::UIController::loadNextLevel,
                        &sf::UIController::restartLevel}) {
        world = std::make_unique<eng::World>();
        auto& ui = buildHud();
        (ui.*button)();
        // The fixture starts this panel hidden, so the button handler must have shown it, even
        // though no scene follows.
        EXPECT_TRUE(shown(ui.loadingScreen));
    }
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

// The analytics events the result screens send, by name, against the simulated services.
class UIControllerEventsTest : public UIControllerTest {
protected:
    void SetUp() override {
        UIControllerTest::SetUp();
        eng::Services::instance().configure(eng::ServiceSettings{});
        // Services and their log are shared by the whole process, so events from earlier tests
        // would otherwise be counted here. The static manager reference is emptied for the same
        // reason before a new one is created.
        eng::Services::instance().log().clear();
        sf::IntegrationManager::Instance.reset();
        auto& go = world->createObject("IntegrationManager");
        // Already on the object when IntegrationManager is added; keep this order.
        go.addComponent<sf::AdIdsManager>();
        go.addComponent<sf::IntegrationManager>();
    }
    void TearDown() override {
        UIControllerTest::TearDown();
        // Leaves no manager behind for later tests, some of which expect the offers to find none.
        sf::IntegrationManager::Instance.reset();
        eng::Services::instance().configure(eng::ServiceSettings{});
    }
    static std::vector<std::string> sent() {
        std::vector<std::string> names;
        // An entry may carry its name under "name" or under "event"; the second is read only when
        // the first is absent or empty. Entries with neither are skipped, and the order of sending
        // is kept.
        for (const auto& e : eng::Services::instance().log().analyticsEvents()) {
            std::string n = e.value("name", std::string());
            if (n.empty()) n = e.value("event", std::string());
            if (!n.empty()) names.push_back(n);
        }
        return names;
    }
    static bool wasSent(const std::string& name) {
        for (const auto& n : sent())
            if (n == name) return true;
        return false;
    }
};

TEST_F(UIControllerEventsTest, ResultScreensReportTheirOutcomeByName) {
    // This number ends up in the level-mode event names, as in game_complete_level_num_4.
    prefs().setInt("lvlSelected", 4);
    {
        auto& ui = buildHud();
        storyFor(ui, 100);
        ui.showMissionCompleteUI(1, 100, 0, 0, 100, 50, static_cast<int>(sf::LevelType::enemiesType));
        EXPECT_FALSE(wasSent("game_complete_story_mode"));  // a second later
        run(1.1);
        EXPECT_TRUE(wasSent("game_complete_story_mode")) << ::testing::PrintToString(sent());
        // The story failure is named by objective, and the freshly made story controller yields 0.
        // The event goes out within the call, unlike the delayed completion event.
        ui.showGameOver();
        EXPECT_TRUE(wasSent("game_failed_at_objective_0"));
    }
    {
        // The world is kept here, because it holds the manager created in SetUp. This call adds a
        // second canvas and HUD beside the first, and the fixture's pointers move to the new ones.
        auto& ui = buildHud();
        ui.gc = nullptr;
        // The static instance still names the story controller from the first block. It is cleared
        // along with gc, so this HUD counts as level mode and uses the level-mode event names.
        sf::GameController::instance.reset();
        levelModeFor(ui, 100);
        ui.showMissionCompleteUILevelMode(1, 100, 0, 0, 100, 50, static_cast<int>(sf::LevelType::enemiesType));
        // No time is run before this check: the level-mode completion event is sent at once, while
        // the story one waits.
        EXPECT_TRUE(wasSent("game_complete_level_num_4")) << ::testing::PrintToString(sent());
        ui.showGameOver();
        EXPECT_TRUE(wasSent("game_failed_at_level_4"));
    }
}

}  // namespace
}  // namespace hudtest
