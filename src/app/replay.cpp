/*
 * Writes the input of a run to a JSON-lines file and plays such a file back. While recording,
 * RunRecorder hooks the input and passes each frame to RecordingWriter, which folds quiet frames
 * together and keeps a running checksum. For playback, ParseRecording checks the whole text and
 * unfolds it into a Recording before RunReplay creates a folder, window or engine. The writer and
 * the parser must agree on key names, event layouts and which lines the checksum covers, so a
 * change to one needs the matching change in the other.
 */
#include "app/replay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/game_setup.h"
#include "app/headless_run.h"
#include "app/quit_signals.h"
#include "app/window_open.h"
#include "platform/crc32.h"
#include "platform/engine.h"
#include "platform/json_depth.h"
#include "platform/log.h"
#include "platform/render/render_frame.h"
#include "platform/resources.h"

namespace trawl {
namespace {

using Json = nlohmann::json;
constexpr const char* kFormat = "trawl-recording";
// The messages for a bad screen spell this limit out as 16384, so they have to change with it.
constexpr int kMaxSide = 16384;

const char* PointerWord(PointerEvent::Type t) {
  switch (t) {
    case PointerEvent::Type::Press: return "press";
    case PointerEvent::Type::Move: return "move";
    case PointerEvent::Type::Release: return "release";
  }
  return "move";
}

// The array layouts here are the ones ParseEvent takes apart by index: a press at 540, 960 becomes
// ["press", 540.0, 960.0]. The kind comes first and the values follow in fixed order.
Json EventJson(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Pointer:
      return Json::array({PointerWord(e.pointer.type), e.pointer.position.x, e.pointer.position.y});
    case InputEvent::Kind::KeyDown: return Json::array({"keydown", KeyName(e.key)});
    case InputEvent::Kind::KeyUp: return Json::array({"keyup", KeyName(e.key)});
    case InputEvent::Kind::KeyTap: return Json::array({"key", KeyName(e.key)});
    case InputEvent::Kind::AllKeysUp: return Json::array({"allkeysup"});
    case InputEvent::Kind::Gamepad: return Json::array({"pad", e.padLeft, e.padRight, e.stickX});
  }
  return Json::array();
}

// A value as a message shows it: whole when short. Only ever called on a line
// whose nesting was bounded first.
std::string Shown(const Json& j) {
  // The replace handler substitutes bytes that are not UTF-8, where the default one would throw
  // while an error message is being built.
  std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 77 bytes and the three dots make exactly 80.
  if (text.size() > 80) text = text.substr(0, 77) + "...";
  return text;
}

// The type test comes first because get<double>() throws on a value that is not a number.
bool Finite(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

// Writes `out` only after both sides pass, so a refused entry leaves the caller's size as it was.
// Sides must be JSON integers: 1080.0 is refused.
bool ParseScreen(const Json& j, glm::ivec2* out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) return false;
  int w = j[0].get<int>(), h = j[1].get<int>();
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return false;
  *out = {w, h};
  return true;
}

// Fills only the fields that belong to the entry's kind; the others keep what the caller's
// InputEvent held. On false, `error` carries the reason without a line number, which
// ParseRecording puts in front.
bool ParseEvent(const Json& j, InputEvent* e, std::string* error) {
  if (!j.is_array() || j.empty() || !j[0].is_string()) {
    *error = "an input entry is a list starting with its kind, found " + Shown(j);
    return false;
  }
  const std::string kind = j[0].get<std::string>();
  // `n` counts the kind word too, so "pad" passes 4 and its message says 3 values. It must run
  // before j[1] and later items are read, since indexing a const array past its end is undefined.
  auto arity = [&](size_t n) {
    if (j.size() == n) return true;
    *error = "\"" + kind + "\" takes " + std::to_string(n - 1) + " value" + (n == 2 ? "" : "s") + ", found " + Shown(j);
    return false;
  };
  if (kind == "press" || kind == "move" || kind == "release") {
    if (!arity(3)) return false;
    if (!Finite(j[1]) || !Finite(j[2])) {
      *error = "\"" + kind + "\" needs X and Y in screen pixels, found " + Shown(j);
      return false;
    }
    e->kind = InputEvent::Kind::Pointer;
    e->pointer.type = kind == "press" ? PointerEvent::Type::Press
                      : kind == "move" ? PointerEvent::Type::Move
                                       : PointerEvent::Type::Release;
    e->pointer.position = {j[1].get<float>(), j[2].get<float>()};
    return true;
  }
  if (kind == "keydown" || kind == "keyup" || kind == "key") {
    if (!arity(2)) return false;
    // A key that is not a string is treated as an unknown name, so one message serves both cases.
    Key k = j[1].is_string() ? KeyFromName(j[1].get<std::string>()) : Key::Unknown;
    if (k == Key::Unknown) {
      *error = "\"" + kind + "\": unknown key " + Shown(j[1]);
      return false;
    }
    e->kind = kind == "keydown" ? InputEvent::Kind::KeyDown
              : kind == "keyup" ? InputEvent::Kind::KeyUp
                                : InputEvent::Kind::KeyTap;
    e->key = k;
    return true;
  }
  if (kind == "allkeysup") {
    if (!arity(1)) return false;
    e->kind = InputEvent::Kind::AllKeysUp;
    return true;
  }
  if (kind == "pad") {
    if (!arity(4)) return false;
    // The order matters: Finite guards the get<double>() after it. A stick at exactly -1 or 1
    // passes.
    if (!j[1].is_boolean() || !j[2].is_boolean() || !Finite(j[3]) || std::abs(j[3].get<double>()) > 1) {
      *error = "\"pad\" needs LEFT and RIGHT (true or false) and a stick from -1 to 1, found " + Shown(j);
      return false;
    }
    e->kind = InputEvent::Kind::Gamepad;
    e->padLeft = j[1].get<bool>();
    e->padRight = j[2].get<bool>();
    e->stickX = j[3].get<float>();
    return true;
  }
  *error = "unknown input kind \"" + kind + "\" (press, move, release, keydown, keyup, key, allkeysup, pad)";
  return false;
}

bool ParseHeader(const Json& j, Recording* out, std::string* error) {
  // The contains test guards the lookup, as operator[] on a const object needs the key to exist.
  if (!j.is_object() || !j.contains("format") || j["format"] != kFormat) {
    *error = "not a recording: the first line must be the header {\"format\": \"" + std::string(kFormat) + "\", ...}";
    return false;
  }
  if (!j.contains("version") || !j["version"].is_number_integer()) {
    *error = "header: \"version\" must be a whole number";
    return false;
  }
  out->version = j["version"].get<int>();
  // Settled ahead of the other keys, so a header from a later format is reported by its version
  // and not by the first key this parser does not know.
  if (out->version < 1 || out->version > Recording::kVersion) {
    *error = "header: recording version " + std::to_string(out->version) + " is not one this game reads (1 to " +
             std::to_string(Recording::kVersion) + ")";
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    if (key == "format" || key == "version") continue;
    if (key == "game") {
      // The comma operator sets the message and then yields false, which is what gets returned.
      // The same form is used for the other header errors.
      if (!value.is_string()) return *error = "header: \"game\" must be a string", false;
      out->game = value.get<std::string>();
    } else if (key == "seed") {
      // The parser stores a whole number without a minus sign as unsigned, so -1 and 1.0 both fail
      // here while the full 64-bit range is kept exactly.
      if (!value.is_number_unsigned()) return *error = "header: \"seed\" must be a whole number 0 or more", false;
      out->seed = value.get<uint64_t>();
    } else if (key == "screen") {
      if (!ParseScreen(value, &out->screen))
        return *error = "header: \"screen\" must be [WIDTH, HEIGHT], 1 to 16384 each, found " + Shown(value), false;
    } else if (key == "scene") {
      if (!value.is_string() || !ResourceStore::IsSafePath(value.get<std::string>()))
        return *error = "header: \"scene\" must be a content path such as Scenes/Main, found " + Shown(value), false;
      out->scene = value.get<std::string>();
    } else if (key == "save") {
      if (!value.is_object()) return *error = "header: \"save\" must be an object of file name to text", false;
      // These names become files in the replay's data dir, so only names from RecordedSaveFiles
      // pass; that keeps RunReplay from writing anywhere else.
      for (const auto& [name, text] : value.items()) {
        const auto& known = RecordedSaveFiles();
        if (std::find(known.begin(), known.end(), name) == known.end())
          return *error = "header: \"save\" holds \"" + name + "\", which is not a save file of the game", false;
        if (!text.is_string()) return *error = "header: save \"" + name + "\" must be a string", false;
        out->save[name] = text.get<std::string>();
      }
    } else {
      *error = "header: unknown key \"" + key + "\"";
      return false;
    }
  }
  // Without these two the run cannot be repeated. The keys "game", "scene" and "save" may be
  // absent and then keep the defaults of Recording.
  for (const char* need : {"seed", "screen"})
    if (!j.contains(need)) return *error = std::string("header: \"") + need + "\" is missing", false;
  return true;
}

}  // namespace

// Shared by the recorder, which stores these files, and by ParseHeader, which refuses others. A
// name added here goes into new recordings, and a build whose list lacks it will not read them.
const std::vector<std::string>& RecordedSaveFiles() {
  static const std::vector<std::string> files{"prefs.json", "prefs.json.bak"};
  return files;
}

// Goes through the text in one pass: the header, then frames, then at most one end line. A text
// that stops without an end line still returns true, with `complete` left false for the caller to
// judge. On failure `out` may hold the part read so far.
bool ParseRecording(const std::string& text, const std::string& name, Recording* out, std::string* error) {
  *out = Recording{};
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool header = false;
  glm::ivec2 screen{0};
  auto fail = [&](const std::string& what) {
    *error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  LineChecksum sum;
  while (std::getline(in, line)) {
    // Blank lines are counted as well, so the number in a message matches what an editor shows.
    ++lineNo;
    // Has to come before the line reaches the checksum, which was taken without the carriage
    // return.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Messages print what they found, and printing recurses once a level:
    // no line of a recording nests anywhere near this.
    if (JsonNestingTooDeep(line, kMaxJsonNesting))
      return fail("nests deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    // With exceptions turned off, bad JSON comes back as a discarded value.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) return fail("not a line of JSON");
    if (!header) {
      std::string why;
      if (!ParseHeader(j, out, &why)) return fail(why);
      header = true;
      // The header's size applies to the frames until one of them names another.
      screen = out->screen;
      sum.Add(line);
      continue;
    }
    // Blank lines were skipped above, so they may still follow the end line.
    if (out->complete) return fail("a line after the end line");
    if (!j.is_object()) return fail("expected a frame {\"dt\": ...} or the end line {\"end\": ...}");
    if (j.contains("end")) {
      // From version 2 on the end line holds the checksum of every line
      // before it: a flipped bit that still parses would replay another run.
      const bool checked = out->version >= 2;
      // The exact size refuses extra keys: end, frames and check make 3, and version 1 has no
      // check.
      if (j.size() != (checked ? 3u : 2u) || !j.contains("frames") || !j["frames"].is_number_unsigned() ||
          (checked && !j.contains("check")))
        return fail(checked ? "the end line is {\"end\": true, \"frames\": N, \"check\": \"crc32:...\"}"
                            : "the end line is {\"end\": true, \"frames\": N}");
      // Compares unfolded frames, not lines: a line with "n": 3 and one with a press make 4.
      if (j["frames"].get<uint64_t>() != out->frames.size())
        return fail("the end line counts " + std::to_string(j["frames"].get<uint64_t>()) + " frames, the file holds " +
                    std::to_string(out->frames.size()));
      if (checked) {
        const Json& check = j["check"];
        // The end line is not part of the sum, since this branch leaves the loop before sum.Add.
        // The writer likewise takes the text before it writes that line.
        if (!check.is_string() || check.get<std::string>() != sum.Text())
          return fail("the checksum " + Shown(check) + " does not match the recording (" + sum.Text() +
                      "): it was changed or damaged after it was written");
      }
      out->complete = true;
      continue;
    }
    sum.Add(line);
    InputFrame f;
    int64_t count = 1;
    bool hasDt = false;
    for (const auto& [key, value] : j.items()) {
      if (key == "dt") {
        if (!Finite(value) || value.get<double>() < 0 || value.get<double>() > 0.1)
          return fail("frame: \"dt\" must be a number of seconds from 0 to 0.1, found " + Shown(value));
        f.dt = value.get<double>();
        hasDt = true;
      } else if (key == "n") {
        // The upper bound keeps the conversion to int64_t in range and limits how many frames one
        // line can unfold into.
        if (!value.is_number_unsigned() || value.get<uint64_t>() < 1 || value.get<uint64_t>() > 100000000)
          return fail("frame: \"n\" must be a whole number 1 or more, found " + Shown(value));
        count = value.get<int64_t>();
      } else if (key == "screen") {
        // Writes the variable outside the loop, so the new size also holds for the lines after
        // this one.
        if (!ParseScreen(value, &screen))
          return fail("frame: \"screen\" must be [WIDTH, HEIGHT], 1 to 16384 each, found " + Shown(value));
      } else if (key == "in") {
        if (!value.is_array()) return fail("frame: \"in\" must be a list of input entries");
        for (const Json& e : value) {
          InputEvent ev;
          std::string why;
          if (!ParseEvent(e, &ev, &why)) return fail("frame: " + why);
          f.events.push_back(ev);
        }
      } else {
        return fail("frame: unknown key \"" + key + "\" (dt, n, screen, in)");
      }
    }
    if (!hasDt) return fail("frame: \"dt\" is missing");
    // Input belongs to one frame, so a repeat count above 1 cannot go with it. An "n" of 1 beside
    // input is accepted.
    if (count > 1 && !f.events.empty()) return fail("frame: \"n\" repeats frames without input only");
    // Taken after all keys are read, so the place of "screen" within the line makes no difference.
    f.screen = screen;
    // {"dt": 0.02, "n": 3} yields three frames of 0.02 s with the current size and no events. A
    // line with input has a count of 1 and is added as it is.
    for (int64_t i = 0; i < count; ++i) out->frames.push_back(i == 0 ? f : InputFrame{f.dt, f.screen, {}});
  }
  if (!header) {
    lineNo = 1;
    return fail("the recording is empty");
  }
  return true;
}

// A file that cannot be read is reported by name alone; once there is text, ParseRecording adds
// the line number.
bool ReadRecording(const std::filesystem::path& file, Recording* out, std::string* error) {
  std::string text, why;
  if (!ReadScriptFile(file, &text, &why)) {
    *error = file.string() + ": " + why;
    return false;
  }
  return ParseRecording(text, file.string(), out, error);
}

// ---------------------------------------------------------------- writing

void LineChecksum::Add(std::string_view line) {
  // Continues from the earlier value, and the separate "\n" makes line borders count: "ab", "c"
  // and "a", "bc" give different input to the sum.
  crc_ = Crc32(crc_, line);
  crc_ = Crc32(crc_, "\n");
}

std::string LineChecksum::Text() const { return Crc32Text(crc_); }

// Finishes a recording nobody closed, end line included. A destructor has no way to report, so
// callers that need to know of a failure call Close themselves.
RecordingWriter::~RecordingWriter() {
  std::string ignored;
  if (out_.is_open()) Close(&ignored);
}

bool RecordingWriter::Open(const std::filesystem::path& file, const Recording& header, std::string* error) {
  file_ = file;
  // A file already at this path is emptied.
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    *error = file.string() + ": " + std::strerror(errno);
    return false;
  }
  // The ordered type writes keys in the order they are set here, where the plain one would sort
  // them.
  nlohmann::ordered_json h;
  h["format"] = kFormat;
  h["version"] = Recording::kVersion;
  h["game"] = header.game;
  h["seed"] = header.seed;
  h["screen"] = {header.screen.x, header.screen.y};
  h["scene"] = header.scene;
  h["save"] = header.save;
  // Add compares frames with this, so a first frame at the header's size needs no "screen".
  screen_ = header.screen;
  // Clears an older error, so the message below does not blame this write for it.
  errno = 0;
  Write(h.dump());
  // The stream buffers, so without the flush a full disk would show up only later in the run.
  out_.flush();
  if (!out_) {
    // The stream keeps no reason; the failed write left it in errno (ENOSPC for /dev/full).
    const int err = errno;
    *error = file.string() + ": cannot write the recording (" +
             (err ? std::string(std::strerror(err)) : std::string("write error")) + ")";
    // Once closed, is_open() is false, and later calls to Add and Close do nothing.
    out_.close();
    return false;
  }
  return true;
}

// Every line goes through here, which keeps the file and the checksum in step.
void RecordingWriter::Write(const std::string& line) {
  out_ << line << '\n';
  sum_.Add(line);
  // A run that crashes keeps all but its last moments.
  if (++linesSinceFlush_ >= 64) {
    out_.flush();
    linesSinceFlush_ = 0;
  }
  // Add returns nothing, so a failure is remembered here until Close can report it.
  if (!out_) failed_ = true;
}

void RecordingWriter::FlushPending() {
  if (!pending_) return;
  nlohmann::ordered_json j;
  j["dt"] = pendingDt_;
  // Left out for a single frame, as the parser takes a missing "n" as 1.
  if (pendingCount_ > 1) j["n"] = pendingCount_;
  Write(j.dump());
  pending_ = false;
  pendingCount_ = 0;
}

// Of 120 quiet frames with the same dt followed by a press, the first starts a pending run, 119
// raise its count, and the press writes one line with "n": 120 and then its own.
void RecordingWriter::Add(const InputFrame& frame) {
  if (!out_.is_open()) return;
  ++frames_;
  const bool quiet = frame.events.empty() && frame.screen == screen_;
  // The steps are compared exactly, because each frame of the run is played back with the one dt
  // that was stored.
  if (quiet && pending_ && pendingDt_ == frame.dt) {
    ++pendingCount_;
    return;
  }
  // The waiting frames came earlier, so they must reach the file before this one.
  FlushPending();
  if (quiet) {
    pending_ = true;
    pendingDt_ = frame.dt;
    pendingCount_ = 1;
    return;
  }
  nlohmann::ordered_json j;
  j["dt"] = frame.dt;
  // A change of size makes a frame not quiet, so it gets its own line even without input.
  if (frame.screen != screen_) {
    j["screen"] = {frame.screen.x, frame.screen.y};
    screen_ = frame.screen;
  }
  if (!frame.events.empty()) {
    Json in = Json::array();
    for (const InputEvent& e : frame.events) in.push_back(EventJson(e));
    j["in"] = std::move(in);
  }
  Write(j.dump());
}

bool RecordingWriter::Close(std::string* error) {
  // Makes a second Close harmless, including the one from the destructor.
  if (!out_.is_open()) return true;
  // `frames_` already counts the waiting frames, so they must be written before the total, and the
  // checksum has to include their line.
  FlushPending();
  nlohmann::ordered_json end;
  end["end"] = true;
  end["frames"] = frames_;
  end["check"] = sum_.Text();
  Write(end.dump());
  // Closing writes out the rest of the buffer and can itself fail, so the result is judged only
  // afterwards.
  out_.close();
  if (failed_ || out_.fail()) {
    *error = file_.string() + ": the recording could not be written in full";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- recording a run

bool RunRecorder::Start(const CommandLine& cl, const std::filesystem::path& dataDir, uint64_t seed, glm::ivec2 screen,
                        std::string* error) {
  // Leaves `active_` false, so Stop has nothing to do and also reports success.
  if (cl.record.empty()) return true;
  Recording header;
  header.game = TRAWL_VERSION;
  header.seed = seed;
  header.screen = screen;
  header.scene = cl.scene;
  for (const std::string& name : RecordedSaveFiles()) {
    std::string text, why;
    std::error_code ec;
    // A save file that is missing or cannot be read is left out of the header, and the replay then
    // starts without it.
    if (std::filesystem::exists(dataDir / name, ec) && ReadScriptFile(dataDir / name, &text, &why))
      header.save[name] = text;
  }
  if (!writer_.Open(cl.record, header, error)) return false;
  // The hook keeps `this`, so the recorder must stay in place until Stop removes the hook. It is
  // set after Open, which puts the header ahead of the first frame.
  Input::SetRecorder([this](const InputFrame& f) { writer_.Add(f); });
  active_ = true;
  return true;
}

bool RunRecorder::Stop(std::string* error) {
  if (!active_) return true;
  // Cleared first, so the Stop in the destructor does not close or report again.
  active_ = false;
  // Unhooked before the writer closes, so no frame is handed to a finished recording.
  Input::SetRecorder(nullptr);
  return writer_.Close(error);
}

RunRecorder::~RunRecorder() {
  std::string ignored;
  Stop(&ignored);
}

// ---------------------------------------------------------------- playing back

int RunReplay(const CommandLine& cl, const std::filesystem::path& contentDir) {
  Recording rec;
  std::string error;
  if (!ReadRecording(cl.replay, &rec, &error)) {
    std::cerr << "trawl: --replay: " << error << "\n";
    return 2;
  }
  if (rec.version < 2)
    std::cerr << "trawl: --replay " << cl.replay << ": note: a version " << rec.version
              << " recording carries no checksum, so damage to it cannot be told\n";
  if (!rec.complete)
    std::cerr << "trawl: --replay " << cl.replay
              << ": note: the recording has no end line (the recorded run did not finish); playing what it holds"
              << (rec.version >= 2 ? ", unchecked (the checksum is in the end line)" : "") << "\n";

  // The replay's saves live apart from the player's and go when it ends.
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "trawl-replay.XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero byte.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    std::cerr << "trawl: --replay: cannot make a folder for the replay's saves: " << std::strerror(errno) << "\n";
    return 1;
  }
  const std::filesystem::path dataDir(buf.data());
  // Declared before the window and the engine, so it is destroyed after them and the folder
  // outlasts both. It also covers the early returns below.
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code e;
      std::filesystem::remove_all(dir, e);
    }
  } cleanup{dataDir};
  for (const auto& [name, text] : rec.save) {
    std::ofstream f(dataDir / name, std::ios::binary);
    f << text;
    if (!f) {
      std::cerr << "trawl: --replay: cannot write the recorded save " << name << " to " << dataDir << "\n";
      return 1;
    }
  }

  std::unique_ptr<backend::GameWindow> window;
  if (!cl.headless) {
    backend::WindowOptions wo;
    wo.width = rec.screen.x;
    wo.height = rec.screen.y;
    wo.sizeGiven = true;
    wo.contentDir = contentDir.string();
    // The loop below keeps the pace by sleeping, so waiting for the display as well would slow it.
    wo.vsync = false;
    window = OpenWindow(wo, &error);
    if (!window) {
      std::cerr << "trawl: --replay: cannot open a window: " << error << " (add --headless to replay without one)\n";
      return 1;
    }
  }

  // Declared after the window and so destroyed before it, which matters because the render
  // callback holds a plain pointer to that window.
  Engine engine(SessionOptions(contentDir, dataDir, rec.seed, rec.screen, cl.headless));
  // Otherwise thread timing would decide in which frame a load is finished, and the replay could
  // drift from the recorded run.
  engine.Service<ResourceStore>().waitForWorkers = true;
  Log::SetEchoLevel(LogLevel::Warning);
  if (window) {
    backend::GameWindow* w = window.get();
    engine.render = [w, &engine] { w->Render(BuildRenderFrame(engine)); };
  }
  if (!StartGame(rec.scene, &error)) {
    std::cerr << "trawl: the game cannot start: " << error << "\n";
    return 1;
  }
  // Only the recording steers: the window's own mouse and keys are ignored.
  Input::SetLiveInputClosed(true);
  // The closed state is not tied to this run, so the destructor lifts it on each way out, the
  // return for a signal included.
  struct Reopen {
    ~Reopen() { Input::SetLiveInputClosed(false); }
  } reopen;

  const double startedAt = window ? window->Now() : 0;
  double played = 0;
  size_t n = 0;
  for (const InputFrame& f : rec.frames) {
    if (window && !window->PumpEvents()) break;  // closed: stop where it is
    if (QuitSignals::Pending()) return 0;        // the program reports the signal; the save copy goes
    // The size is set before the input is played, so pointer positions meet the screen they were
    // recorded on.
    if (f.screen != engine.screenSize()) engine.SetScreenSize(f.screen);
    Input::Play(f);
    engine.Frame(f.dt);
    ++n;
    if (window) {
      // As fast as it was played, not faster.
      played += f.dt;
      // Measured from the start, so small oversleeps do not add up. With 1.0 s played and 0.9 s
      // gone by it sleeps 0.1 s; with 1.2 s gone by it goes straight on until it has caught up.
      double ahead = played - (window->Now() - startedAt);
      if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
    }
  }
  if (n < rec.frames.size())
    std::cerr << "trawl: --replay: stopped after " << n << " of " << rec.frames.size() << " frames\n";
  // Also printed when the window was closed early, and then describes the state after the last
  // frame played.
  std::cout << Driver::DumpLine() << "\n";
  return 0;
}

}  // namespace trawl
