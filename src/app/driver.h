#pragma once
// The automation driver: runs a parsed script on the headless engine, one
// fixed 1/60 s frame at a time, printing what `get` and `dump` ask for.
#include <functional>
#include <iosfwd>
#include <string>

#include <glm/glm.hpp>

#include "app/script.h"

namespace trawl {

class Autoplay;
class GameObject;

// The centre of a widget on a screen-space canvas, in screen pixels: where a
// finger tapping it lands. False (with the reason) for anything else.
bool WidgetScreenPoint(GameObject* widget, glm::vec2* screen, std::string* error);

// Exit codes of a run.
enum DriverExit : int {
  kExitOk = 0,
  kExitFailed = 1,   // an expect did not hold, or a path did not resolve
  kExitBadLine = 2,  // the script did not parse (nothing ran)
  kExitTimeout = 3,  // an until ran out of time
};

class Driver {
 public:
  // `out` gets the JSON lines of get and dump; `err` failures and notes.
  Driver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

  // Runs every command on Engine::Get() and returns a DriverExit.
  int Run(const Script& script);

  // Writes a screenshot when a renderer is present; unset when headless.
  std::function<bool(const std::string& file, std::string* error)> screenshot;

  // What the game says went wrong, if anything; added to a time-out's message
  // (a boot stuck on missing content explains every until that follows).
  std::function<std::string()> explain;

  // Where `tap` would press for the widget `path` reaches, in screen pixels
  // (and the widget's object, when `widget` is given).
  bool TapPoint(const std::string& path, glm::vec2* screen, std::string* error, GameObject** widget = nullptr) const;

  // The bot `autoplay on|off` turns on and off; unset, the command fails.
  Autoplay* autoplay = nullptr;

  // What `teleport` moves: the object or transform this path reaches.
  std::string playerPath = "GameManager.Player";
  // Moves it to world x, z, keeping its height, along with whatever on the
  // same object has a settable `position` (its Rigidbody).
  bool Teleport(glm::vec2 xz, std::string* error) const;

  // The `dump` line: the screen state machine and the game's key values.
  static std::string DumpLine();

 private:
  int Step(const Script& script, const ScriptCommand& c);
  int Fail(const Script& script, const ScriptCommand& c, const std::string& what, int code);

  std::ostream& out_;
  std::ostream& err_;
  glm::vec2 pointer_{0};
};

}  // namespace trawl
