#pragma once
// The main menu: its screens and back stack, the cover shown while a screen changes,
// the top bar with the cash counter and its effects, the menu music, the start and
// free-cash rewards, exit confirmation, and the start of story missions and levels
// (the choice goes into the saved settings; the gameplay scene loads behind the
// loading screen).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/menu/UIScreen.hpp"

namespace eng {
class Animator;
class AudioSource;
class CanvasGroup;
class Image;
class ParticleSystem;
class Slider;
class Text;
}  // namespace eng

namespace sf {

class MainMenuController : public eng::Component {
    ENG_COMPONENT(MainMenuController, eng::Component)
public:
    static constexpr int kGameplayScene = 2;
    static constexpr float kCoverTime = 3.0f;      // the cover of a screen change
    static constexpr float kLaunchDelay = 2.0f;    // loading screen before the load starts
    static constexpr float kShowMenuDelay = 2.0f;  // menu buttons after the menu is enabled
    static constexpr int kStartReward = 300;
    static constexpr int kFreeCashReward = 1000;
    static constexpr int kAdReward = 100;
    static constexpr int kInterstitialEvery = 3;
    // The publisher's page in the app store; `accountName` is appended.
    static inline std::string developerPageAddress = "https://play.google.com/store/apps/developer?id=";

    int adcount = 0;
    std::map<UIScreenType, eng::Ref<UIScreen>> screenRefs;
    eng::Ref<UIScreen> activeScreen;
    std::vector<UIScreenType> historyStack;  // back stack, top at the end
    static inline eng::Ref<MainMenuController> instance;
    eng::Ref<eng::CanvasGroup> dummyLoading;
    eng::Ref<eng::Animator> spinBtn;
    eng::Ref<eng::GameObject> gunCam;
    eng::Ref<eng::GameObject> missionScreen;
    eng::Ref<eng::GameObject> genericPopup;
    std::string accountName;
    eng::Ref<eng::GameObject> mainMenuParent;
    eng::Ref<eng::GameObject> levelSelectionParent;
    eng::Ref<eng::GameObject> gunSelectionParent;
    eng::Ref<eng::GameObject> storeParent;
    eng::Ref<eng::GameObject> topBar;
    eng::Ref<eng::Text> totalDollarsText;
    int dollars = 0;
    eng::Ref<eng::ParticleSystem> spendCurrenyParticles;
    eng::Ref<eng::GameObject> currencyParent;
    eng::Ref<eng::GameObject> welcomeMsgObj;
    eng::Ref<eng::GameObject> currencyToAdObj;
    int menuState = 0;
    eng::Ref<eng::AudioSource> btnClick;
    eng::Ref<eng::AudioSource> startGameSound;
    eng::Ref<eng::AudioSource> music;
    std::string soundsOn;
    std::string soundsOff;
    eng::Ref<eng::Image> soundsImg;
    eng::Ref<eng::Slider> sensitivitySlider;
    UIScreenType intScreen = UIScreenType::MainMenu;
    eng::Ref<eng::GameObject> exitDialog;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- navigation ----
    void GoToScreen(UIScreenType type);
    void ShowScreen(UIScreenType type);
    void HideScreen(UIScreenType type);
    void GoBack();
    void dummyEnded();
    void showTopBar();
    void hideTopBar();
    void updateDollarsText();
    void showSpendCurrencyParticles();
    void addCurrency(int val);
    void addRewardAfterWatchingAd();
    void GiveStartRewardPopup();
    void GiveCash();

    // ---- buttons ----
    void OpenSpinUI();
    void GoTOStore();
    void camStoreOn();
    void BackFromStore();
    void NextfromStory();
    void NextfromDifficulty(int i);
    void GoToLevelSelection();
    void GoToSkinSelection();
    void ShowWeapons();
    void backeFromSkinSelection();
    void RestartGame();
    void StartFromCheckpoint();
    void takeStartCashOnClick();
    void watchVideoOnClick();
    void showStoreOnClick();
    void closeStoreOnClick();
    void inAppBtnOnclick(int bundelIndex);
    void RemoveAdsOnClick();
    void OnClickExit();
    void OnClickExitNO();
    void OnClickExitYES();
    void rateUsOnClick();
    void moreGamesOnClick();
    void settingsOnClick();
    void backFromSetting();
    void PlayBtnClick();
    void OnMoreMissionsClicked();
    void CloseMissionsScreen();
    void LoadLevelsGame();
    void LoadGame();

    // ---- settings ----
    void setUpSound();
    void soundsBtnOnClick();
    void OnSensitivityValueChanged();

    // The menu music's fade state (for tests and the runner).
    enum class MusicFade { None, In, Out };
    MusicFade musicFade() const { return musicFade_; }
    // A mission or level is on its way to the gameplay scene: the choice is fixed and
    // further launches are ignored, so the scene loads once.
    bool isLaunching() const { return launching_; }

private:
    eng::Sequence ShowMainMenu(float wait);
    eng::Sequence AddCurrency(int amount, float wait);
    void buildScreenRegistry();
    void countMenuClick();
    void launchMission();
    void playClick();
    void startMusicFadeIn();
    void startMusicFadeOut();

    MusicFade musicFade_ = MusicFade::None;
    bool launching_ = false;
};

}  // namespace sf
