#pragma once
// Pointer routing for the canvases, run right after input is sampled. The
// topmost raycast target under the pointer takes a press (a plain image such as
// a full-screen blocker swallows it); the nearest Selectable on or above that
// target is pressed, and a release over the same Selectable clicks it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/selectable.h"

namespace trawl {

class Canvas;
class Graphic;

class UiInput : public EngineService {
 public:
  void OnPhase(Phase p) override;

  // The object of the topmost raycast target at a screen point (pixels, origin
  // top-left), or null. This is where a real finger would land.
  GameObject* Raycast(glm::vec2 screenPx);
  Graphic* RaycastGraphic(glm::vec2 screenPx);
  // The Selectable a press at the point would go to: the nearest one on or
  // above the topmost target. Null when the target has none or it is not interactable.
  Selectable* SelectableAt(glm::vec2 screenPx);
  static Selectable* NearestSelectable(GameObject* go);

  Selectable* pressed() const { return pressed_.get(); }
  bool pressedInside() const { return pressed_ && inside_; }
  Selectable* hovered() const { return hovered_.get(); }
  SelectionState StateOf(const Selectable& s) const;
  // Normal, Highlighted or Pressed from the pointer alone, for callers that
  // already know the widget is interactable.
  SelectionState PointerStateOf(const Selectable& s) const;

  // Canvases register themselves while enabled.
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  // Active root canvases, sortingOrder ascending (stable).
  // Active root canvases by sortingOrder: the screen-space ones, or with
  // `worldSpace` the ones placed in the world (which never take the pointer).
  std::vector<Canvas*> ActiveCanvases(bool worldSpace = false) const;

 private:
  void Route();

  std::vector<Ref<Canvas>> canvases_;
  Ref<Selectable> pressed_;
  Ref<Selectable> hovered_;
  bool inside_ = false;
  bool pointerSeen_ = false;  // no hover before the pointer has ever shown up
  glm::vec2 lastPosition_{0};
};

}  // namespace trawl
