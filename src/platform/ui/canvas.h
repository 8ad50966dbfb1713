#pragma once
// The root of a UI. A screen-space canvas covers the window: canvas space has
// its origin at the bottom-left of the screen, y up, in canvas units: the
// reference resolution scaled to the window so that a 1080x1920 layout fits
// any window by matching width and height (logarithmically, so halving one and
// doubling the other cancels out).
//
// A world-space canvas is a flat UI placed in the scene instead (a health bar
// over the boat): its rect keeps the size content gives it, in canvas units,
// and its transform puts it in the world, so the scale says how big a canvas
// unit is (0.01: a 200-unit bar is 2 world units wide). It is drawn in the 3D
// pass, hidden by what stands in front of it, by the cameras that see its
// `layer`; with `billboard` it turns to face each camera. It takes no pointer.
#include <vector>

#include <glm/glm.hpp>

#include "platform/field_table.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr const char* names[] = {"ScreenSpace", "WorldSpace"};
};

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  bool billboard = false;           // world space: face the camera
  int layer = 0;                    // world space: which cameras draw it (their culling mask), 0..31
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

  bool worldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }

  // Sizes the root rect of a screen-space canvas to the screen (world-space
  // rects keep their size). Cheap; routing and drawing call it every frame so
  // a resized window is picked up without an event.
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
  // Active screen-space root canvases in drawing order (sortingOrder
  // ascending; equal orders in the order they were enabled).
  static std::vector<Canvas*> ActiveRoots();
  // Active world-space root canvases, in the order they were enabled.
  static std::vector<Canvas*> ActiveWorldRoots();

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldTable<Canvas>& t);
};

}  // namespace trawl
