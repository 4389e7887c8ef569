// The controller of the game's interface: screen flow, the in-play display, the coin counter and
// coin video, the timed gift and the level-complete rewards. One component on the central object;
// its code is split by concern (ui_manager_flow.cpp, ui_manager_hud.cpp, ui_manager_gift.cpp).
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/sprite.h"
#include "platform/routine/routine.h"

class GameObject;
class Transform;
class RectTransform;
class Text;
class Image;
class Button;
class GameController;
class MissionManager;
class ShopManager;
class DailyBonusManager;

class UIManager : public ComponentOf<UIManager> {
 public:
  // Where the lose and win menus' buttons rest: anchored y of their top edge in their strip.
  static constexpr float kLoseButtonsY = -50.0f;
  static constexpr float kLoseRetryY = -50.86f;
  static constexpr float kWinButtonsY = -144.0f;

  // The fill of `settingBG` when the settings panel is rolled up.
  static constexpr float kSettingClosed = 0.355f;
  // ---- Start menu ----
  GameObject* startMenu = nullptr;
  GameObject* uiSupporting = nullptr;   // companion widgets shown only with the start menu
  Text* textLevelSM = nullptr;          // "LEVEL n - HIGHSCORE: m"
  GameObject* missionStatus = nullptr;  // badge: a mission waits to be claimed
  GameObject* shopStatus = nullptr;     // badge: the coins buy some weapon
  GameObject* btnMoregames = nullptr;
  GameObject* tapToPlay = nullptr;  // the play prompt

  // ---- Settings panel ----
  Image* settingBG = nullptr;  // unrolls: fill 0.355 closed, 1 open
  RectTransform* musicPanel = nullptr;
  RectTransform* soundPanel = nullptr;
  RectTransform* languagePanel = nullptr;  // shown and hidden with the two toggles
  GameObject* buttonVibrateOn = nullptr;
  GameObject* buttonVibrateOff = nullptr;
  GameObject* buttonSoundOn = nullptr;
  GameObject* buttonSoundOff = nullptr;
  RectTransform* smoothPanel = nullptr;  // "smooth menus": still screens at 60 frames a second
  GameObject* buttonSmoothOn = nullptr;
  GameObject* buttonSmoothOff = nullptr;
  GameObject* soundManager = nullptr;  // carries the one AudioSource whose volume the sound toggle sets
  bool isShowingSetting = false;       // the panel has finished opening

  // ---- Gameplay info ----
  GameObject* infoGameplay = nullptr;
  Text* level = nullptr;
  GameObject* progressGameplay = nullptr;
  GameObject* timeBonus = nullptr;

  // ---- Continue countdown menu ----
  GameObject* countDownMenu = nullptr;
  Image* timeSlider = nullptr;
  Text* levelCDLose = nullptr;
  Text* timeText = nullptr;
  RectTransform* btnSkip = nullptr;

  // ---- Lose menu ----
  GameObject* loseMenu = nullptr;
  Transform* popupLose = nullptr;
  Text* scoreLose = nullptr;
  Text* levelLose = nullptr;
  Text* coinsReceivedLose = nullptr;
  RectTransform* btnMenu = nullptr;
  RectTransform* btnContinue = nullptr;

  // ---- Win menu ----
  GameObject* winMenu = nullptr;
  Transform* popup = nullptr;
  Text* levelWin = nullptr;
  Text* scoreWin = nullptr;
  Text* coinsReceivedWin = nullptr;
  RectTransform* buttonNextLevel = nullptr;
  RectTransform* btnToSpin = nullptr;

  // ---- Rate panel ----
  GameObject* ratePanel = nullptr;
  GameObject* rateRewardText = nullptr;
  GameObject* btnRate = nullptr;  // carries a UIAnimation

  // ---- Spin screen ----
  Transform* spinUI = nullptr;
  RectTransform* table = nullptr;       // the reward wheel (turned by Spinner)
  GameObject* buttonSpin = nullptr;     // the free spin (has a Button)
  GameObject* buttonWatchAd = nullptr;  // spin again for a video (it or a child has a Button and a pulse)
  RectTransform* buttonNext = nullptr;  // leave the screen (has a Button)

  // ---- Mascot ----
  std::array<Transform*, 8> cats{};  // one pose object per index 0..7; exactly one is shown
  bool isMover = false;              // the mascot walks to its play place; pose changes are ignored

  // ---- Countdown shared by the continue countdown, the frenzy inform and the bonus timer ----
  float time = 10.0f;      // seconds left
  bool countTime = false;  // a countdown is running

  // ---- In-play display ----
  Text* textPoint = nullptr;
  std::array<GameObject*, 3> textScore{};  // floating score texts, used in turn
  int textOrder = 0;                       // the text the next score uses
  int curTextOrder = 0;                    // the text most recently filled
  GameObject* combo = nullptr;
  Text* textCombo = nullptr;
  Image* progress = nullptr;
  GameObject* lifeContainer = nullptr;
  std::vector<GameObject*> lifes;        // at least 13 life icons
  std::vector<GameObject*> lifesShadow;  // the spent-life mark behind each icon
  GameObject* textFailed = nullptr;

  // ---- Coin counter ----
  GameObject* cash = nullptr;
  Text* coin = nullptr;

  // ---- Coin video ----
  RectTransform* coinAds = nullptr;  // pulsing label: a Text on it and an Image on a child
  Button* btnAdsCoin = nullptr;
  RectTransform* coinAdsPanel = nullptr;
  Text* textValueCoinAds = nullptr;
  GameObject* coinAdsPrefab = nullptr;  // template of one flying coin

  // ---- Timed gift ----
  RectTransform* buttonGift = nullptr;  // has a Button, enabled only while a gift is ready
  Text* textGiftTime = nullptr;
  GameObject* giftEffect = nullptr;
  float timeGift = 0.0f;  // seconds left in the running countdown
  std::array<int, 5> coinGiftReward{25, 35, 50, 75, 100};
  GameObject* giftPanel = nullptr;
  RectTransform* giftReward = nullptr;
  Image* claimGiftEffect = nullptr;
  GameObject* giftClaimEffect = nullptr;
  Text* textCoinGift = nullptr;
  RectTransform* textCoinGiftPos = nullptr;

  // ---- Level-complete inform ----
  Transform* textInform = nullptr;
  RectTransform* weponReward = nullptr;
  Image* iconWeponReward = nullptr;
  std::vector<Sprite> weponSprites;  // weapon icons by weapon number 0..49
  GameObject* flyCoin = nullptr;     // has a FlyCoinAnimation and a Text in it or a child
  std::array<int, 5> coinFrenzy{10, 20, 30, 50, 75};
  float timeInformsExist = 1.0f;  // seconds the inform stays after its reward step

  // ---- Frenzy inform and bonus timer ----
  Transform* frenzyInform = nullptr;
  Image* timeBonusSlider = nullptr;
  Text* timeBonusText = nullptr;

  // ---- Lifecycle ----
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // ---- Screen flow ----
  void ShowStartMenu();
  void HideStartMenu();
  void Setting();
  void OnSound();
  void OffSound();
  void OnVibrate();
  void OffVibrate();
  void OnSmoothMenus();
  void OffSmoothMenus();
  void ShowMoreGames();
  void ShowInfoGameplay();
  void ShowCountDownMenu();
  void ShowLoseMenu();
  void HideLoseMenu();
  void ShowWinMenu();
  void ShowRatePanel();
  void HideRatePanel();
  void ClaimRateReward();
  void ShowSpinUI();
  void DisableButtonSpin();
  void ShowButtonNext();
  void DisableWatchAdSpin();
  void ShowCat(int order);

  // ---- HUD ----
  void UpdatePoint();
  void ShowTextScore(int score);
  void AssignTextScore(int score);
  void DisableTextScore(int order);
  void ShowTextCombo(int comboNumber);
  void AssignTextCombo(int combo);
  void HideCombo();
  void UpdateProgressBar();
  void ResetProgressBar();
  void ResetLife(int amount);
  void UpdateLife(int currentLife);
  void ShowTextFailed(bool canContinue);
  void UpdateCoin(float time);
  void WatchAdToClaimCoin();

  // ---- Timed gift and level rewards ----
  void StartCountDownGift();
  void ResetCountDownGift(bool resetAll);
  void ClaimGift();
  // Closes the gift panel before its wait ends (Escape); the gift is paid all the same.
  void CloseGiftPanel();
  void ShowCompleteLevel(bool canSpin);
  void ShowFrenzyInform();

  // The gift wait after a claim at landmark n (0 for n outside 0..3).
  static float GiftWait(int landmark);
  // The weapon numbers a completed level may give (first, last), or {-1, -1} for none.
  static std::pair<int, int> WeponGiftRange(int completedLevel);
  // "mm:ss" of whole seconds, each field at least two digits.
  static std::string FormatGiftTime(float seconds);

 private:
  friend class UIManagerProbe;  // tests reach the steps that only a paid video or a routine starts

  // Screen flow (ui_manager_flow.cpp)
  // The screens that take the whole screen in turn.
  enum class ScreenId { StartMenu, InfoGameplay, CountDown, Lose, Win, Spin, Missions, Shop, DailyBonus };
  // Hides, with its own Hide operation, every screen of the table that is up, except `shown`: the
  // one place that knows which screens replace one another.
  void HideOtherScreens(ScreenId shown);
  void HideCountDownMenu();
  void HideWinMenu();
  void HideInfoGameplay();
  void HideSpinUI();
  void RaiseHighscore(int points);
  Routine OpenSetting();
  Routine CloseSetting();
  Routine CountDownToLose();

  // HUD (ui_manager_hud.cpp)
  void HideLife();
  void ShowCash();
  void StartCoinAdsMotion();
  void OnCoinAdsRewarded();
  Routine ShowScoreReceived(int score);
  Routine ShowCombo(int comboNumber);
  Routine ShowFailledInform(bool canContinue);
  Routine WaitUpdateCoin(float time);
  Routine DelayAdsToShowAgain();
  Routine ClaimCoinAds();
  Routine StartCoinAdsEffect();
  Routine PlayCoinSound(int coinAmount);

  // Timed gift and level rewards (ui_manager_gift.cpp)
  void RandomWeponReward(int level);
  void ShowCountDownTimeBonus();
  void SaveGiftTime();
  Routine CountDownGift();
  Routine ShowReward(int rewardValue);
  Routine MoveGiftToCoin();
  Routine ShowInformComplete(bool canSpin);
  Routine FrenzyCountDown();
  Routine CountDownTimeBonus();

  // Siblings on the central object (looked up when needed, may be absent in a partial scene).
  GameController* Controller() const;
  MissionManager* Missions() const;
  ShopManager* Shop() const;
  DailyBonusManager* DailyBonus() const;

  void StartTimeRoutine(Routine routine);

  RoutineHandle giftRoutine_;     // the one running gift countdown
  RoutineHandle timeRoutine_;     // the one routine driving `time`/`countTime`
  RoutineHandle settingRoutine_;  // the settings strip's running opening or closing
  bool landmarkLogged_ = false;
};
