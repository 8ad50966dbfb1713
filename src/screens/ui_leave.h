#pragma once
// The leave dialog: cancel goes back to the menu, confirm quits the game.
#include "core/ui_screen.h"

namespace trawl {

class Animator;
class Button;

class UILeave : public UIScreen {
 public:
  Ref<Animator> anim;
  Ref<Button> cancel;
  Ref<Button> confirm;

  void FirstTick() override;
  void OnEnable() override;
  void AnimationDone();
  void Cancel();
  void Confirm();
  void Back() override { Cancel(); }
  static void Fields(FieldTable<UILeave>& t);
};

}  // namespace trawl
