#pragma once
// The single pointer and the keys, as the game reads them. A backend (or the
// automation driver) queues raw events; the engine samples them once per frame
// (step 2 of the frame), so "pressed this frame" means "since the last sample".
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace trawl {

enum class Key { Unknown, Back, Q, Space, Enter, Left, Right, A, D, Up, Down, W, S, F11 };
const char* KeyName(Key k);
Key KeyFromName(const std::string& name);  // "Escape"/"Back", "Q", ... ; Unknown when not known

struct PointerEvent {
  enum class Type { Press, Move, Release } type;
  glm::vec2 position;  // screen pixels, origin top-left, y down
};

class Input {
 public:
  // Queued by the backend / driver between frames.
  static void QueuePointer(PointerEvent e);
  static void QueueKey(Key k);
  // Releases a held pointer at its last position (window lost focus).
  static void CancelPointer();

  // Sampled state, stable for the whole frame.
  static bool GetPointerDown() { return s.down; }   // pressed during this frame
  static bool GetPointerUp() { return s.up; }       // released during this frame
  static bool GetPointer() { return s.held; }       // held now
  static glm::vec2 PointerPosition() { return s.position; }
  static bool GetKeyDown(Key k);

  // The virtual drag used by keyboard / gamepad steering feeds this raw pointer
  // only; UI routing reads the "ui" pointer below, which ignores it.
  static bool UiPointerDown() { return s.uiDown; }
  static bool UiPointerUp() { return s.uiUp; }
  static glm::vec2 UiPointerPosition() { return s.uiPosition; }
  static void QueueVirtualPointer(PointerEvent e);  // raw pointer only, never UI

  static void Sample();  // engine, frame step 2
  static void Reset();

 private:
  struct State {
    bool down = false, up = false, held = false;
    glm::vec2 position{0};
    bool uiDown = false, uiUp = false, uiHeld = false;
    glm::vec2 uiPosition{0};
    std::vector<Key> keys;
  };
  struct Queued { PointerEvent e; bool virtualOnly; };
  static State s;
  static std::vector<Queued> pointerQueue;
  static std::vector<Key> keyQueue;
};

}  // namespace trawl
