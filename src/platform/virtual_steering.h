#pragma once
// Keyboard and gamepad steering, expressed as a drag of the raw pointer so the
// game needs only its touch controls: the drag starts at the screen centre when
// steering starts (that frame holds the press alone), slides to centre + axis * half the screen width (easing in
// over a short ramp), and lets go when the keys or stick come back to rest.
// A real finger or mouse press ends it at once and keeps it off until released.
// Input runs it while sampling, so windowed play and scripted runs steer alike.
#include <vector>

#include <glm/glm.hpp>

namespace trawl {

struct PointerEvent;

// What the steering reads: keys held and the first gamepad, as the backend
// (or a script) reports them.
struct SteeringSource {
  bool left = false, right = false;          // Left/A, Right/D held
  bool padLeft = false, padRight = false;    // the d-pad
  float stickX = 0;                          // the left stick, -1..1 as the device reports it
};

// Keys win over the d-pad, the d-pad over the stick. The stick has a dead
// zone, past which it ramps from zero again so steering starts gently.
float SteeringAxis(const SteeringSource& s);
inline constexpr float kStickDeadZone = 0.25f;

class VirtualSteering {
 public:
  static constexpr float kRampSeconds = 0.15f;

  // `axis` in [-1, 1] (keys are -1/0/1, a stick anything between). Returns
  // the events of the virtual drag, in order.
  std::vector<PointerEvent> Update(float axis, bool realPointerHeld, float dt, glm::vec2 screen);
  // Forgets the drag without an event (whoever calls this ended it already).
  void Reset();
  bool Active() const { return active_; }
  float Offset() const { return offset_; }
  glm::vec2 Position() const { return centre_ + glm::vec2(offset_, 0); }

 private:
  bool active_ = false;
  float offset_ = 0;
  glm::vec2 centre_{0};
};

}  // namespace trawl
