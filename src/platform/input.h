#pragma once
// The single pointer and the keys, as the game reads them. A backend (or the
// automation driver) queues raw events and reports the gamepad; the engine
// samples them once per frame (step 2 of the frame), so "pressed this frame"
// means "since the last sample".
//
// Keyboard and gamepad steering happen here too, while sampling: Left/Right,
// A/D, the d-pad and the left stick drive a virtual drag of the raw pointer
// (see virtual_steering.h), so every source of input steers the same way.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/virtual_steering.h"

namespace trawl {

enum class Key { Unknown, Back, Q, Space, Enter, Left, Right, A, D, Up, Down, W, S, F11 };
const char* KeyName(Key k);
Key KeyFromName(const std::string& name);  // "Escape"/"Back", "Q", ... ; Unknown when not known

struct PointerEvent {
  enum class Type { Press, Move, Release } type;
  glm::vec2 position;  // screen pixels, origin top-left, y down
};

// One raw input call, as a backend or the driver made it: what a recording
// keeps, so that playing the calls back in order reproduces the run.
struct InputEvent {
  enum class Kind { Pointer, KeyDown, KeyUp, KeyTap, AllKeysUp, Gamepad } kind = Kind::Pointer;
  PointerEvent pointer{PointerEvent::Type::Press, glm::vec2(0)};  // Pointer
  Key key = Key::Unknown;                                         // KeyDown, KeyUp, KeyTap
  bool padLeft = false, padRight = false;                         // Gamepad
  float stickX = 0;                                               // Gamepad
};

// Everything one sample took in: the frame's real time step (as the engine
// passed it, before any scaling), the screen size and the raw calls since the
// previous sample, in the order they were made.
struct InputFrame {
  double dt = 0;
  glm::ivec2 screen{0};
  std::vector<InputEvent> events;
};

class Input {
 public:
  // Queued by the backend / driver between frames.
  static void QueuePointer(PointerEvent e);
  // A key went down / came up. Auto-repeats are not new presses: leave them out.
  static void QueueKeyDown(Key k);
  static void QueueKeyUp(Key k);
  // A press held for exactly one sampled frame (down now, up at the next sample).
  static void QueueKey(Key k);
  // The first gamepad's d-pad and left stick (x as reported, -1..1); a level,
  // not an event: it holds until reported again.
  static void SetGamepad(bool padLeft, bool padRight, float stickX);
  // Releases a held pointer at its last position (window lost focus).
  static void CancelPointer();
  // Everything lets go: the pointer, every held key, the gamepad (focus lost).
  static void ReleaseAll();

  // Sampled state, stable for the whole frame.
  static bool GetPointerDown() { return s.down; }   // pressed during this frame
  static bool GetPointerUp() { return s.up; }       // released during this frame
  static bool GetPointer() { return s.held; }       // held now
  static glm::vec2 PointerPosition() { return s.position; }
  static bool GetKeyDown(Key k);                    // went down during this frame
  static bool GetKey(Key k);                        // held now

  // The virtual drag of keyboard / gamepad steering feeds this raw pointer
  // only; UI routing reads the "ui" pointer below, which ignores it.
  static bool UiPointerDown() { return s.uiDown; }
  static bool UiPointerUp() { return s.uiUp; }
  static glm::vec2 UiPointerPosition() { return s.uiPosition; }
  static bool Steering() { return steering.Active(); }

  // Engine, frame step 2: `dt` (real seconds since the last sample) ramps the
  // steering drag; `screen` (pixels) sets where it starts and how far it goes.
  static void Sample(double dt = 0, glm::vec2 screen = glm::vec2(0));
  // Nothing held or queued, no recorder, live input open: each engine does it
  // as it starts and as it ends, so no run sees another's input.
  static void Reset();

  // Recording: each sample hands its InputFrame to `sink` (unset: nothing is
  // kept). The gamepad counts as an event only when its level changes.
  static void SetRecorder(std::function<void(const InputFrame&)> sink);
  // Playing back: while closed, calls from live sources (the window, the
  // driver) are dropped, so only Play's recorded calls reach the game.
  static void SetLiveInputClosed(bool closed);
  // Makes the calls of a recorded frame again, in their order.
  static void Play(const InputFrame& frame);

 private:
  struct State {
    bool down = false, up = false, held = false;
    glm::vec2 position{0};
    bool uiDown = false, uiUp = false, uiHeld = false;
    glm::vec2 uiPosition{0};
    std::vector<Key> pressed;  // this frame
    std::vector<Key> heldKeys;
  };
  struct KeyEvent {
    Key key;
    bool down;
    bool tap;  // held for one sampled frame only
  };
  static void Note(const InputEvent& e);  // keeps the call for the recorder
  static bool Open();                      // false while live input is closed
  static void ApplyUi(const PointerEvent& e);
  static bool ApplyReal(const PointerEvent& e);  // false: wait for the next sample
  static void ApplyVirtual(const PointerEvent& e);
  static State s;
  static std::vector<PointerEvent> pointerQueue;
  static std::vector<PointerEvent> deferredRaw;  // the raw pointer's, held back a frame
  static std::vector<KeyEvent> keyQueue;
  static std::vector<Key> tapped;  // let go at the next sample
  static SteeringSource pad;
  static VirtualSteering steering;
};

}  // namespace trawl
