#pragma once
// The new-skin reveal inside the win screen.
#include "core/ui_screen.h"

namespace trawl {

class Button;

class UISkin : public UIScreen {
 public:
  Ref<Button> cont;
  static void Fields(FieldTable<UISkin>& t);
};

}  // namespace trawl
