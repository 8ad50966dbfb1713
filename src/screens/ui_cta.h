#pragma once
// The call-to-action screen shown after a transition instead of the menu.
#include "core/ui_screen.h"

namespace trawl {

class Button;

class UICTA : public UIScreen {
 public:
  Ref<Button> play;
  void FirstTick() override;
  void Play();
  static void Fields(FieldTable<UICTA>& t);
};

}  // namespace trawl
