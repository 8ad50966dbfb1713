#pragma once
// A finger on a 1080x1920 headless screen, addressed in canvas points (origin
// bottom-left, y up), each gesture followed by the frame that samples it.
#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input.h"

namespace trawl::test {

inline glm::vec2 CanvasToScreen1080(glm::vec2 c) { return {c.x, 1920 - c.y}; }

inline void PointerAt(PointerEvent::Type type, glm::vec2 canvasPoint) {
  Input::QueuePointer({type, CanvasToScreen1080(canvasPoint)});
  Engine::Get().RunFrames(1);
}
inline void PressAt(glm::vec2 c) { PointerAt(PointerEvent::Type::Press, c); }
inline void MoveTo(glm::vec2 c) { PointerAt(PointerEvent::Type::Move, c); }
inline void ReleaseAt(glm::vec2 c) { PointerAt(PointerEvent::Type::Release, c); }
// Press and release within one frame.
inline void TapAt(glm::vec2 c) {
  Input::QueuePointer({PointerEvent::Type::Press, CanvasToScreen1080(c)});
  Input::QueuePointer({PointerEvent::Type::Release, CanvasToScreen1080(c)});
  Engine::Get().RunFrames(1);
}

}  // namespace trawl::test
