#pragma once
// The base of every widget the pointer can press. It tints its target graphic
// by state (normal, hover, pressed, disabled); the pointer routing in UiInput
// decides the state and calls the virtual handlers below.
#include <glm/glm.hpp>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"
#include "platform/ui/graphic.h"

namespace trawl {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

template <>
struct EnumNames<SelectionState> {
  static constexpr const char* names[] = {"Normal", "Highlighted", "Pressed", "Disabled"};
};

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // empty: a graphic on the same object, if any
  // Multiplied into the target graphic's colour; values above 1 brighten.
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{1.1f, 1.1f, 1.1f, 1};
  Color pressedColor{0.85f, 0.85f, 0.85f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Its own flag and every enabled CanvasGroup above it allow interaction,
  // and it is active and enabled.
  bool IsInteractable() const;
  SelectionState currentState() const;
  Color TintFor(SelectionState s) const;
  Graphic* tintTarget() const;

  // Pointer routing (UiInput). Points are in the widget's canvas space.
  virtual void OnPointerDown(glm::vec2 /*canvasPoint*/) {}
  virtual void OnDrag(glm::vec2 /*canvasPoint*/) {}
  virtual void OnPointerUp() {}
  // Released over itself while interactable.
  virtual void OnClick() {}

  template <class C>
  static void BaseFields(FieldTable<C>& t) {
    t.Add("interactable", &Selectable::interactable);
    t.Add("targetGraphic", &Selectable::targetGraphic);
    t.Add("normalColor", &Selectable::normalColor);
    t.Add("highlightedColor", &Selectable::highlightedColor);
    t.Add("pressedColor", &Selectable::pressedColor);
    t.Add("disabledColor", &Selectable::disabledColor);
    t.Property("state", [](C& s) { return s.currentState(); });
  }
  static void Fields(FieldTable<Selectable>& t);

 protected:
  Selectable() = default;
};

}  // namespace trawl
