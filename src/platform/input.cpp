#include "platform/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace trawl {

Input::State Input::s;
std::vector<PointerEvent> Input::pointerQueue;
std::vector<PointerEvent> Input::deferredRaw;
std::vector<Input::KeyEvent> Input::keyQueue;
std::vector<Key> Input::tapped;
SteeringSource Input::pad;
VirtualSteering Input::steering;

namespace {

// Who holds the raw pointer. A real press always wins; a virtual drag (keys or
// stick steering) only runs while no finger or mouse button is down, and real
// hover moves must not yank a virtual drag around.
enum class Owner { None, Real, Virtual };
Owner rawOwner = Owner::None;

// The UI pointer the queue will reach once sampled, so CancelPointer knows
// what is held before the engine has seen it.
struct Pending {
  bool uiHeld = false;
  glm::vec2 uiPosition{0};
};
Pending pending;

// Stands for "every key lets go" in the key queue.
constexpr Key kAllKeys = Key::Unknown;

struct KeyNameEntry {
  Key key;
  const char* name;
};
// The first name of a key is the one printed; the rest are accepted aliases.
constexpr std::array<KeyNameEntry, 19> kKeyNames{{
    {Key::Back, "Escape"}, {Key::Back, "Back"}, {Key::Back, "Esc"},
    {Key::Q, "Q"},         {Key::Space, "Space"}, {Key::Enter, "Enter"},
    {Key::Enter, "Return"}, {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::A, "A"},         {Key::D, "D"},       {Key::Up, "Up"},
    {Key::Down, "Down"},   {Key::W, "W"},       {Key::S, "S"},
    {Key::F11, "F11"},     {Key::Left, "LeftArrow"}, {Key::Right, "RightArrow"},
    {Key::Unknown, "Unknown"},
}};

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

const char* KeyName(Key k) {
  for (const auto& e : kKeyNames) {
    if (e.key == k) return e.name;
  }
  return "Unknown";
}

Key KeyFromName(const std::string& name) {
  for (const auto& e : kKeyNames) {
    if (SameNameIgnoringCase(name, e.name)) return e.key;
  }
  return Key::Unknown;
}

void Input::QueuePointer(PointerEvent e) {
  pending.uiPosition = e.position;
  if (e.type == PointerEvent::Type::Press) pending.uiHeld = true;
  if (e.type == PointerEvent::Type::Release) pending.uiHeld = false;
  pointerQueue.push_back(e);
}

void Input::QueueKeyDown(Key k) {
  if (k != Key::Unknown) keyQueue.push_back({k, true, false});
}

void Input::QueueKeyUp(Key k) {
  if (k != Key::Unknown) keyQueue.push_back({k, false, false});
}

void Input::QueueKey(Key k) {
  if (k == Key::Unknown) return;
  keyQueue.push_back({k, true, true});
}

void Input::SetGamepad(bool padLeft, bool padRight, float stickX) {
  pad.padLeft = padLeft;
  pad.padRight = padRight;
  pad.stickX = stickX;
}

void Input::CancelPointer() {
  if (pending.uiHeld) QueuePointer({PointerEvent::Type::Release, pending.uiPosition});
}

void Input::ReleaseAll() {
  CancelPointer();
  keyQueue.push_back({kAllKeys, false, false});
  pad = SteeringSource{};
}

bool Input::GetKeyDown(Key k) { return std::find(s.pressed.begin(), s.pressed.end(), k) != s.pressed.end(); }

bool Input::GetKey(Key k) { return std::find(s.heldKeys.begin(), s.heldKeys.end(), k) != s.heldKeys.end(); }

void Input::ApplyUi(const PointerEvent& e) {
  s.uiPosition = e.position;
  if (e.type == PointerEvent::Type::Press) {
    s.uiDown = true;
    s.uiHeld = true;
  } else if (e.type == PointerEvent::Type::Release && s.uiHeld) {
    s.uiUp = true;
    s.uiHeld = false;
  }
}

bool Input::ApplyReal(const PointerEvent& e) {
  if (e.type == PointerEvent::Type::Press) {
    if (rawOwner == Owner::Virtual) {
      // A finger landing mid-steer: the drag lets go in this frame and the
      // finger's press comes in the next, so a drag control never sees a
      // press and a release in one frame.
      s.up = true;
      s.held = false;
      steering.Reset();
      rawOwner = Owner::None;
      return false;
    }
    rawOwner = Owner::Real;
    s.down = true;
    s.held = true;
    s.position = e.position;
  } else if (rawOwner != Owner::Virtual) {
    s.position = e.position;
    if (e.type == PointerEvent::Type::Release && rawOwner == Owner::Real) {
      s.up = true;
      s.held = false;
      rawOwner = Owner::None;
    }
  }
  return true;
}

void Input::ApplyVirtual(const PointerEvent& e) {
  if (rawOwner == Owner::Real) return;
  if (e.type == PointerEvent::Type::Press) {
    rawOwner = Owner::Virtual;
    s.down = true;
    s.held = true;
    s.position = e.position;
  } else if (rawOwner == Owner::Virtual) {
    s.position = e.position;
    if (e.type == PointerEvent::Type::Release) {
      s.up = true;
      s.held = false;
      rawOwner = Owner::None;
    }
  }
}

void Input::Sample(float dt, glm::vec2 screen) {
  s.down = s.up = false;
  s.uiDown = s.uiUp = false;
  s.pressed.clear();

  // Taps of the last sample let go now, unless pressed again since.
  std::vector<Key> letGo = std::move(tapped);
  tapped.clear();
  for (const KeyEvent& k : keyQueue)
    if (k.down) std::erase(letGo, k.key);
  for (Key k : letGo) std::erase(s.heldKeys, k);
  for (const KeyEvent& k : keyQueue) {
    if (k.key == kAllKeys) {
      s.heldKeys.clear();
      tapped.clear();
    } else if (!k.down) {
      std::erase(s.heldKeys, k.key);
    } else {
      if (!GetKey(k.key)) s.heldKeys.push_back(k.key);
      if (!GetKeyDown(k.key)) s.pressed.push_back(k.key);
      if (k.tap) tapped.push_back(k.key);
    }
  }
  keyQueue.clear();

  for (const PointerEvent& e : pointerQueue) ApplyUi(e);
  std::vector<PointerEvent> raw = std::move(deferredRaw);
  deferredRaw.clear();
  raw.insert(raw.end(), pointerQueue.begin(), pointerQueue.end());
  pointerQueue.clear();
  for (const PointerEvent& e : raw) {
    if (!deferredRaw.empty() || !ApplyReal(e)) deferredRaw.push_back(e);
  }

  // Steering waits while a finger is down, and in the frame it lifts.
  SteeringSource src = pad;
  src.left = GetKey(Key::Left) || GetKey(Key::A);
  src.right = GetKey(Key::Right) || GetKey(Key::D);
  const bool realPointer = rawOwner == Owner::Real || !deferredRaw.empty() || s.up;
  for (const PointerEvent& e : steering.Update(SteeringAxis(src), realPointer, dt, screen)) ApplyVirtual(e);
}

void Input::Reset() {
  s = State{};
  pointerQueue.clear();
  deferredRaw.clear();
  keyQueue.clear();
  tapped.clear();
  pad = SteeringSource{};
  steering.Reset();
  rawOwner = Owner::None;
  pending = Pending{};
}

}  // namespace trawl
