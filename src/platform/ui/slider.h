#pragma once
// A value in a range, set by pressing or dragging along the fill area (left
// to right). The fill rect's right edge and the handle follow the value.
#include <functional>
#include <vector>

#include "platform/ui/persistent_call.h"
#include "platform/ui/selectable.h"

namespace trawl {

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;    // its parent is the fill area the pointer maps onto
  Ref<RectTransform> handleRect;
  std::vector<PersistentCall> onValueChanged;  // content calls get the value unless they carry an arg

  void AddListener(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }

  // Clamped to the range (and rounded with wholeNumbers); listeners fire only on a change.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float ClampValue(float v) const;
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  // Places fill and handle for the current value.
  void UpdateVisuals();

  void OnEnable() override;
  void LateTick() override;
  void OnPointerDown(glm::vec2 canvasPoint) override;
  void OnDrag(glm::vec2 canvasPoint) override;

  static void Fields(FieldTable<Slider>& t);

 private:
  void Set(float v, bool notify);
  void SetFromPointer(glm::vec2 canvasPoint);
  RectTransform* dragArea() const;

  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace trawl
