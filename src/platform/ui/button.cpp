#include "platform/ui/button.h"

#include "platform/fields.h"

namespace trawl {

void Button::Press() {
  InvokeAll(onClick, *this, "onClick");
  // A listener may add or clear listeners (a screen closing itself, say);
  // this click goes to the ones there were when it happened.
  auto snapshot = listeners_;
  for (auto& fn : snapshot)
    if (fn) fn();
}

void Button::OnClick() {
  if (IsInteractable()) Press();
}

void Button::Fields(FieldTable<Button>& t) {
  BaseFields(t);
  t.Add("onClick", &Button::onClick);
  t.Message("Press", &Button::Press);
}

}  // namespace trawl
