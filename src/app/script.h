#pragma once
// Automation scripts: one command a line, `#` comments. The whole script is
// parsed before anything runs, so a typo on line 40 never leaves a half-run
// game behind.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/input.h"

namespace trawl {

enum class CommandKind { Wait, Frames, Until, Tap, Press, Move, Release, Key, Hold, Get, Expect, Dump, Screenshot, Set, Teleport, Autoplay };

struct ScriptCommand {
  CommandKind kind = CommandKind::Frames;
  int line = 0;                  // 1-based, for messages
  std::string path;              // until, tap, get, expect, set
  nlohmann::ordered_json value;  // until, expect, set; autoplay (true for on)
  double seconds = 0;            // wait, hold; until's time-out
  int64_t count = 0;             // frames
  glm::vec2 point{0};            // press, move (screen pixels); teleport (world x, z)
  Key key = Key::Unknown;        // key, hold
  std::string file;              // screenshot
};

struct Script {
  std::string name;  // as given on the command line; prefixes every message
  std::vector<ScriptCommand> commands;
};

// Parses a whole script. Every bad line adds "NAME:LINE: what" to `errors`;
// false when there was any.
bool ParseScript(std::string_view text, const std::string& name, Script* out, std::vector<std::string>* errors);

// Splits a line into tokens. A token starting with `"` runs to its closing
// quote and one starting with `[` or `{` to its matching bracket (spaces
// inside stay); a `#` at the start of a token begins a comment.
bool TokenizeLine(std::string_view line, std::vector<std::string>* tokens, std::string* error);

// A VALUE token: JSON (numbers, true, false, null, "strings", [arrays],
// {objects}) or a bare word, which stands for the string it spells.
bool ParseValueToken(const std::string& token, nlohmann::ordered_json* out, std::string* error);

}  // namespace trawl
