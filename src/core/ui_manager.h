#pragma once
// Starts the game (the boot sequence) and owns the screen state machine.
#include "core/const.h"
#include "core/singleton_component.h"
#include "platform/sequence.h"

namespace trawl {

class UILoading;
class UIMenu;
class UIGameplay;
class UILeave;
class UIWin;
class UILose;
class UITransition;
class UISettings;
class UIShop;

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
  Ref<trawl::UILoading> uiLoading;
  Ref<trawl::UIMenu> uiMenu;
  Ref<trawl::UIGameplay> uiGameplay;
  Ref<trawl::UILeave> uiLeave;
  Ref<trawl::UIWin> uiWin;
  Ref<trawl::UILose> uiLose;
  Ref<trawl::UITransition> uiTransition;
  Ref<trawl::UISettings> uiSettings;
  Ref<trawl::UIShop> uiShop;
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

  static void Fields(FieldTable<UIManager>& t);

 private:
  Sequence LoadScreen(const char* name, Ref<GameObject>* slot, bool active);
};

}  // namespace trawl
