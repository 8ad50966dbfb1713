#pragma once
// A small toast under the top bar that tells the player their
// progress could not be saved. It never blocks a press, shows once per
// failure streak, and fades away on its own in real time (a paused or
// slowed game does not keep it up).
#include <string>

#include "platform/component.h"
#include "platform/sequence.h"

namespace trawl {

class CanvasGroup;
class TextLabel;

class UISaveNotice : public Component {
 public:
  Ref<CanvasGroup> group;
  Ref<TextLabel> label;
  float showSeconds = 4.0f;

  static std::string NoticeText(const std::string& reason) { return "Progress could not be saved: " + reason; }

  void FirstTick() override;
  void Tick() override;
  void Show(const std::string& reason);
  bool Showing() const { return showing_; }
  static void Fields(FieldTable<UISaveNotice>& t);

 private:
  Sequence Run();
  SequenceHandle run_;
  bool showing_ = false;
};

}  // namespace trawl
