#pragma once
// Starts the game (the boot sequence) and owns the screen state machine.
#include <string>
#include <vector>

#include "core/const.h"
#include "core/singleton_component.h"
#include "platform/sequence.h"

namespace trawl {

class LoadingScreen;
class TransitionScreen;
class UIScreen;

class UIManager : public SingletonComponent<UIManager> {
 public:
  Ref<Transform> canvas;
  Ref<GameObject> loadingScreen;
  Ref<GameObject> mainMenu;
  Ref<GameObject> gameplay;
  Ref<GameObject> leave;
  Ref<GameObject> win;
  Ref<GameObject> lose;
  Ref<GameObject> shop;
  Ref<GameObject> settings;
  Ref<GameObject> raycast;
  Ref<GameObject> transition;
  Ref<GameObject> tutorial;
  Ref<GameObject> cta;
  // Each screen's controller, found on its root once the boot has loaded it.
  Ref<LoadingScreen> uiLoading;
  Ref<UIScreen> uiMenu;
  Ref<UIScreen> uiGameplay;
  Ref<UIScreen> uiLeave;
  Ref<UIScreen> uiWin;
  Ref<UIScreen> uiLose;
  Ref<TransitionScreen> uiTransition;
  Ref<UIScreen> uiSettings;
  Ref<UIScreen> uiShop;
  UISTATE currState = UISTATE::MENU;

  // Set once the first switch to MENU has run; the back key waits for it.
  bool menuReached = false;
  // Set when the boot stopped on missing content.
  std::string bootError;

  void FirstTick() override;
  void Tick() override;
  void Init();
  void UIState(UISTATE state, float duration);
  void StartTransition(float delay, bool loadStage);
  void StartTransitionPlay();
  void RaycastTarget(bool act);

  Sequence Boot();
  void SwitchState(UISTATE state);
  Sequence SwitchStateAfter(UISTATE state, float seconds);

  static void Fields(FieldTable<UIManager>& t);
  // The screen templates the boot loads (under Const::UI_PATH), in order.
  static const std::vector<std::string>& ScreenNames();

 private:
  void StartBoot();
  Sequence LoadScreen(const char* name, Ref<GameObject>* slot, bool active);

  SequenceHandle boot_;
  bool bootDone_ = false;
};

}  // namespace trawl
