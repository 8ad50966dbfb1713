/*
 * Recolours a set of graphics while a button is not interactable and restores them once it is.
 * FirstTick records the original colours, LateTick compares the button's state with the one last
 * applied, and Apply runs only on a change. Each tint starts from the recorded colour, so repeated
 * switches do not darken a graphic further.
 */
#include "screens/button_look.h"

#include "platform/fields.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text_label.h"

namespace trawl {

void ButtonLook::FirstTick() {
  if (!button) button = GetComponent<Selectable>();
  base_.clear();
  // An empty slot still gets an entry, which keeps base_ and dimmed matched by index.
  for (auto& g : dimmed) base_.push_back(g ? g->color : Color{});
  dimmed_ = false;
  LateTick();
}

void ButtonLook::LateTick() {
  bool dim = button && !button->IsInteractable();
  if (dim != dimmed_) Apply(dim);
}

void ButtonLook::Apply(bool dim) {
  dimmed_ = dim;
  for (size_t i = 0; i < dimmed.size() && i < base_.size(); ++i) {
    Graphic* g = dimmed[i].get();
    if (!g) continue;
    Color c = base_[i];
    const Color& tint = dynamic_cast<TextLabel*>(g) ? captionTint : disabledTint;
    if (dim) c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    g->color = c;
  }
}

void ButtonLook::Fields(FieldTable<ButtonLook>& t) {
  t.Add("button", &ButtonLook::button);
  t.Add("dimmed", &ButtonLook::dimmed);
  t.Add("disabledTint", &ButtonLook::disabledTint);
  t.Add("captionTint", &ButtonLook::captionTint);
  t.Property("isDimmed", [](ButtonLook& b) { return b.isDimmed(); });
}

}  // namespace trawl
