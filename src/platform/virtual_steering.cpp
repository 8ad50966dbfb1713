/*
 * Reduces keys, d-pad and stick to one axis value, and turns that value into the events of a
 * simulated drag. Update presses on the first deflected frame, moves on later ones, and releases
 * on rest or a real pointer.
 */
#include "platform/virtual_steering.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"

namespace trawl {

float SteeringAxis(const SteeringSource& s) {
  float axis = (s.right ? 1.0f : 0.0f) - (s.left ? 1.0f : 0.0f);
  // Opposite keys held together give 0 and still return here, so the d-pad and stick stay ignored.
  if (s.left || s.right) return axis;
  axis = (s.padRight ? 1.0f : 0.0f) - (s.padLeft ? 1.0f : 0.0f);
  if (s.padLeft || s.padRight) return axis;
  const float stick = std::isfinite(s.stickX) ? std::clamp(s.stickX, -1.0f, 1.0f) : 0.0f;
  if (std::abs(stick) < kStickDeadZone) return 0;
  // A stick at 0.625 gives 0.375 / 0.75 = 0.5, and full deflection still reaches 1.
  return std::copysign((std::abs(stick) - kStickDeadZone) / (1 - kStickDeadZone), stick);
}

std::vector<PointerEvent> VirtualSteering::Update(float axis, bool realPointerHeld, float dt, glm::vec2 screen) {
  std::vector<PointerEvent> events;
  axis = std::clamp(axis, -1.0f, 1.0f);
  if (realPointerHeld || std::abs(axis) < 1e-3f) {
    // The release must come before Reset, because Position() reads offset_.
    if (active_) events.push_back({PointerEvent::Type::Release, Position()});
    Reset();
    return events;
  }
  const float half = screen.x * 0.5f;
  if (!active_) {
    active_ = true;
    offset_ = 0;
    centre_ = screen * 0.5f;
    // The press alone first: a drag control takes the press point as its
    // origin, so moving in the same frame would shift that origin sideways.
    events.push_back({PointerEvent::Type::Press, centre_});
    return events;
  }
  const float target = axis * half;
  // With half at 500 pixels, a 0.015 s frame moves at most 50; the min and max below stop at
  // target without overshoot.
  const float step = half / kRampSeconds * std::max(dt, 0.0f);
  offset_ = offset_ < target ? std::min(target, offset_ + step) : std::max(target, offset_ - step);
  events.push_back({PointerEvent::Type::Move, Position()});
  return events;
}

void VirtualSteering::Reset() {
  active_ = false;
  offset_ = 0;
}

}  // namespace trawl
