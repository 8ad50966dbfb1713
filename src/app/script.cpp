/*
 * Turns the text of a script into a list of typed commands, or into messages that name each bad
 * line. ParseScript takes one line at a time: it checks the bytes, lets TokenizeLine split the
 * line, finds the Spec for the first token and hands the rest to ParseArgs, which fills a
 * ScriptCommand. Helpers return false with a text in `error`; ParseScript puts the script's name
 * and line in front and goes on with the next line. Paths are checked for syntax and values for
 * form, but nothing here looks at the running game.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "app/scene_path.h"
#include "platform/json_depth.h"

namespace trawl {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Guards against a typo turning a run into an endless one.
constexpr double kMaxSeconds = 3600;
constexpr int64_t kMaxFrames = 216000;  // an hour at 60 frames a second

// '\r' is a space, so lines that end in "\r\n" need no extra care. '\n' is missing because
// ParseScript has already cut the text there.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Values and paths end up in JSON, which holds UTF-8 only: a stray byte would
// stop the run where the value is printed or set, long after parsing.
bool ValidUtf8(std::string_view s) {
  // The smallest code point that needs 0, 1, 2 or 3 continuation bytes. The bytes C0 80 decode to
  // 0 with one continuation byte; 0 is below 0x80, so this overlong form is refused.
  static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Continuation bytes after the lead: 0 (ASCII), 1, 2 or 3.
    size_t n = 0;
    if (c >= 0x80) {
      // Lead bytes look like 110xxxxx, 1110xxxx or 11110xxx. A continuation byte with no lead
      // before it matches none of them and fails.
      if ((c >> 5) == 0x6) n = 1;
      else if ((c >> 4) == 0xE) n = 2;
      else if ((c >> 3) == 0x1E) n = 3;
      else return false;
    }
    // `i` is below the size, so the subtraction cannot wrap. The lead and its n bytes must all
    // fit, or the sequence is cut off.
    if (n >= s.size() - i) return false;
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for n of 1, 2 or 3. E2 82 AC
    // starts as 2, becomes 0x82 and ends as 0x20AC.
    uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (cp < kLeast[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += n + 1;
  }
  return true;
}

// The token must be a number to its last character, so `1.5s` fails. std::from_chars also reads
// "inf" and "nan", hence the test for a finite value.
std::optional<double> Number(const std::string& s) {
  double v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// `3.0` fails because reading stops at the dot, and a number too large for 64 bits is an error,
// not a wrapped value.
std::optional<int64_t> Integer(const std::string& s) {
  int64_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// `args` is the exact number of tokens after the command word, and `usage` is what the message
// shows when the count differs.
struct Spec {
  const char* name;
  CommandKind kind;
  int args;
  const char* usage;
};
// ParseArgs indexes its arguments up to the count given here without checking, so a row and its
// case there must change together.
constexpr Spec kCommands[] = {
    {"wait", CommandKind::Wait, 1, "wait SECONDS"},
    {"frames", CommandKind::Frames, 1, "frames N"},
    {"until", CommandKind::Until, 3, "until PATH VALUE TIMEOUT"},
    {"tap", CommandKind::Tap, 1, "tap PATH"},
    {"press", CommandKind::Press, 2, "press X Y"},
    {"move", CommandKind::Move, 2, "move X Y"},
    {"release", CommandKind::Release, 0, "release"},
    {"key", CommandKind::Key, 1, "key NAME"},
    {"hold", CommandKind::Hold, 2, "hold NAME SECONDS"},
    {"get", CommandKind::Get, 1, "get PATH"},
    {"expect", CommandKind::Expect, 2, "expect PATH VALUE"},
    {"dump", CommandKind::Dump, 0, "dump"},
    {"screenshot", CommandKind::Screenshot, 1, "screenshot FILE"},
    {"set", CommandKind::Set, 2, "set PATH VALUE"},
    {"teleport", CommandKind::Teleport, 2, "teleport X Z"},
    {"autoplay", CommandKind::Autoplay, 1, "autoplay on|off"},
};

// `what` starts the message. Exactly 3600 seconds still passes, and `out` is written on success
// alone.
bool Seconds(const std::string& tok, const char* what, bool allowZero, double* out, std::string* error) {
  auto v = Number(tok);
  if (!v || *v < 0 || (!allowZero && *v == 0)) {
    *error = std::string(what) + ": expected a number of seconds " + (allowZero ? "0 or more" : "above 0") +
             ", found \"" + tok + "\"";
    return false;
  }
  if (*v > kMaxSeconds) {
    *error = std::string(what) + ": at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    return false;
  }
  *out = *v;
  return true;
}

// Checks the syntax and keeps the text; whether the path leads anywhere can be told only once the
// game runs.
bool Path(const std::string& tok, std::string* out, std::string* error) {
  std::vector<PathSegment> segs;
  if (!SplitPath(tok, &segs, error)) return false;
  *out = tok;
  return true;
}

// Fills `cmd` from the tokens after the command word.
bool ParseArgs(const Spec& spec, const std::vector<std::string>& a, ScriptCommand* cmd, std::string* error) {
  // A failed case may leave `cmd` partly filled, and ParseScript then drops it.
  switch (spec.kind) {
    case CommandKind::Wait:
      return Seconds(a[0], "wait", true, &cmd->seconds, error);
    case CommandKind::Frames: {
      auto n = Integer(a[0]);
      if (!n || *n < 0) {
        *error = "frames: expected a whole number 0 or more, found \"" + a[0] + "\"";
        return false;
      }
      if (*n > kMaxFrames) {
        *error = "frames: at most " + std::to_string(kMaxFrames);
        return false;
      }
      cmd->count = *n;
      return true;
    }
    case CommandKind::Until:
      // The arguments are checked from left to right and && stops at the first bad one, so one
      // line gives one message.
      return Path(a[0], &cmd->path, error) && ParseValueToken(a[1], &cmd->value, error) &&
             Seconds(a[2], "until: time-out", false, &cmd->seconds, error);
    case CommandKind::Tap:
    case CommandKind::Get:
      return Path(a[0], &cmd->path, error);
    case CommandKind::Expect:
    case CommandKind::Set:
      return Path(a[0], &cmd->path, error) && ParseValueToken(a[1], &cmd->value, error);
    case CommandKind::Press:
    case CommandKind::Move: {
      auto x = Number(a[0]), y = Number(a[1]);
      if (!x || !y) {
        *error = std::string(spec.name) + ": expected X and Y in screen pixels, found \"" + a[0] + " " + a[1] + "\"";
        return false;
      }
      cmd->point = {static_cast<float>(*x), static_cast<float>(*y)};
      return true;
    }
    case CommandKind::Key:
    case CommandKind::Hold:
      cmd->key = KeyFromName(a[0]);
      if (cmd->key == Key::Unknown) {
        *error = std::string(spec.name) + ": unknown key \"" + a[0] +
                 "\" (Escape, Back, Q, Space, Enter, Left, Right, Up, Down, A, D, W, S)";
        return false;
      }
      // `key` is done once the name is known; `hold` still needs a time, and zero is refused.
      return spec.kind == CommandKind::Key || Seconds(a[1], "hold", false, &cmd->seconds, error);
    case CommandKind::Teleport: {
      auto x = Number(a[0]), z = Number(a[1]);
      if (!x || !z) {
        *error = "teleport: expected X and Z in world units, found \"" + a[0] + " " + a[1] + "\"";
        return false;
      }
      // What `set` refuses for a position, teleport refuses too: a float
      // cannot hold it, and the boat would be nowhere.
      for (auto [v, word] : {std::pair{*x, &a[0]}, std::pair{*z, &a[1]}})
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
          *error = "teleport: " + *word + " is out of range for a world position";
          return false;
        }
      cmd->point = {static_cast<float>(*x), static_cast<float>(*z)};
      return true;
    }
    case CommandKind::Screenshot: {
      std::string f = a[0];
      // TokenizeLine makes no empty tokens, so front() is valid. A quoted name is read as a JSON
      // string, which allows spaces and escapes in it.
      if (f.front() == '"') {
        OrderedJson j = OrderedJson::parse(f, nullptr, false);
        // With exceptions off, bad JSON comes back as a discarded value, which is not a string
        // either, so this one test catches both.
        if (!j.is_string()) {
          *error = "screenshot: bad quoted file name " + f;
          return false;
        }
        f = j.get<std::string>();
      }
      if (f.empty()) {
        *error = "screenshot: the file name is empty";
        return false;
      }
      cmd->file = f;
      return true;
    }
    case CommandKind::Autoplay:
      if (a[0] != "on" && a[0] != "off") {
        *error = "autoplay: expected on or off, found \"" + a[0] + "\"";
        return false;
      }
      cmd->value = a[0] == "on";
      return true;
    case CommandKind::Release:
    case CommandKind::Dump:
      return true;
  }
  return true;
}

}  // namespace

// Quotes stay on the token for the later JSON parse: `expect A.b "x y" # ok` gives `expect`, `A.b`
// and `"x y"`.
bool TokenizeLine(std::string_view line, std::vector<std::string>* tokens, std::string* error) {
  tokens->clear();
  size_t i = 0, n = line.size();
  while (i < n) {
    if (IsSpace(line[i])) {
      ++i;
      continue;
    }
    // Tested at the start of a token only, so `a#b` stays one word.
    if (line[i] == '#') break;
    size_t start = i;
    if (line[i] == '"' || line[i] == '[' || line[i] == '{') {
      // Runs to the matching close, skipping over strings (which may hold brackets).
      std::vector<char> closers;
      bool inString = false;
      // Ends with `i` on the closing character, or at n or beyond when the token never closes. In
      // `[1, "]"]` the quoted bracket is passed over and the last one ends the token.
      for (; i < n; ++i) {
        char c = line[i];
        if (inString) {
          // Steps over the escaped character, so `\"` does not end the string. A backslash at the
          // end of the line takes `i` past n, which is why the test below is >= and not ==.
          if (c == '\\') ++i;
          else if (c == '"') {
            inString = false;
            // A closing quote ends the token only outside brackets; within them the scan goes on
            // to the outer close.
            if (closers.empty()) break;
          }
        } else if (c == '"') {
          inString = true;
        } else if (c == '[' || c == '{') {
          closers.push_back(c == '[' ? ']' : '}');
        } else if (c == ']' || c == '}') {
          // The top of the stack is the one closer allowed now, so `[1}` fails at the brace.
          if (closers.empty() || closers.back() != c) {
            *error = "unbalanced '" + std::string(1, c) + "' in " + std::string(line.substr(start, i + 1 - start));
            return false;
          }
          closers.pop_back();
          if (closers.empty()) break;
        }
      }
      if (i >= n) {
        *error = std::string(inString ? "unterminated string" : "unclosed bracket") + " in " +
                 std::string(line.substr(start));
        return false;
      }
      ++i;
      // `"a"b` is refused, not split in two; a comment may follow directly, as in `"a"#b`.
      if (i < n && !IsSpace(line[i]) && line[i] != '#') {
        *error = "missing space after " + std::string(line.substr(start, i - start));
        return false;
      }
    } else {
      while (i < n && !IsSpace(line[i])) ++i;
    }
    // Inside a bare word quotes and brackets mean nothing, which is how `list[0].name` arrives in
    // one piece.
    tokens->emplace_back(line.substr(start, i - start));
  }
  return true;
}

// A value as a message shows it: long ones cut short, so one line stays one line.
static std::string Shown(const std::string& token) {
  constexpr size_t kShown = 40;
  return token.size() <= kShown ? token : token.substr(0, kShown) + "...";
}

bool ParseValueToken(const std::string& token, OrderedJson* out, std::string* error) {
  char c = token.empty() ? '\0' : token.front();
  // The first character decides. `+5`, `.5` and `10x` begin like numbers but are not JSON, so they
  // are reported below instead of quietly becoming strings. To get the string true, a script
  // writes it in quotes.
  bool jsonLike = c == '"' || c == '[' || c == '{' || c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9') ||
                  token == "true" || token == "false" || token == "null";
  if (!jsonLike) {
    *out = token;  // a bare word: `until UIManager.currState MENU 10`
    return true;
  }
  // Printing and comparing recurse once per level, so a value nests no deeper
  // than content may.
  if (JsonNestingTooDeep(token, kMaxJsonNesting)) {
    *error = "value " + Shown(token) + " nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
    return false;
  }
  OrderedJson j = OrderedJson::parse(token, nullptr, false);
  if (j.is_discarded()) {
    *error = "value " + Shown(token) + " is not valid JSON" +
             (c == '"' || c == '[' || c == '{' ? std::string() : std::string(" (a number was expected)"));
    return false;
  }
  *out = std::move(j);
  return true;
}

// Commands from good lines are stored even when other lines fail, so the result must be checked
// before `out` is used.
bool ParseScript(std::string_view text, const std::string& name, Script* out, std::vector<std::string>* errors) {
  out->name = name;
  out->commands.clear();
  bool ok = true;
  int lineNo = 0;
  // Editors on some systems start a UTF-8 file with a byte order mark; saves
  // and recordings are read past one, and so are scripts.
  size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  // `pos` may equal the size: a text ending in a newline gives one last empty line, which adds
  // nothing. The last line sets `pos` to size + 1, and that ends the loop.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Records the message but does not leave the line; each use needs the `continue` after it.
    auto fail = [&](const std::string& what) {
      errors->push_back(name + ":" + std::to_string(lineNo) + ": " + what);
      ok = false;
    };
    // NUL is valid UTF-8 and would pass the next check, so it needs its own.
    if (line.find('\0') != std::string_view::npos) {
      fail("the line holds a NUL byte");
      continue;
    }
    if (!ValidUtf8(line)) {
      fail("the line is not valid UTF-8");
      continue;
    }
    std::vector<std::string> tokens;
    std::string error;
    if (!TokenizeLine(line, &tokens, &error)) {
      fail(error);
      continue;
    }
    // Blank lines and lines with just a comment end here, but they have been counted, so later
    // messages still give the right line.
    if (tokens.empty()) continue;
    const Spec* spec = nullptr;
    for (const Spec& s : kCommands)
      if (tokens[0] == s.name) spec = &s;
    if (!spec) {
      fail("unknown command \"" + tokens[0] + "\"");
      continue;
    }
    std::vector<std::string> args(tokens.begin() + 1, tokens.end());
    // Must come before ParseArgs, which reads a[0] to a[2] on the strength of this count.
    if (static_cast<int>(args.size()) != spec->args) {
      fail(std::string(spec->name) + ": expected " + spec->usage + ", found " + std::to_string(args.size()) +
           " argument" + (args.size() == 1 ? "" : "s"));
      continue;
    }
    ScriptCommand cmd;
    cmd.kind = spec->kind;
    cmd.line = lineNo;
    if (!ParseArgs(*spec, args, &cmd, &error)) {
      fail(error);
      continue;
    }
    out->commands.push_back(std::move(cmd));
  }
  return ok;
}

}  // namespace trawl
