/*
 * Runs the main menu: moving between its screens, the cash display and rewards, the sound
 * settings, and the start of a mission. Awake collects the screens below this object into
 * screenRefs; GoToScreen, dummyEnded and ShowScreen then carry a change through a short cover,
 * with historyStack remembering the way back for GoBack. Timed steps run through invoke or a
 * sequence, so state such as intScreen is read when they fire. Both game modes end in LoadGame,
 * and launching_ keeps a second start from slipping in. Cash lives in the saved settings; dollars
 * is a copy refreshed by updateDollarsText.
 */
#include "game/menu/MainMenuController.hpp"

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/tween/TweenSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/GunSelection.hpp"
#include "game/integration/IntegrationManager.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/RateUS_Popup.hpp"
#include "game/promotion/DynamicMissionScreen.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"
#include "game/shell/Loading.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(MainMenuController) {
    t.field("adcount", &MainMenuController::adcount);
    t.field("dummyLoading", &MainMenuController::dummyLoading);
    t.field("spinBtn", &MainMenuController::spinBtn);
    t.field("gunCam", &MainMenuController::gunCam);
    t.field("missionScreen", &MainMenuController::missionScreen);
    t.field("genericPopup", &MainMenuController::genericPopup);
    t.field("accountName", &MainMenuController::accountName);
    t.field("mainMenuParent", &MainMenuController::mainMenuParent);
    t.field("levelSelectionParent", &MainMenuController::levelSelectionParent);
    t.field("gunSelectionParent", &MainMenuController::gunSelectionParent);
    t.field("storeParent", &MainMenuController::storeParent);
    t.field("topBar", &MainMenuController::topBar);
    t.field("totalDollarsText", &MainMenuController::totalDollarsText);
    t.field("dollars", &MainMenuController::dollars);
    t.field("spendCurrenyParticles", &MainMenuController::spendCurrenyParticles);
    t.field("currencyParent", &MainMenuController::currencyParent);
    t.field("welcomeMsgObj", &MainMenuController::welcomeMsgObj);
    t.field("currencyToAdObj", &MainMenuController::currencyToAdObj);
    t.field("menuState", &MainMenuController::menuState);
    t.field("soundsOn", &MainMenuController::soundsOn);
    t.field("soundsOff", &MainMenuController::soundsOff);
    t.field("soundsImg", &MainMenuController::soundsImg);
    t.field("sensitivitySlider", &MainMenuController::sensitivitySlider);
    t.field("intScreen", &MainMenuController::intScreen);
    t.field("exitDialog", &MainMenuController::exitDialog);

    // Five of these are also named as text in invoke calls below (dummyEnded, camStoreOn,
    // ShowWeapons, LoadGame, GiveStartRewardPopup), so a rename has to cover both places; the
    // compiler will not notice a mismatch.
    t.op("GoToScreen", &MainMenuController::GoToScreen);
    t.op("ShowScreen", &MainMenuController::ShowScreen);
    t.op("HideScreen", &MainMenuController::HideScreen);
    t.op("GoBack", &MainMenuController::GoBack);
    t.op("dummyEnded", &MainMenuController::dummyEnded);
    t.op("showTopBar", &MainMenuController::showTopBar);
    t.op("hideTopBar", &MainMenuController::hideTopBar);
    t.op("updateDollarsText", &MainMenuController::updateDollarsText);
    t.op("showSpendCurrencyParticles", &MainMenuController::showSpendCurrencyParticles);
    t.op("addCurrency", &MainMenuController::addCurrency);
    t.op("addRewardAfterWatchingAd", &MainMenuController::addRewardAfterWatchingAd);
    t.op("GiveStartRewardPopup", &MainMenuController::GiveStartRewardPopup);
    t.op("GiveCash", &MainMenuController::GiveCash);
    t.op("OpenSpinUI", &MainMenuController::OpenSpinUI);
    t.op("GoTOStore", &MainMenuController::GoTOStore);
    t.op("camStoreOn", &MainMenuController::camStoreOn);
    t.op("BackFromStore", &MainMenuController::BackFromStore);
    t.op("NextfromStory", &MainMenuController::NextfromStory);
    t.op("NextfromDifficulty", &MainMenuController::NextfromDifficulty);
    t.op("GoToLevelSelection", &MainMenuController::GoToLevelSelection);
    t.op("GoToSkinSelection", &MainMenuController::GoToSkinSelection);
    t.op("ShowWeapons", &MainMenuController::ShowWeapons);
    t.op("backeFromSkinSelection", &MainMenuController::backeFromSkinSelection);
    t.op("RestartGame", &MainMenuController::RestartGame);
    t.op("StartFromCheckpoint", &MainMenuController::StartFromCheckpoint);
    t.op("takeStartCashOnClick", &MainMenuController::takeStartCashOnClick);
    t.op("watchVideoOnClick", &MainMenuController::watchVideoOnClick);
    t.op("showStoreOnClick", &MainMenuController::showStoreOnClick);
    t.op("closeStoreOnClick", &MainMenuController::closeStoreOnClick);
    t.op("inAppBtnOnclick", &MainMenuController::inAppBtnOnclick);
    t.op("RemoveAdsOnClick", &MainMenuController::RemoveAdsOnClick);
    t.op("OnClickExit", &MainMenuController::OnClickExit);
    t.op("OnClickExitNO", &MainMenuController::OnClickExitNO);
    t.op("OnClickExitYES", &MainMenuController::OnClickExitYES);
    t.op("rateUsOnClick", &MainMenuController::rateUsOnClick);
    t.op("moreGamesOnClick", &MainMenuController::moreGamesOnClick);
    t.op("settingsOnClick", &MainMenuController::settingsOnClick);
    t.op("backFromSetting", &MainMenuController::backFromSetting);
    t.op("PlayBtnClick", &MainMenuController::PlayBtnClick);
    t.op("OnMoreMissionsClicked", &MainMenuController::OnMoreMissionsClicked);
    t.op("CloseMissionsScreen", &MainMenuController::CloseMissionsScreen);
    t.op("LoadLevelsGame", &MainMenuController::LoadLevelsGame);
    t.op("LoadGame", &MainMenuController::LoadGame);
    t.op("setUpSound", &MainMenuController::setUpSound);
    t.op("soundsBtnOnClick", &MainMenuController::soundsBtnOnClick);
    t.op("OnSensitivityValueChanged", &MainMenuController::OnSensitivityValueChanged);
}

namespace {
// Null when no manager is set; the callers below check the result and leave out the advert or
// event.
IntegrationManager* integration() { return IntegrationManager::Instance.get(); }
// Hides by transparency and does not switch the object off. Raycast blocking changes together with
// the alpha, so a shown group catches presses meant for what lies beneath it and a hidden one lets
// them through.
void setCover(eng::CanvasGroup* group, bool on) {
    if (!group) return;
    group->alpha = on ? 1.0f : 0.0f;
    group->blocksRaycasts = on;
}
}  // namespace

// ---- lifecycle ---------------------------------------------------------------

void MainMenuController::Awake() {
    // The first menu to wake keeps the shared pointer until its own OnDestroy; a second one
    // neither replaces nor clears it.
    if (!instance) instance = this;
    buildScreenRegistry();
    show(gunCam, false);
    // Resuming at the checkpoint is chosen afresh on every visit.
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 0);
    Globals::levelsFailedOnTrot = 0;
    auto sources = gameObject().getComponents<eng::AudioSource>();
    // The sources are told apart only by their order on the object: click, mission start, music.
    // Adding or reordering one changes which clip plays where. A missing source leaves null, and
    // the code that plays it checks for that.
    btnClick = sources.size() > 0 ? sources[0] : nullptr;
    startGameSound = sources.size() > 1 ? sources[1] : nullptr;
    music = sources.size() > 2 ? sources[2] : nullptr;
    // A mission left paused or frozen must not freeze the menu.
    world().time().timeScale = 1.0f;
    updateDollarsText();
    setUpSound();
    startMusicFadeIn();
    Globals::currentLevelNumber = 3;
}

void MainMenuController::buildScreenRegistry() {
    historyStack.clear();
    screenRefs.clear();
    // Each type gets an entry first, so a screen that is absent reads as null. Of two children
    // with the same screenID, the later one wins.
    for (int i = 0; i < kUIScreenTypeCount; ++i) screenRefs[static_cast<UIScreenType>(i)] = nullptr;
    activeScreen = nullptr;
    const auto& children = gameObject().children();
    if (children.size() < 2) return;
    for (auto* child : children)
        if (auto* screen = child->getComponent<UIScreen>()) screenRefs[screen->screenID] = screen;
    // With several panels visible, the one with the lowest type number becomes active, whatever
    // their order in the scene.
    for (int i = 0; i < kUIScreenTypeCount; ++i) {
        auto* screen = screenRefs[static_cast<UIScreenType>(i)].get();
        if (screen && screen->isVisible()) {
            activeScreen = screen;
            break;
        }
    }
}

void MainMenuController::Start() {
    // A pack's mission bonus is for the next mission only; coming back here drops it.
    for (const std::string* key :
         {&GameConfiguration::sniperAmmo, &GameConfiguration::ak47Amo, &GameConfiguration::PlayerHealth})
        GameConfiguration::SetIntegerGameKeyValue(*key, 0);
}

// Runs on each enabling, not just the first, so switching the menu object on again brings back the
// top bar and the main panel after the delay.
void MainMenuController::OnEnable() { startSequence("ShowMainMenu", ShowMainMenu(kShowMenuDelay)); }

void MainMenuController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void MainMenuController::Update() {
    auto* source = music.get();
    if (!source || musicFade_ == MusicFade::None) return;
    // Half a unit of volume per second, so a full fade takes two seconds: at 0.1 s a frame the
    // step is 0.05, about 20 frames.
    float step = 0.5f * world().time().deltaTime();
    if (musicFade_ == MusicFade::In) {
        source->volume = eng::mathf::moveTowards(source->volume, 1.0f, step);
        // The exact comparison relies on moveTowards stopping at the target and not stepping past
        // it.
        if (source->volume == 1.0f) musicFade_ = MusicFade::None;
    } else {
        source->volume = eng::mathf::moveTowards(source->volume, 0.0f, step);
        if (source->volume <= 0.0f) musicFade_ = MusicFade::None;
    }
}

void MainMenuController::startMusicFadeIn() {
    auto* source = music.get();
    if (!source) return;
    source->volume = 0;
    source->Play();
    musicFade_ = MusicFade::In;
}

void MainMenuController::startMusicFadeOut() {
    // Starts from whatever volume the fade-in has reached, since both directions share one state
    // and the latest wins.
    if (music) musicFade_ = MusicFade::Out;
}

eng::Sequence MainMenuController::ShowMainMenu(float wait) {
    co_await eng::Wait(wait);
    showTopBar();
    show(mainMenuParent, true);
    // Offered on each run of this sequence until takeStartCashOnClick stores 1.
    if (GameConfiguration::GetIntegerGameKeyValue("StartCashAwarded") == 0) invoke("GiveStartRewardPopup", 1.0f);
}

void MainMenuController::GiveStartRewardPopup() { show(welcomeMsgObj, true); }

// ---- navigation --------------------------------------------------------------

void MainMenuController::GoToScreen(UIScreenType type) {
    // Only the target is noted here; the change itself happens in dummyEnded after kCoverTime.
    // activeScreen still names the old screen until then, which is how dummyEnded knows what to
    // put on the history. With no active screen the target shows at once.
    intScreen = type;
    auto* current = activeScreen.get();
    if (!current) {
        ShowScreen(type);
        return;
    }
    current->Hide();
    setCover(dummyLoading.get(), true);
    invoke("dummyEnded", kCoverTime);
}

void MainMenuController::dummyEnded() {
    setCover(dummyLoading.get(), false);
    auto* current = activeScreen.get();
    if (!current) {
        ShowScreen(intScreen);
        return;
    }
    // Going from MainMenu to Store puts MainMenu on the stack. Asking for the screen already
    // showing adds nothing, or GoBack would lead to that same screen; only an empty stack takes
    // the entry regardless.
    if (historyStack.empty() || current->screenID != intScreen) historyStack.push_back(current->screenID);
    // The target is read when the old panel is gone: a later change wins.
    eng::Ref<MainMenuController> self = this;
    current->Hide([self] {
        if (auto* menu = self.get()) menu->ShowScreen(menu->intScreen);
    });
}

// Does not hide the screen before it; the callers here do that first when there is one. A missing
// screen is logged and activeScreen keeps its old value.
void MainMenuController::ShowScreen(UIScreenType type) {
    auto it = screenRefs.find(type);
    UIScreen* screen = it == screenRefs.end() ? nullptr : it->second.get();
    if (!screen) {
        eng::Log::write(screenTypeName(type) + " screen is missing from the UI Root");
        return;
    }
    screen->Show();
    activeScreen = screen;
}

void MainMenuController::HideScreen(UIScreenType type) {
    auto it = screenRefs.find(type);
    UIScreen* screen = it == screenRefs.end() ? nullptr : it->second.get();
    if (!screen) return;
    screen->Hide();
    // Cleared whichever type was hidden, so the next GoToScreen shows its target directly, without
    // a cover or a history entry.
    activeScreen = nullptr;
}

void MainMenuController::GoBack() {
    if (historyStack.empty()) return;
    auto* current = activeScreen.get();
    eng::Ref<MainMenuController> self = this;
    // The entry is taken off only when the old screen has gone, and the stack is checked again
    // because it may have changed during the fade. Going back adds nothing itself: with MainMenu
    // and then Store on the stack, two completed calls lead to Store and then to MainMenu.
    auto back = [self] {
        auto* menu = self.get();
        if (!menu || menu->historyStack.empty()) return;
        UIScreenType previous = menu->historyStack.back();
        menu->historyStack.pop_back();
        menu->ShowScreen(previous);
    };
    if (current)
        current->Hide(back);
    else
        back();  // no screen to fade out: go back at once
}

void MainMenuController::showTopBar() { show(topBar, true); }
void MainMenuController::hideTopBar() { show(topBar, false); }

// Call this after writing the cash key: neither dollars nor the label follows the saved value by
// itself.
void MainMenuController::updateDollarsText() {
    dollars = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::cash_key);
    if (auto* text = totalDollarsText.get()) text->text = std::to_string(dollars);
}

void MainMenuController::showSpendCurrencyParticles() {
    if (auto* particles = spendCurrenyParticles.get()) {
        particles->Emit(15);
        if (auto* sound = particles->getComponent<eng::AudioSource>()) sound->Play();
    }
    if (auto* parent = currencyParent.get()) {
        // Set to half size first, so each burst shows the same growth back to full size, whatever
        // size the counter had.
        parent->transform().setLocalScale(eng::Vec3::one() * 0.5f);
        eng::TweenSystem::of(world()).scale(*parent, eng::Vec3::one(), 0.2f).setEase(eng::Ease::OutBack);
    }
}

void MainMenuController::addCurrency(int val) { startSequence(AddCurrency(val, 1.5f)); }
void MainMenuController::addRewardAfterWatchingAd() { startSequence(AddCurrency(kAdReward, 0.0f)); }
void MainMenuController::GiveCash() { startSequence(AddCurrency(kFreeCashReward, 0.0f)); }

// Shows the amount flying to the counter, then pays. With addCurrency the cash arrives after 1.5 s
// plus 0.5 s; the advert and gift rewards pass 0 and skip the first wait.
eng::Sequence MainMenuController::AddCurrency(int amount, float wait) {
    co_await eng::Wait(wait);
    if (auto* label = currencyToAdObj.get()) {
        if (auto* text = label->getComponentInChildren<eng::Text>(true)) text->text = std::to_string(amount);
        label->transform().setLocalScale(eng::Vec3::one() * 1.5f);
        label->setActive(true);
        auto& tweens = eng::TweenSystem::of(world());
        tweens.scale(*label, eng::Vec3::one(), 0.5f);
        // Toward the cash counter; an interface label moves by its anchored position.
        if (label->getComponent<eng::RectTransform>())
            tweens.moveAnchored(*label, eng::Vec2{500, 323}, 0.5f).setEase(eng::Ease::InBack);
        else
            tweens.moveLocal(*label, eng::Vec3{500, 323, 0}, 0.5f).setEase(eng::Ease::InBack);
    }
    co_await eng::Wait(0.5f);
    showSpendCurrencyParticles();
    show(currencyToAdObj, false);
    // The balance is read here, after the waits, and written back at once. Two awards running side
    // by side therefore both count: 1000 with 200 and 300 becomes 1200 and then 1500. Reading it
    // at the top would lose one of them.
    GameConfiguration::SetIntegerGameKeyValue(
        GameConfiguration::cash_key, GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::cash_key) + amount);
    updateDollarsText();
}

// One counter serves the exit and settings buttons together: the click that brings adcount to
// kInterstitialEvery asks for the advert and starts again from 0. Without a manager the click is
// not counted.
void MainMenuController::countMenuClick() {
    auto* im = integration();
    if (!im) return;
    if (++adcount >= kInterstitialEvery) {
        adcount = 0;
        im->ShowInterstitial();
    }
}

void MainMenuController::playClick() {
    if (auto* click = btnClick.get()) click->Play();
}

// ---- buttons -----------------------------------------------------------------

void MainMenuController::OpenSpinUI() {
    GoToScreen(UIScreenType::DailySpin);
    if (auto* anim = spinBtn.get()) anim->setEnabled(false);
}

void MainMenuController::GoTOStore() {
    GoToScreen(UIScreenType::Store);
    // Given the same delay as dummyEnded, so the gun camera comes on as the cover goes.
    invoke("camStoreOn", kCoverTime);
}

void MainMenuController::camStoreOn() { show(gunCam, true); }
void MainMenuController::BackFromStore() { show(gunCam, false); }
void MainMenuController::NextfromStory() { GoToScreen(UIScreenType::DifficultyChoose); }

void MainMenuController::NextfromDifficulty(int i) {
    // Checked before anything is saved: a late press must not change the mode or difficulty of a
    // mission already starting.
    if (launching_) return;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::game_type, 0);
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::difficultyKey, i);
    if (auto* im = integration()) {
        im->ShowInterstitial();
        im->SetEvent("story_mode_start");
    }
    if (GameConfiguration::GetIntegerGameKeyValue("gameSaved") == 1) {
        show(levelSelectionParent, true);  // continue from the checkpoint or restart
        return;
    }
    launchMission();
}

void MainMenuController::GoToLevelSelection() {
    if (auto* im = integration()) im->SetEvent("level_mode_start");
    GoToScreen(UIScreenType::ModeSelection);
}

void MainMenuController::GoToSkinSelection() {
    GoToScreen(UIScreenType::SkinSelection);
    invoke("ShowWeapons", kCoverTime);
    showTopBar();
}

// The weapon shop, when the scene has one.
void MainMenuController::ShowWeapons() {
    if (auto* shop = world().findObjectOfType<GunSelection>(true)) shop->Init();
}

void MainMenuController::backeFromSkinSelection() {
    playClick();
    if (auto* shop = world().findObjectOfType<GunSelection>(true))
        if (auto* guns = shop->gunsParent.get()) guns->setActive(false);
}

void MainMenuController::RestartGame() {
    if (launching_) return;
    show(levelSelectionParent, false);
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 0);
    launchMission();
}

void MainMenuController::StartFromCheckpoint() {
    if (launching_) return;
    show(levelSelectionParent, false);
    GameConfiguration::SetIntegerGameKeyValue("startFromCheckPoint", 1);
    launchMission();
}

// The shared end of the story mode starts. launching_ is set before the delayed LoadGame and not
// cleared afterwards, so presses during kLaunchDelay cannot queue a second load.
void MainMenuController::launchMission() {
    if (launching_) return;
    launching_ = true;
    if (auto* sound = startGameSound.get()) sound->Play();
    startMusicFadeOut();
    GoToScreen(UIScreenType::Loading);
    invoke("LoadGame", kLaunchDelay);
}

void MainMenuController::takeStartCashOnClick() {
    playClick();
    // Marked as taken before the money arrives: AddCurrency pays half a second later, and a menu
    // shown again in between would offer the gift twice.
    GameConfiguration::SetIntegerGameKeyValue("StartCashAwarded", 1);
    show(welcomeMsgObj, false);
    startSequence(AddCurrency(kStartReward, 0.0f));
}

void MainMenuController::watchVideoOnClick() {
    playClick();
    auto* go = genericPopup.get();
    auto* popup = go ? go->getComponent<GenericPopUp>() : nullptr;
    if (!popup) return;
    go->setActive(true);
    eng::Ref<MainMenuController> self = this;
    // The popup runs this when Yes is pressed and then closes. Without a manager or a ready video
    // the press has no other effect. Cash is paid only from the inner callback, once the reward is
    // reported, and self covers the case that the menu is gone by then.
    popup->ShowPopup("Free Cash", "Do you want to watch AD to get free cash ?", "Yes", "free", [self] {
        auto* im = integration();
        if (!im || !im->HasRewardedVideo()) return;
        im->ShowRewardedVideo([self] {
            if (auto* menu = self.get()) menu->GiveCash();
        });
    });
}

void MainMenuController::showStoreOnClick() {
    playClick();
    show(storeParent, true);
    // menuState tells what lies under the store: 0 the main menu, 1 the weapon selection. Other
    // values hide nothing, and closeStoreOnClick has to test the same values to undo this.
    if (menuState == 0) {
        hideTopBar();
        show(mainMenuParent, false);
    } else if (menuState == 1) {
        hideTopBar();
        show(gunSelectionParent, false);
    }
}

// The packs' own back button: gives back what opening them took away, so the screen
// underneath has its buttons and the top bar again.
void MainMenuController::closeStoreOnClick() {
    playClick();
    show(storeParent, false);
    showTopBar();
    if (menuState == 0)
        show(mainMenuParent, true);
    else if (menuState == 1)
        show(gunSelectionParent, true);
}

void MainMenuController::inAppBtnOnclick(int /*bundelIndex*/) { playClick(); }

void MainMenuController::RemoveAdsOnClick() {
    if (auto* im = integration()) im->RemoveAds();
}

void MainMenuController::OnClickExit() {
    auto* current = activeScreen.get();
    // Only the main menu panel leads to the exit dialog; on another screen, or while none is
    // active, the press does nothing.
    if (!current || current->screenID != UIScreenType::MainMenu) return;
    if (auto* im = integration()) {
        countMenuClick();
        im->SetEvent("game_exit");
    }
    show(exitDialog, true);
}

void MainMenuController::OnClickExitNO() { show(exitDialog, false); }
void MainMenuController::OnClickExitYES() { world().quit(); }

void MainMenuController::rateUsOnClick() {
    if (auto* rate = RateUS_Popup::instance.get()) rate->CheckRateUS();
}

void MainMenuController::moreGamesOnClick() {
    eng::Services::instance().urls().open(developerPageAddress + accountName);
}

void MainMenuController::settingsOnClick() {
    playClick();
    // The slider takes the saved value before the screen is opened, or 0.5 when none has been
    // stored.
    if (auto* slider = sensitivitySlider.get())
        slider->setValue(eng::Prefs::instance().getFloat("Sensitivity", 0.5f));
    GoToScreen(UIScreenType::Settings);
    if (auto* im = integration()) {
        countMenuClick();
        im->SetEvent("settings_clicked");
    }
}

void MainMenuController::backFromSetting() {
    playClick();
    showTopBar();
}

void MainMenuController::PlayBtnClick() { playClick(); }

void MainMenuController::OnMoreMissionsClicked() {
    eng::GameObject* cards = nullptr;
    if (auto* list = world().findObjectOfType<DynamicMissionScreen>(true)) cards = list->pnl_MissionItemsContainer.get();
    // The connection itself is not tested: an empty or absent card list is what brings up the "No
    // Internet" message.
    if (cards && !cards->children().empty()) {
        if (auto* screen = missionScreen.get()) setCover(screen->getComponent<eng::CanvasGroup>(), true);
        return;
    }
    auto* go = genericPopup.get();
    auto* popup = go ? go->getComponent<GenericPopUp>() : nullptr;
    if (!popup) return;
    popup->setPopUp("No Internet", "Unable to load more missions. Please check your internet connection.", "OK", "ok");
    go->setActive(true);
}

void MainMenuController::CloseMissionsScreen() {
    if (auto* screen = missionScreen.get()) setCover(screen->getComponent<eng::CanvasGroup>(), false);
}

// The level must be stored under levelSelected before this is called, as LevelSelection does,
// because the event name reads it. game_type 1 marks level mode, where NextfromDifficulty stores
// 0.
void MainMenuController::LoadLevelsGame() {
    if (launching_) return;
    launching_ = true;
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::game_type, 1);
    if (auto* im = integration())
        im->SetEvent("level_mode_play_num_" +
                     std::to_string(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected)));
    if (auto* sound = startGameSound.get()) sound->Play();
    GoToScreen(UIScreenType::Loading);
    invoke("LoadGame", kLaunchDelay);
    startMusicFadeOut();
}

void MainMenuController::LoadGame() {
    // The bar of the loading screen panel, else any in the scene.
    Loading* bar = nullptr;
    // The loading screen is asked first, so that another Loading elsewhere in the scene is not
    // picked in its place.
    auto it = screenRefs.find(UIScreenType::Loading);
    if (it != screenRefs.end() && it->second) bar = it->second->gameObject().getComponentInChildren<Loading>(true);
    if (!bar) bar = world().findObjectOfType<Loading>(true);
    auto& scenes = eng::SceneManager::of(world());
    if (!bar) {
        eng::Log::write("MainMenuController: no Loading component in the scene; loading the gameplay scene without a bar");
        scenes.loadSceneAsync(kGameplayScene);
        return;
    }
    // The load is handed over before start is set, so a bar told to start already has its
    // operation.
    bar->a = scenes.loadSceneAsync(kGameplayScene);
    bar->start = true;
}

// ---- settings ----------------------------------------------------------------

namespace {
// "Sound" reads 1 when absent: a fresh install plays sound.
int storedSound() { return eng::Prefs::instance().getInt("Sound", 1); }
}  // namespace

// Mutes at the listener and not at the sources, so the music fade in Update goes on unheard and
// its volume is right when sound returns.
void MainMenuController::setUpSound() {
    bool on = storedSound() == 1;
    if (auto* img = soundsImg.get()) {
        img->sprite = on ? soundsOn : soundsOff;
        img->SetNativeSize();
    }
    eng::AudioListener::setVolume(world(), on ? 1.0f : 0.0f);
}

void MainMenuController::soundsBtnOnClick() {
    // A stored value other than 1 counts as off and turns to 1; 1 turns to 0. The key is written
    // through GameConfiguration and read back through Prefs, so setUpSound sees the change only
    // while both use the same store.
    GameConfiguration::SetIntegerGameKeyValue("Sound", storedSound() != 1 ? 1 : 0);
    setUpSound();
}

void MainMenuController::OnSensitivityValueChanged() {
    if (auto* slider = sensitivitySlider.get()) eng::Prefs::instance().setFloat("Sensitivity", slider->value());
}

}  // namespace sf
