/*
 * Lays out a rectangle from its anchors, pivot, offset and size against the parent's rectangle.
 * LocalRect does the maths in the parent's space; rect() shifts the result to this pivot, and
 * LocalTranslation gives the pivot's place in the parent. Nothing is cached, so each query
 * recurses up to the topmost rect, whose size is its sizeDelta.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine.h"
#include "platform/fields.h"

namespace trawl {

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  // The canvas root: its size is the canvas (screen in canvas units), set on
  // the root's sizeDelta by the canvas each frame.
  return Rect{-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::LocalRect(const Rect& pr) const {
  // Anchor box in the parent's space, then grow by sizeDelta around the pivot.
  float minX = pr.x + pr.width * anchorMin.x, maxX = pr.x + pr.width * anchorMax.x;
  float minY = pr.y + pr.height * anchorMin.y, maxY = pr.y + pr.height * anchorMax.y;
  // sizeDelta is added to the anchor box: in a parent 200 wide, anchors 0 to 1 with a delta of -20
  // give 180. When both anchors coincide the box is empty and sizeDelta is the whole size.
  float w = (maxX - minX) + sizeDelta.x, h = (maxY - minY) + sizeDelta.y;
  float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
  float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
  return Rect{pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

Rect RectTransform::rect() const {
  auto* p = dynamic_cast<const RectTransform*>(parent());
  if (!p) return Rect{-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
  Rect lr = LocalRect(p->rect());
  // Relative to our own pivot.
  float px = lr.x + lr.width * pivot.x, py = lr.y + lr.height * pivot.y;
  // The position cancels out, leaving x at -width * pivot.x: 180 wide with pivot 0.5 starts at
  // -90.
  return Rect{lr.x - px, lr.y - py, lr.width, lr.height};
}

Vec3 RectTransform::LocalTranslation() const {
  auto* p = dynamic_cast<const RectTransform*>(parent());
  if (!p) return localPosition;  // the canvas root is placed by its canvas
  Rect lr = LocalRect(p->rect());
  return Vec3(lr.x + lr.width * pivot.x, lr.y + lr.height * pivot.y, localPosition.z);
}

void RectTransform::SetLocalTranslation(Vec3 target) {
  if (!dynamic_cast<const RectTransform*>(parent())) {
    localPosition = target;
    return;
  }
  Vec3 now = LocalTranslation();
  // The pivot moves one for one with anchoredPosition, so adding the difference is enough: going
  // from x 30 to 50 adds 20, whatever the anchors.
  anchoredPosition += glm::vec2(target.x - now.x, target.y - now.y);
  localPosition.z = target.z;
}

void RectTransform::GetWorldCorners(glm::vec2 out[4]) const {
  Rect r = rect();
  glm::vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
  glm::mat4 m = localToWorld();
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec4(local[i], 1));
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  Rect pr = ParentRect();
  // Inverts the width formula in LocalRect: for size 150 in a parent 200 wide with anchors 0 to 1,
  // the delta is -50.
  if (horizontal) sizeDelta.x = size - pr.width * (anchorMax.x - anchorMin.x);
  else sizeDelta.y = size - pr.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::Fields(FieldTable<RectTransform>& t) {
  TransformFields(t);
  t.Add("anchorMin", &RectTransform::anchorMin);
  t.Add("anchorMax", &RectTransform::anchorMax);
  t.Add("pivot", &RectTransform::pivot);
  t.Add("anchoredPosition", &RectTransform::anchoredPosition);
  t.Add("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace trawl
