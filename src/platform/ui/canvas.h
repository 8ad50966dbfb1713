#pragma once
// The root of a screen-space UI. Canvas space has its origin at the bottom-left
// of the screen, y up, in canvas units: the reference resolution scaled to the
// window so that a 1080x1920 layout fits any window by matching width and
// height (logarithmically, so halving one and doubling the other cancels out).
#include <vector>

#include <glm/glm.hpp>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0: fit the width, 1: fit the height
  int sortingOrder = 0;             // higher draws later and takes the pointer first

  // Canvas units per screen pixel, inverted: screen pixels per canvas unit.
  float scaleFactor() const;
  // The screen in canvas units.
  glm::vec2 size() const;
  // Screen pixels (origin top-left, y down) to canvas space and back.
  glm::vec2 ScreenToCanvas(glm::vec2 screenPx) const;
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

  // Sizes the root rect to the canvas. Cheap; routing and drawing call it
  // every frame so a resized window is picked up without an event.
  void UpdateLayout();

  // A root canvas is one whose object is not inside another rect; only root
  // canvases route and draw (a nested Canvas is just part of its parent's tree).
  bool IsRoot() const;
  RectTransform* rectTransform() const;

  // Maps `t`'s local space into this canvas' space (t must be inside the canvas).
  glm::mat4 LocalToCanvas(const Transform* t) const;
  // Corners of `rt` in canvas space, in GetWorldCorners order.
  void GetCanvasCorners(const RectTransform* rt, glm::vec2 out[4]) const;

  // The active root canvas that takes the pointer first (highest sortingOrder).
  static Canvas* Main();
  // The root canvas `t` is drawn by, or null.
  static Canvas* Of(const Transform* t);
  // Active root canvases in drawing order (sortingOrder ascending; equal orders
  // in the order they were enabled).
  static std::vector<Canvas*> ActiveRoots();

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldTable<Canvas>& t);
};

}  // namespace trawl
