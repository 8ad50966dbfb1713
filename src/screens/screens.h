/*
 * Declares the screen controllers as components that hold references to their widgets and offer
 * methods for taps and state entry. Each type's static Fields receives a FieldTable that ties
 * members to names, so renaming a member means checking its table entry too. Methods returning
 * Sequence do work spread over time; in the loading screen, a plain method hands the
 * underscore-named one to StartSequence. The HUD's text helpers are static and build their result
 * from arguments alone, without a screen instance.
 */
#pragma once
// The screen controllers. Each screen's template carries its controller on
// the root object; the state switch calls EnableUI when its state is entered.
#include <string>
#include <vector>

#include "core/const.h"
#include "platform/anim/animator.h"
#include "platform/sequence.h"
#include "platform/ui/widgets.h"

namespace trawl {

class UILoading : public Component {
 public:
  Ref<Animator> anim;
  Ref<RichTextLabel> loading;
  Ref<Slider> loadingBar;
  // Running sum of the increments given to AddLoadingBar. The bar is sent one increment further,
  // so the two values differ.
  float currValue = 0;
  // Chooses a percentage instead of cycling dots. LoadingText reads it once as it starts, so a
  // later change does not affect a running loop.
  bool isPercent = false;

  void FirstTick() override;
  void AddLoadingBar(float value);
  void FadeAnimation();
  Sequence LoadingText();
  Sequence _FadeAnimation();
  static void Fields(FieldTable<UILoading>& t);
};

class UITransition : public Component {
 public:
  Ref<Image> background;
  Ref<Image> logo;

  // The matching _StartTransition takes these two arguments in the opposite order. Since bool and
  // float convert to each other implicitly, a swapped call still compiles.
  void StartTransition(bool retry, float delay);
  void StartTransition(UISTATE state);
  void StartTransitionTreasure(UISTATE state);
  void StartTransitionPlay();
  Sequence _StartTransition(float delay, bool retry);
  Sequence _StartTransition(UISTATE state);
  Sequence _StartTransitionTreasure(UISTATE state);
  Sequence _StartTransitionPlay();
  static void Fields(FieldTable<UITransition>& t);

 private:
  void Cover();
  void Uncover();
};

class UIMenu : public Component {
 public:
  Ref<Animator> anim;
  Ref<RichTextLabel> money;
  Ref<RichTextLabel> level;
  Ref<Button> settings;
  Ref<Button> play;
  Ref<Button> shop;
  Ref<Button> upIncome;
  Ref<Button> upRange;
  Ref<RichTextLabel> lvlIncome;
  Ref<RichTextLabel> lvlRange;
  Ref<RichTextLabel> priceIncome;
  Ref<RichTextLabel> priceRange;

  void FirstTick() override;
  void EnableUI();
  void Play();
  void Setting();
  void Shop();
  static void Fields(FieldTable<UIMenu>& t);
};

class UIGameplay : public Component {
 public:
  Ref<Button> home;
  Ref<Button> closeTutor;
  Ref<RichTextLabel> level;
  Ref<RichTextLabel> fishCount;
  Ref<Image> fill;
  Ref<RichTextLabel> fillText;

  void FirstTick() override;
  void Tick() override;
  void EnableUI();
  // Takes the whole catch so far, not the number just added: the label is rebuilt from it and it
  // is compared with the capacity.
  void UpgradeFishCount(int fish);
  void CloseTutorial();
  void Home();
  // Fish the net holds in this game.
  static int Capacity();
  // The flag changes only the printed capacity, to 5; whether the count turns gold depends on the
  // capacity argument.
  static std::string FishCountText(int fish, int capacity, bool traderFail);
  static std::string ProgressText(float boatZ, float finishZ);
  static void Fields(FieldTable<UIGameplay>& t);
};

class UITutorial : public Component {
 public:
  Ref<Button> closeTutor;
  void FirstTick() override;
  void CloseTutorial();
  static void Fields(FieldTable<UITutorial>& t);
};

class UICTA : public Component {
 public:
  Ref<Button> play;
  void FirstTick() override;
  void Play();
  static void Fields(FieldTable<UICTA>& t);
};

struct ToggleData {
  std::string name;
  Ref<Image> backgroundOn;
  Ref<Image> handleOn;
  Ref<Toggle> toggle;
  static void Fields(FieldTable<ToggleData>& t);
};

class UISettings : public Component {
 public:
  Ref<Animator> anim;
  Ref<Button> accept;
  std::vector<ToggleData> toggleData;

  void Init();
  void Accept();
  static void Fields(FieldTable<UISettings>& t);
};

class UILeave : public Component {
 public:
  Ref<Animator> anim;
  Ref<Button> cancel;
  Ref<Button> confirm;

  void FirstTick() override;
  void Cancel();
  void Confirm();
  static void Fields(FieldTable<UILeave>& t);
};

class UIWin : public Component {
 public:
  Ref<RichTextLabel> playerCoin;
  Ref<RichTextLabel> reward;
  Ref<RichTextLabel> level;
  Ref<Button> cont;
  Ref<Image> skinIcon;
  std::vector<std::string> skinSpr;
  Ref<GameObject> getSkin;
  Ref<Image> fill;
  Ref<RichTextLabel> fillText;
  int temp = 0;
  int tempTotalCoin = 0;
  std::vector<Ref<RectTransform>> getCoin;
  Ref<GameObject> coinObj;

  void EnableUI();
  void Continue();
  static void Fields(FieldTable<UIWin>& t);
};

class UILose : public Component {
 public:
  Ref<RichTextLabel> reward;
  Ref<RichTextLabel> playerCoin;
  Ref<RichTextLabel> level;
  Ref<Image> fill;
  Ref<RichTextLabel> fillText;
  Ref<Image> skinIcon;
  std::vector<std::string> skinSpr;
  Ref<Button> retry;
  // A sixth of the reward, rounded down: what each of the first five coins adds when it lands.
  int temp = 0;
  // The balance after the payout, fixed before the first coin lands and written by the sixth.
  int tempTotalCoin = 0;
  std::vector<Ref<RectTransform>> getCoin;
  Ref<GameObject> coinObj;

  void EnableUI();
  void Retry();
  void Continue();
  static void Fields(FieldTable<UILose>& t);
};

class SkinButton : public Component {
 public:
  int index = 0;
  Ref<Image> icon;
  Ref<Image> lockIcon;
  Ref<Toggle> toggle;
  static void Fields(FieldTable<SkinButton>& t);
};

class UISkin : public Component {
 public:
  Ref<Button> cont;
  static void Fields(FieldTable<UISkin>& t);
};

class UIShop : public Component {
 public:
  Ref<Button> backHome;
  // Holds each digit from 0 to 5 once. The entries are characters, so using one as an index means
  // subtracting '0' first.
  std::string skinOrder = "021453";
  Ref<RichTextLabel> playerCoin;
  std::vector<std::string> skinSpr;
  Ref<ToggleGroup> toggleGroup;
  std::vector<Ref<GameObject>> skin;
  std::vector<Ref<SkinButton>> skinButton;
  std::vector<Ref<Image>> skinImg;

  Sequence Init();
  void EnableUI();
  void Home();
  static void Fields(FieldTable<UIShop>& t);
};

// Text helpers shared by the screens.
std::string CoinText(int amount);  // the amount followed by the coin sprite

void RegisterScreenComponents();

}  // namespace trawl
