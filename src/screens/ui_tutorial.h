#pragma once
// The tutorial overlay: one tap anywhere on it starts the first game.
#include "core/ui_screen.h"

namespace trawl {

class Button;

class UITutorial : public UIScreen {
 public:
  Ref<Button> closeTutor;
  void FirstTick() override;
  void CloseTutorial();
  static void Fields(FieldTable<UITutorial>& t);
};

}  // namespace trawl
