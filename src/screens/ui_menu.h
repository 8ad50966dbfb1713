#pragma once
// The main menu: money, level, play, settings, shop and the two upgrades.
#include "core/ui_screen.h"

namespace trawl {

class Animator;
class Button;
class RichTextLabel;

class UIMenu : public UIScreen {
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
  void EnableUI() override;
  // Back from the menu asks whether to leave the game.
  void Back() override;
  void Play();
  void Setting();
  void Shop();
  static void Fields(FieldTable<UIMenu>& t);
};

}  // namespace trawl
