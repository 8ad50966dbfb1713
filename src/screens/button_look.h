#pragma once
// Carries a button's disabled look onto the graphics that its own tint does
// not reach (the icon, the caption), so a button that cannot be pressed
// reads as such in shape and brightness, not by one colour alone.
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"

namespace trawl {

class Graphic;
class Selectable;

class ButtonLook : public Component {
 public:
  Ref<Selectable> button;            // empty: the one on this object
  std::vector<Ref<Graphic>> dimmed;  // tinted while the button is disabled
  Color disabledTint{0.7f, 0.7f, 0.7f, 0.55f};
  // Captions among the dimmed graphics: quieter, never faded. A faded price
  // on a grey button ("250", "MAX") could not be read any more.
  Color captionTint{0.92f, 0.92f, 0.92f, 1.0f};

  void FirstTick() override;
  void LateTick() override;
  bool isDimmed() const { return dimmed_; }
  static void Fields(FieldTable<ButtonLook>& t);

 private:
  void Apply(bool dim);
  std::vector<Color> base_;
  bool dimmed_ = false;
};

}  // namespace trawl
