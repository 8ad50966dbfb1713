#pragma once
// The settings dialog: the sound and vibration switches, saved the moment
// they are tapped, and the accept button that closes it.
#include <string>
#include <vector>

#include "core/ui_screen.h"

namespace trawl {

class Animator;
class Button;
class Image;
class Toggle;

struct ToggleData {
  std::string name;
  Ref<Image> backgroundOn;
  Ref<Image> handleOn;
  Ref<Toggle> toggle;
  static void Fields(FieldTable<ToggleData>& t);
};

class UISettings : public UIScreen {
 public:
  Ref<Animator> anim;
  Ref<Button> accept;
  std::vector<ToggleData> toggleData;  // 0 sound, 1 vibration

  // Wires the switches and restores them from the saved progress.
  void Init();
  void Sound(bool active);
  void Vibrate(bool active);
  void Accept();
  void DisableUI();
  Sequence Prepare() override;
  void Back() override { Accept(); }
  static void Fields(FieldTable<UISettings>& t);

 private:
  ToggleData* Entry(size_t i) { return i < toggleData.size() ? &toggleData[i] : nullptr; }
  void Fade(size_t entry, bool on);
};

}  // namespace trawl
