#pragma once
// Where a transform of a canvas tree sits in canvas space, worked out top-down
// in one pass. Asking each RectTransform on its own redoes every ancestor's
// rect and matrix, which adds up when the whole tree is walked each frame.
#include <glm/glm.hpp>

#include "platform/transform.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

struct RectPlacement {
  glm::mat4 toCanvas{1.0f};  // this transform's local space to canvas space
  Rect rect;                 // in local space (pivot at the origin); valid when isRect
  bool isRect = false;

  // The canvas root.
  static RectPlacement Root(const Transform& root);
  // A child, given its parent's placement.
  static RectPlacement Child(const Transform& t, const RectPlacement& parent);

  // lower-left, upper-left, upper-right, lower-right, as GetWorldCorners.
  void Corners(glm::vec2 out[4]) const;
};

}  // namespace trawl
