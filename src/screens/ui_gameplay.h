#pragma once
// The HUD: level, catch counter, course progress, the home button and the
// tutorial's release button.
#include <string>

#include "core/ui_screen.h"

namespace trawl {

class Button;
class Image;
class RichTextLabel;

class UIGameplay : public UIScreen {
 public:
  Ref<Button> home;
  Ref<Button> closeTutor;
  Ref<RichTextLabel> level;
  Ref<RichTextLabel> fishCount;
  Ref<Image> fill;
  Ref<RichTextLabel> fillText;

  void FirstTick() override;
  void Tick() override;
  void EnableUI() override;
  void UpgradeFishCount(int fish);
  // The counter shows `fish` of a net holding `capacity` (the stage telling it its catch).
  void ShowCatch(int fish, int capacity, bool traderFail);
  void CloseTutorial();
  void Home();
  // Fish the net holds in this game.
  static int Capacity();
  static std::string FishCountText(int fish, int capacity, bool traderFail);
  static std::string ProgressText(float boatZ, float finishZ);
  static void Fields(FieldTable<UIGameplay>& t);

 private:
  // While the tutorial is pending the release button shows instead of home.
  void ShowTutorialRelease(bool pending);
};

}  // namespace trawl
