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

// Recording and playback.
std::function<void(const InputFrame&)> recorder;
std::vector<InputEvent> noted;  // calls since the last sample, for the recorder
SteeringSource notedPad;        // the gamepad level the recording last saw
bool liveClosed = false;
bool playing = false;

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

void Input::Note(const InputEvent& e) {
  if (recorder) noted.push_back(e);
}

bool Input::Open() { return !liveClosed || playing; }

void Input::SetRecorder(std::function<void(const InputFrame&)> sink) {
  recorder = std::move(sink);
  noted.clear();
  notedPad = pad;
}

void Input::SetLiveInputClosed(bool closed) { liveClosed = closed; }

void Input::Play(const InputFrame& frame) {
  playing = true;
  for (const InputEvent& e : frame.events) {
    switch (e.kind) {
      case InputEvent::Kind::Pointer: QueuePointer(e.pointer); break;
      case InputEvent::Kind::KeyDown: QueueKeyDown(e.key); break;
      case InputEvent::Kind::KeyUp: QueueKeyUp(e.key); break;
      case InputEvent::Kind::KeyTap: QueueKey(e.key); break;
      case InputEvent::Kind::AllKeysUp:
        // The pointer's and the pad's part of that let-go are calls of their own in the recording.
        Note(e);
        keyQueue.push_back({kAllKeys, false, false});
        break;
      case InputEvent::Kind::Gamepad: SetGamepad(e.padLeft, e.padRight, e.stickX); break;
    }
  }
  playing = false;
}

void Input::QueuePointer(PointerEvent e) {
  if (!Open()) return;
  InputEvent n;
  n.pointer = e;
  Note(n);
  pending.uiPosition = e.position;
  if (e.type == PointerEvent::Type::Press) pending.uiHeld = true;
  if (e.type == PointerEvent::Type::Release) pending.uiHeld = false;
  pointerQueue.push_back(e);
}

namespace {
InputEvent KeyCall(InputEvent::Kind kind, Key k) {
  InputEvent n;
  n.kind = kind;
  n.key = k;
  return n;
}
}  // namespace

void Input::QueueKeyDown(Key k) {
  if (k == Key::Unknown || !Open()) return;
  Note(KeyCall(InputEvent::Kind::KeyDown, k));
  keyQueue.push_back({k, true, false});
}

void Input::QueueKeyUp(Key k) {
  if (k == Key::Unknown || !Open()) return;
  Note(KeyCall(InputEvent::Kind::KeyUp, k));
  keyQueue.push_back({k, false, false});
}

void Input::QueueKey(Key k) {
  if (k == Key::Unknown || !Open()) return;
  Note(KeyCall(InputEvent::Kind::KeyTap, k));
  keyQueue.push_back({k, true, true});
}

void Input::SetGamepad(bool padLeft, bool padRight, float stickX) {
  if (!Open()) return;
  pad.padLeft = padLeft;
  pad.padRight = padRight;
  pad.stickX = stickX;
  // A backend reports the pad every frame; a recording needs only its changes.
  if (pad.padLeft != notedPad.padLeft || pad.padRight != notedPad.padRight || pad.stickX != notedPad.stickX) {
    InputEvent n;
    n.kind = InputEvent::Kind::Gamepad;
    n.padLeft = padLeft;
    n.padRight = padRight;
    n.stickX = stickX;
    Note(n);
    notedPad = pad;
  }
}

void Input::CancelPointer() {
  if (pending.uiHeld) QueuePointer({PointerEvent::Type::Release, pending.uiPosition});
}

void Input::ReleaseAll() {
  if (!Open()) return;
  CancelPointer();
  Note(KeyCall(InputEvent::Kind::AllKeysUp, Key::Unknown));
  keyQueue.push_back({kAllKeys, false, false});
  SetGamepad(false, false, 0);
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

void Input::Sample(double realDt, glm::vec2 screen) {
  if (recorder) {
    InputFrame f;
    f.dt = realDt;
    f.screen = glm::ivec2(screen);
    f.events = std::move(noted);
    noted.clear();
    recorder(f);
  }
  const float dt = static_cast<float>(realDt);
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
  noted.clear();
  notedPad = SteeringSource{};
  // A recorder or a closed live input belongs to the run that set it.
  recorder = nullptr;
  liveClosed = false;
  playing = false;
}

}  // namespace trawl
