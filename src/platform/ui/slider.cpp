/*
 * Holds a number in a range and converts between it, a 0..1 fraction and a pointer position. A
 * press or drag becomes a fraction of the drag area, then a value, and passes through Set, which
 * clamps, redraws and notifies. The visuals depend only on the current fields, so they can be
 * refreshed at any time.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace trawl {

float Slider::ClampValue(float v) const {
  // std::clamp needs ordered bounds, and content may give a minValue above maxValue.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero below.
  if (minValue == maxValue) return 0;
  // A reversed range works too: from 10 to 0, value 7.5 gives (7.5 - 10) / (0 - 10) = 0.25.
  return std::clamp((ClampValue(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;  // keeps a broken computation from poisoning the value
  v = ClampValue(v);
  // Redraws even without a change, since the bounds or rects may differ from the last time;
  // listeners stay quiet.
  if (v == value) {
    UpdateVisuals();
    return;
  }
  value = v;
  UpdateVisuals();
  if (!notify) return;
  InvokeAll(onValueChanged, *this, "onValueChanged", MessageArg(v));
  // Iterates over a copy, so a listener may add or clear listeners without breaking the loop.
  auto snapshot = listeners_;
  for (auto& fn : snapshot)
    if (fn) fn(v);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* f = fillRect.get()) {
    auto* img = f->gameObject()->GetComponent<Image>();
    // A filled image keeps its rect and shows n through fillAmount; any other fill is stretched by
    // its anchors to n of the parent's width.
    if (img && img->fillMethod != FillMethod::None) {
      img->fillAmount = n;
    } else {
      f->anchorMin.x = 0;
      f->anchorMax.x = n;
    }
  }
  if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}

// Content and code may write `value` straight into the field; the visuals
// catch up here rather than at every write.
void Slider::OnEnable() { UpdateVisuals(); }
void Slider::LateTick() { UpdateVisuals(); }

RectTransform* Slider::dragArea() const {
  // Uses the parent rather than the rect itself, because the fill and handle move with the value
  // and would shift the scale under the pointer. Without a usable parent the slider's own rect
  // serves.
  for (RectTransform* r : {fillRect.get(), handleRect.get()})
    if (r)
      if (auto* p = dynamic_cast<RectTransform*>(r->parent())) return p;
  return dynamic_cast<RectTransform*>(transform());
}

void Slider::SetFromPointer(glm::vec2 canvasPoint) {
  RectTransform* area = dragArea();
  Canvas* canvas = Canvas::Of(transform());
  if (!area || !canvas) return;
  glm::vec4 local = glm::inverse(canvas->LocalToCanvas(area)) * glm::vec4(canvasPoint, 0, 1);
  Rect r = area->rect();
  if (!(r.width > 0)) return;
  // A rect with x -100 and width 200 turns local x 50 into 150 / 200 = 0.75. Clamping lets a drag
  // beyond either end hold the slider at that end.
  SetNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(glm::vec2 p) {
  if (IsInteractable()) SetFromPointer(p);
}

void Slider::OnDrag(glm::vec2 p) {
  if (IsInteractable()) SetFromPointer(p);
}

void Slider::Fields(FieldTable<Slider>& t) {
  BaseFields(t);
  t.Add("minValue", &Slider::minValue);
  t.Add("maxValue", &Slider::maxValue);
  t.Add("value", &Slider::value);
  t.Add("wholeNumbers", &Slider::wholeNumbers);
  t.Add("fillRect", &Slider::fillRect);
  t.Add("handleRect", &Slider::handleRect);
  t.Add("onValueChanged", &Slider::onValueChanged);
  t.Property("normalizedValue", [](Slider& s) { return s.normalizedValue(); },
             [](Slider& s, float n) { s.SetNormalizedValue(n); });
  t.Message("SetValue", &Slider::SetValue);
}

}  // namespace trawl
