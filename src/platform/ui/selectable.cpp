/*
 * Works out a widget's state and the colour that goes with it. Interactability is settled first,
 * and only then is the UiInput service asked about the pointer. Nothing is cached, so each call
 * reflects the current flags and pointer.
 */
#include "platform/ui/selectable.h"

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/internal/ui_input.h"
#include "platform/ui/canvas_group.h"

namespace trawl {

void Selectable::Fields(FieldTable<Selectable>& t) { BaseFields(t); }

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(transform());
}

SelectionState Selectable::currentState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // With no engine or no UiInput service, an interactable widget reads as Normal.
  auto* ui = Engine::Exists() ? Engine::Get().FindService<UiInput>() : nullptr;
  return ui ? ui->StateOf(*this) : SelectionState::Normal;
}

Color Selectable::TintFor(SelectionState s) const {
  switch (s) {
    case SelectionState::Highlighted: return highlightedColor;
    case SelectionState::Pressed: return pressedColor;
    case SelectionState::Disabled: return disabledColor;
    case SelectionState::Normal: break;
  }
  return normalColor;
}

Graphic* Selectable::tintTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  // May be null when the object carries no graphic; callers must check.
  return GetComponent<Graphic>();
}

}  // namespace trawl
