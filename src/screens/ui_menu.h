#pragma once
// The main menu: money, level, play, settings, shop and the two upgrades.
#include <string>

#include "core/progress_ledger.h"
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
  // Say in words how many coins an upgrade still needs, so a greyed card is
  // never the only sign. Hidden when affordable or at the top level.
  Ref<RichTextLabel> needIncome;
  Ref<RichTextLabel> needRange;

  static constexpr int MAX_LEVEL = ProgressLedger::UPGRADE_MAX;
  // Coins for the next level of an upgrade now at `level`.
  static int Price(int level) { return ProgressLedger::UpgradePrice(level); }
  static bool CanBuy(int level, int money) { return level < MAX_LEVEL && money >= Price(level); }
  static std::string LevelText(const char* name, int level);
  static std::string PriceText(int level);
  // "" when nothing is missing.
  static std::string NeedText(int level, int money);

  void FirstTick() override;
  void EnableUI() override;
  // Back from the menu asks whether to leave the game.
  void Back() override;
  void Play();
  void Setting();
  void Shop();
  void UpgradeIncome();
  void UpgradeRange();
  static void Fields(FieldTable<UIMenu>& t);
};

}  // namespace trawl
