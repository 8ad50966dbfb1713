/*
 * Plays a pretend finger: each Update compares the steering axis with the drag kept from the last
 * call and returns the press, move or release that follows.
 */
#include "backend/virtual_steering.h"

#include <algorithm>
#include <cmath>

namespace trawl::backend {

std::vector<PointerEvent> VirtualSteering::Update(float axis, bool realPointerHeld, float dt, glm::vec2 screen) {
  std::vector<PointerEvent> events;
  axis = std::clamp(axis, -1.0f, 1.0f);
  const glm::vec2 at = centre_ + glm::vec2(offset_, 0);
  if (realPointerHeld || std::abs(axis) < 1e-3f) {
    if (active_) events.push_back({PointerEvent::Type::Release, at});
    Reset();
    return events;
  }
  const float half = screen.x * 0.5f;
  if (!active_) {
    active_ = true;
    offset_ = 0;
    centre_ = screen * 0.5f;
    events.push_back({PointerEvent::Type::Press, centre_});
  }
  const float target = axis * half;
  // Limits travel per update: with half = 500 and dt = 0.015 the drag moves at most 50 pixels.
  const float step = half / kRampSeconds * std::max(dt, 0.0f);
  offset_ = offset_ < target ? std::min(target, offset_ + step) : std::max(target, offset_ - step);
  events.push_back({PointerEvent::Type::Move, centre_ + glm::vec2(offset_, 0)});
  return events;
}

void VirtualSteering::Reset() {
  active_ = false;
  offset_ = 0;
}

}  // namespace trawl::backend
