/*
 * Places transforms in canvas space from the top down, each from its parent's finished placement,
 * so a tree walk need not climb the ancestors again for every rect. Root starts the walk and Child
 * goes one level down, so a parent must be placed before its children.
 */
#include "platform/internal/rect_placement.h"

#include "platform/space.h"

namespace trawl {

RectPlacement RectPlacement::Root(const Transform& root) {
  RectPlacement p;
  p.toCanvas = TRS(root.LocalTranslation(), root.localRotation, root.localScale);
  if (auto* rt = dynamic_cast<const RectTransform*>(&root)) {
    p.rect = rt->rect();
    p.isRect = true;
  }
  return p;
}

RectPlacement RectPlacement::Child(const Transform& t, const RectPlacement& parent) {
  RectPlacement p;
  Vec3 translation = t.localPosition;
  if (t.IsRect()) {
    // The static cast relies on IsRect() being true only for a RectTransform.
    auto* rt = static_cast<const RectTransform*>(&t);
    p.isRect = true;
    if (parent.isRect) {
      // Same maths as RectTransform::LocalTranslation / rect(), from the parent's rect.
      Rect lr = rt->LocalRect(parent.rect);
      translation = Vec3(lr.x + lr.width * rt->pivot.x, lr.y + lr.height * rt->pivot.y, t.localPosition.z);
      p.rect = Rect{-lr.width * rt->pivot.x, -lr.height * rt->pivot.y, lr.width, lr.height};
    } else {
      // Without a parent rect there are no anchors to resolve: the size is sizeDelta and
      // localPosition stays the translation.
      p.rect = rt->rect();
    }
  }
  p.toCanvas = parent.toCanvas * TRS(translation, t.localRotation, t.localScale);
  return p;
}

void RectPlacement::Corners(glm::vec2 out[4]) const {
  const Rect& r = rect;
  glm::vec4 local[4] = {{r.x, r.y, 0, 1},
                        {r.x, r.y + r.height, 0, 1},
                        {r.x + r.width, r.y + r.height, 0, 1},
                        {r.x + r.width, r.y, 0, 1}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(toCanvas * local[i]);
}

}  // namespace trawl
