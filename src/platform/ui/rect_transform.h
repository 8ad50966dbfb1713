#pragma once
// A transform for UI objects: a rectangle placed relative to its parent's
// rectangle by anchors and pivot. Canvas pixels, y up (as the layout maths
// is usually written); the renderer flips to y down when it draws.
#include "platform/field_table.h"
#include "platform/transform.h"

namespace trawl {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
};

class RectTransform : public Transform {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  RectTransform() { placedByRect_ = true; }

  bool IsRect() const override { return true; }
  // The pivot's place in the parent rect's space (plus localPosition.z).
  Vec3 LocalTranslation() const override;
  void SetLocalTranslation(Vec3 p) override;

  // The rectangle in the parent's local space (parent rect's pivot at origin).
  Rect LocalRect(const Rect& parentRect) const;
  // The rectangle in this transform's own space (pivot at the origin).
  Rect rect() const;
  // Size of the parent's rect (the canvas for the canvas root).
  Rect ParentRect() const;

  // Corners in world space (after parent scales and rotations), which is canvas
  // space for a canvas at the scene root: lower-left, upper-left, upper-right,
  // lower-right (clockwise, y up). Canvas::GetCanvasCorners works for any canvas.
  void GetWorldCorners(glm::vec2 out[4]) const;

  // Resizes along one axis to `size`, keeping the anchors (sizeDelta absorbs it).
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  static void Fields(FieldTable<RectTransform>& t);
};

}  // namespace trawl
