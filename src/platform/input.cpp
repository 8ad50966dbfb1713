#include "platform/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace trawl {

Input::State Input::s;
std::vector<Input::Queued> Input::pointerQueue;
std::vector<Key> Input::keyQueue;

namespace {

// Who holds the raw pointer. A real press always wins; a virtual drag (keys or
// stick steering) only runs while no finger or mouse button is down, and real
// hover moves must not yank a virtual drag around.
enum class Owner { None, Real, Virtual };
Owner rawOwner = Owner::None;

// The state the queue will reach once sampled, so CancelPointer knows what is
// held before the engine has seen it.
struct Pending {
  bool uiHeld = false;
  glm::vec2 uiPosition{0};
  Owner rawOwner = Owner::None;
  glm::vec2 rawPosition{0};
};
Pending pending;

void TrackPending(const PointerEvent& e, bool virtualOnly) {
  if (!virtualOnly) {
    pending.uiPosition = e.position;
    if (e.type == PointerEvent::Type::Press) pending.uiHeld = true;
    if (e.type == PointerEvent::Type::Release) pending.uiHeld = false;
    if (e.type == PointerEvent::Type::Press) {
      pending.rawOwner = Owner::Real;
      pending.rawPosition = e.position;
    } else if (pending.rawOwner != Owner::Virtual) {
      pending.rawPosition = e.position;
      if (e.type == PointerEvent::Type::Release) pending.rawOwner = Owner::None;
    }
    return;
  }
  if (pending.rawOwner == Owner::Real) return;
  if (e.type == PointerEvent::Type::Press) {
    pending.rawOwner = Owner::Virtual;
    pending.rawPosition = e.position;
  } else if (pending.rawOwner == Owner::Virtual) {
    pending.rawPosition = e.position;
    if (e.type == PointerEvent::Type::Release) pending.rawOwner = Owner::None;
  }
}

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
  TrackPending(e, false);
  pointerQueue.push_back({e, false});
}

void Input::QueueVirtualPointer(PointerEvent e) {
  TrackPending(e, true);
  pointerQueue.push_back({e, true});
}

void Input::QueueKey(Key k) {
  if (k != Key::Unknown) keyQueue.push_back(k);
}

void Input::CancelPointer() {
  if (pending.uiHeld) {
    // Feeds both: a real hold owns the raw pointer too.
    QueuePointer({PointerEvent::Type::Release, pending.uiPosition});
  } else if (pending.rawOwner == Owner::Virtual) {
    QueueVirtualPointer({PointerEvent::Type::Release, pending.rawPosition});
  }
}

bool Input::GetKeyDown(Key k) { return std::find(s.keys.begin(), s.keys.end(), k) != s.keys.end(); }

void Input::Sample() {
  s.down = s.up = false;
  s.uiDown = s.uiUp = false;
  for (const Queued& q : pointerQueue) {
    const PointerEvent& e = q.e;
    if (!q.virtualOnly) {
      s.uiPosition = e.position;
      if (e.type == PointerEvent::Type::Press) {
        s.uiDown = true;
        s.uiHeld = true;
      } else if (e.type == PointerEvent::Type::Release && s.uiHeld) {
        s.uiUp = true;
        s.uiHeld = false;
      }
      if (e.type == PointerEvent::Type::Press) {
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
      continue;
    }
    if (rawOwner == Owner::Real) continue;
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
  pointerQueue.clear();
  s.keys = std::move(keyQueue);
  keyQueue.clear();
}

void Input::Reset() {
  s = State{};
  pointerQueue.clear();
  keyQueue.clear();
  rawOwner = Owner::None;
  pending = Pending{};
}

}  // namespace trawl
