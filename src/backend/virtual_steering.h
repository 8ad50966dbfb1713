#pragma once
// Keyboard and gamepad steering, expressed as a drag of the raw pointer so the
// game needs only its touch controls: the drag starts at the screen centre when
// steering starts, slides to centre + axis * half the screen width (easing in
// over a short ramp), and lets go when the keys or stick come back to rest.
// A real finger or mouse press ends it at once and keeps it off until released.
#include <vector>

#include <glm/glm.hpp>

#include "platform/input.h"

namespace trawl::backend {

class VirtualSteering {
 public:
  static constexpr float kRampSeconds = 0.15f;

  // `axis` in [-1, 1] (keys are -1/0/1, a stick anything between). Returns
  // the events to queue with Input::QueueVirtualPointer, in order.
  std::vector<PointerEvent> Update(float axis, bool realPointerHeld, float dt, glm::vec2 screen);
  // Forgets the drag without an event (Input::CancelPointer already ended it).
  void Reset();
  bool Active() const { return active_; }
  float Offset() const { return offset_; }

 private:
  bool active_ = false;
  float offset_ = 0;
  glm::vec2 centre_{0};
};

}  // namespace trawl::backend
