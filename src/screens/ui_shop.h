#pragma once
// The shop: the six skins as a group of switches, which are locked, which
// one the boat wears, and the button home. Also where a skin earned on the
// win screen is unlocked.
#include <string>
#include <vector>

#include "core/ui_screen.h"

namespace trawl {

class Animator;
class Button;
class Image;
class RichTextLabel;
class SkinButton;
class ToggleGroup;

class UIShop : public UIScreen {
 public:
  Ref<Button> backHome;
  // The order reveals once unlocked entries in; the locks now follow the
  // bought flags. Kept so shop content that names it still loads.
  std::string skinOrder = "021453";
  Ref<RichTextLabel> playerCoin;
  std::vector<std::string> skinSpr;  // unlocked, selected, locked backgrounds
  Ref<ToggleGroup> toggleGroup;
  std::vector<Ref<GameObject>> skin;
  std::vector<Ref<SkinButton>> skinButton;
  std::vector<Ref<Image>> skinImg;
  // Under the grid: how the next locked boat is earned (hidden once all are).
  Ref<RichTextLabel> hint;

  // Builds the entries and their locks once, at start-up.
  Sequence Init();
  Sequence Prepare() override { return Init(); }
  void EnableUI() override;
  void Home();
  void Back() override { Home(); }
  void ChangeSkin(bool act, int skinID);
  // Unlocks the skin the win screen's panel reveals and puts it on.
  void UnlockTreasureSkin();
  // The hint for `winLevel` wins so far with `skinUnlock` boats earned by
  // winning; empty once there is none left to earn.
  static std::string HintText(int winLevel, int skinUnlock);
  static void Fields(FieldTable<UIShop>& t);

 private:
  enum Background { UNLOCKED = 0, SELECTED = 1, LOCKED = 2 };
  void SetBackground(int entry, Background b);
  // The entry can be chosen: unlocked background, its switch live, no lock.
  void ShowUnlocked(int entry);
  void ShowLocked(int entry);
  // Switches the entry's toggle on (selecting it through ChangeSkin).
  void SwitchOn(int entry);
  SkinButton* Entry(int entry) const;
};

}  // namespace trawl
