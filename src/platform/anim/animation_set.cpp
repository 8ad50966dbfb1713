/*
 * Reads animation sets from JSON and works out the value of a track at a given time.
 * AnimationLibrary::Load turns a path into a file, parses the text and hands it to
 * ParseAnimationSet, which goes down through states, tracks and keys and gathers errors in a
 * LoadContext. The result is shared and const, so several animators can play one set. Looping
 * states are also baked to a grid while parsing, after their keys and duration have been checked,
 * and sampling then uses either the keys or that grid.
 */
#include "platform/anim/animation_set.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/fields.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/space.h"

namespace trawl {

namespace fs = std::filesystem;

namespace {

// One row ties an enum value to its JSON name and its count of numbers. The parser, the error
// texts and the two lookup functions below read this table, so a new property starts here.
struct PropertyEntry {
  AnimProperty property;
  const char* name;
  int arity;
};
constexpr PropertyEntry kProperties[] = {
    {AnimProperty::LocalPosition, "localPosition", 3},
    {AnimProperty::LocalEulerAngles, "localEulerAngles", 3},
    {AnimProperty::LocalScale, "localScale", 3},
    {AnimProperty::Alpha, "alpha", 1},
    {AnimProperty::AnchoredPosition, "anchoredPosition", 2},
};

std::string PropertyList() {
  std::string s;
  for (auto& p : kProperties) s += (s.empty() ? "" : ", ") + std::string(p.name);
  return s;
}

// Reports members other than the allowed ones (typos would otherwise vanish).
void CheckMembers(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx,
                  const std::string& ptr) {
  // Nothing is returned to the caller: the error put in ctx is what rejects the file, at the
  // failed() test that ends ParseAnimationSet.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
    if (!known) ctx.Error(ptr + "/" + JsonPointerStep(it.key()), "unknown member \"" + it.key() + "\"");
  }
}

// Fills `out` from the time, the values and an optional curve name at the end. For localScale,
// [0.15, 1.04, "OutQuad"] has n = 2, the name brings it down to 1, and the single value spreads to
// (1.04, 1.04, 1.04). The track's property must be set before the call, as it decides how many
// values are right.
bool ParseKey(const Json& k, const AnimTrack& track, AnimKey* out, LoadContext& ctx, const std::string& ptr) {
  const int arity = AnimPropertyArity(track.property);
  if (!k.is_array() || k.empty()) {
    ctx.Error(ptr, "expected a key [time, value...], found " + JsonTypeName(k));
    return false;
  }
  if (!k[0].is_number()) {
    ctx.Error(ptr + "/0", "expected the key time in seconds, found " + JsonTypeName(k[0]));
    return false;
  }
  if (!JsonToFloat(k[0], &out->time)) {
    ctx.Error(ptr + "/0", "key time out of range");
    return false;
  }
  // Written as a negated test so that a NaN would be refused as well.
  if (!(out->time >= 0)) {
    ctx.Error(ptr + "/0", "a key time cannot be negative");
    return false;
  }
  size_t n = k.size() - 1;
  if (n >= 1 && k.back().is_string()) {
    --n;
    const Json& e = k.back();
    auto ease = EaseFromName(e.get<std::string>());
    if (!ease) {
      ctx.Error(ptr + "/" + std::to_string(k.size() - 1), "unknown easing curve \"" + e.get<std::string>() + "\"");
      return false;
    }
    out->ease = *ease;
  }
  const bool uniform = track.property == AnimProperty::LocalScale && n == 1;
  if (static_cast<int>(n) != arity && !uniform) {
    std::string want = std::to_string(arity) + (arity == 1 ? " value" : " values");
    if (track.property == AnimProperty::LocalScale) want = "1 or 3 values";
    ctx.Error(ptr, std::string(AnimPropertyName(track.property)) + " keys take " + want + " after the time, found " +
                       std::to_string(n));
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!k[i + 1].is_number()) {
      ctx.Error(ptr + "/" + std::to_string(i + 1), "expected a number, found " + JsonTypeName(k[i + 1]));
      return false;
    }
    // The count check above keeps i below 3, the size of the vector. Unused parts stay 0.
    if (!JsonToFloat(k[i + 1], &out->value[static_cast<int>(i)])) {
      ctx.Error(ptr + "/" + std::to_string(i + 1), "number out of range");
      return false;
    }
  }
  if (uniform) out->value = glm::vec3(out->value.x);
  return true;
}

// Goes on after a bad path, flag or key so that one run reports several problems, but stops when
// the property is missing or unknown, since the keys cannot be judged without it. On true, the
// track holds at least one key.
bool ParseTrack(const Json& j, AnimTrack* track, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected a track object, found " + JsonTypeName(j));
    return false;
  }
  CheckMembers(j, {"path", "property", "relative", "keys"}, ctx, ptr);
  bool ok = true;
  if (j.contains("path")) {
    if (j["path"].is_string()) track->path = j["path"].get<std::string>();
    else {
      ctx.Error(ptr + "/path", "expected a child path (a string), found " + JsonTypeName(j["path"]));
      ok = false;
    }
  }
  if (!j.contains("property") || !j["property"].is_string()) {
    ctx.Error(ptr + "/property", "expected one of " + PropertyList());
    return false;
  }
  const std::string name = j["property"].get<std::string>();
  auto it = std::find_if(std::begin(kProperties), std::end(kProperties), [&](auto& p) { return name == p.name; });
  if (it == std::end(kProperties)) {
    ctx.Error(ptr + "/property", "unknown property \"" + name + "\"; expected one of " + PropertyList());
    return false;
  }
  track->property = it->property;
  if (j.contains("relative")) {
    if (j["relative"].is_boolean()) track->relative = j["relative"].get<bool>();
    else {
      ctx.Error(ptr + "/relative", "expected a boolean, found " + JsonTypeName(j["relative"]));
      ok = false;
    }
  }
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
    ctx.Error(ptr + "/keys", "expected a non-empty array of keys");
    return false;
  }
  const Json& keys = j["keys"];
  // Keys are compared with the last one accepted, so a refused key does not set off a second
  // complaint about its neighbour. Equal times pass: two keys at 1 s make a jump there.
  for (size_t i = 0; i < keys.size(); ++i) {
    AnimKey key;
    std::string kp = ptr + "/keys/" + std::to_string(i);
    if (!ParseKey(keys[i], *track, &key, ctx, kp)) {
      ok = false;
      continue;
    }
    if (!track->keys.empty() && key.time < track->keys.back().time) {
      ctx.Error(kp + "/0", "key times must not go backwards (" + std::to_string(key.time) + " s after " +
                               std::to_string(track->keys.back().time) + " s)");
      ok = false;
      continue;
    }
    track->keys.push_back(key);
  }
  if (track->property == AnimProperty::LocalEulerAngles && !track->keys.empty()) {
    // Counts the axes whose angle differs from the first key, compared exactly. Keys (0, -20, 5)
    // and (0, 20, 5) change y alone, giving turnAxis 1; a change in z as well would give -1. When
    // nothing changes the axis stays 1, and the track is a constant turn about y.
    int changing = 0;
    int axis = 1;
    for (int a = 0; a < 3; ++a) {
      const float first = track->keys.front().value[a];
      if (std::any_of(track->keys.begin(), track->keys.end(), [&](const AnimKey& k) { return k.value[a] != first; })) {
        ++changing;
        axis = a;
      }
    }
    track->turnAxis = changing <= 1 ? axis : -1;
  }
  return ok;
}

// Checks the members one at a time, then the rules that tie them together: keys within the
// duration, and a length above 0 for a loop.
bool ParseState(const Json& j, AnimState* state, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected a state object, found " + JsonTypeName(j));
    return false;
  }
  CheckMembers(j, {"duration", "loop", "next", "tracks"}, ctx, ptr);
  bool ok = true;
  bool hasDuration = false;
  if (j.contains("duration")) {
    const Json& d = j["duration"];
    float seconds = 0;
    if (!JsonToFloat(d, &seconds) || !(seconds >= 0)) {
      ctx.Error(ptr + "/duration", "expected a duration of 0 seconds or more, found " +
                                       (d.is_number() ? d.dump() : JsonTypeName(d)));
      ok = false;
    } else {
      state->duration = seconds;
      hasDuration = true;
    }
  }
  if (j.contains("loop")) {
    if (j["loop"].is_boolean()) state->loop = j["loop"].get<bool>();
    else {
      ctx.Error(ptr + "/loop", "expected a boolean, found " + JsonTypeName(j["loop"]));
      ok = false;
    }
  }
  if (j.contains("next")) {
    if (j["next"].is_string()) state->next = j["next"].get<std::string>();
    else {
      ctx.Error(ptr + "/next", "expected a state name, found " + JsonTypeName(j["next"]));
      ok = false;
    }
  }
  if (j.contains("tracks")) {
    const Json& tracks = j["tracks"];
    if (!tracks.is_array()) {
      ctx.Error(ptr + "/tracks", "expected an array of tracks, found " + JsonTypeName(tracks));
      ok = false;
    } else {
      for (size_t i = 0; i < tracks.size(); ++i) {
        AnimTrack t;
        if (ParseTrack(tracks[i], &t, ctx, ptr + "/tracks/" + std::to_string(i))) state->tracks.push_back(std::move(t));
        else ok = false;
      }
    }
  }
  // The checks below need the complete track list, and a failed track was never stored. Those that
  // were stored have a last key to read.
  if (!ok) return false;
  float lastKey = 0;
  for (size_t i = 0; i < state->tracks.size(); ++i) {
    float end = state->tracks[i].keys.back().time;
    // The small slack lets a key sit on the very end of the state despite float rounding.
    if (hasDuration && end > state->duration + 1e-6f) {
      ctx.Error(ptr + "/tracks/" + std::to_string(i) + "/keys",
                "a key at " + std::to_string(end) + " s lies past the state's duration of " +
                    std::to_string(state->duration) + " s");
      ok = false;
    }
    lastKey = std::max(lastKey, end);
  }
  // Tracks ending at 0.25 and 0.4 s give 0.4; a state without tracks or duration lasts 0 s, which
  // is allowed unless it loops.
  if (!hasDuration) state->duration = lastKey;
  // The animator wraps its clock by this length, so a loop of 0 s has no position to play.
  if (ok && state->loop && !(state->duration > 0)) {
    ctx.Error(ptr + (hasDuration ? "/duration" : ""), "a looping state needs a duration above 0");
    ok = false;
  }
  // A looping state plays on for the whole stage on every fish that has it.
  if (ok && state->loop)
    for (AnimTrack& t : state->tracks) t.BakeGrid(state->duration);
  return ok;
}

bool ReadText(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // For an empty file this insertion marks ss as failed, not `in`, so the function still returns
  // true, with empty text.
  ss << in.rdbuf();
  *out = ss.str();
  return !in.bad();
}

}  // namespace

const char* AnimPropertyName(AnimProperty p) {
  for (auto& e : kProperties)
    if (e.property == p) return e.name;
  return "?";
}

int AnimPropertyArity(AnimProperty p) {
  for (auto& e : kProperties)
    if (e.property == p) return e.arity;
  return 3;
}

namespace {

// The curve is that of the later key, b. From 1.04 at 0.15 s to 1 at 0.25 s, linear, t = 0.2 gives
// u = 0.5 and the value 1.02. Two keys at the same time give u = 1, which lands on b instead of
// dividing by zero.
glm::vec3 Blend(const AnimKey& a, const AnimKey& b, float t, EaseMemo* memo = nullptr) {
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  // Eased progress may overshoot (Back, Elastic): blend without clamping.
  float e;
  if (memo && memo->ease == b.ease && memo->u == u) {
    e = memo->value;
  } else {
    // The exact comparison of u is enough, because tracks with equal key times reach the same u by
    // the same arithmetic. The memo's starting u of -1 matches no real progress, as callers pass a
    // t between the two keys.
    e = Evaluate(b.ease, u);
    if (memo) *memo = {b.ease, u, e};
  }
  return a.value + (b.value - a.value) * e;
}

}  // namespace

// Holds the first value before the first key and the last value after the last.
glm::vec3 AnimTrack::Sample(float t) const {
  if (keys.empty()) return glm::vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than t. With keys at 0, 1, 1 and 2 s, t = 1 takes the pair
  // made of the second key at 1 s and the one at 2 s, so the value after the jump wins.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.time; });
  return Blend(*(it - 1), *it, t);
}

glm::vec3 AnimTrack::Sample(float t, size_t& cursor, EaseMemo* memo) const {
  if (keys.empty()) return glm::vec3(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The pair (i - 1, i) holds t when keys[i - 1].time <= t < keys[i].time:
  // the key upper_bound would find. Forward steps walk on; a wrap or a jump
  // back starts again from the front.
  size_t i = cursor;
  // A cursor of 0 names no pair yet, and one past the end may come from another track. Starting at
  // 1 is valid because the returns above leave at least two keys with t between the first and the
  // last.
  if (i < 1 || i >= keys.size() || keys[i - 1].time > t) i = 1;
  while (keys[i].time <= t) ++i;  // ends: t < keys.back().time
  cursor = i;
  return Blend(keys[i - 1], keys[i], t, memo);
}

// Fills the grid or leaves it empty, and an empty grid sends the animator back to Sample. Needs
// keys, and the duration the state will be wrapped by.
void AnimTrack::BakeGrid(float duration) {
  grid.clear();
  // The cell count is rounded and the step then derived from it, so the last cell ends exactly at
  // the duration. A 0.5 s loop gets 120 cells of 1/240 s.
  const float cells = std::round(duration * kGridRate);
  // Too short or too long a loop is not baked; 4096 cells cover about 17 s.
  if (!(cells >= 1) || cells > kMaxGridCells) return;
  const size_t n = static_cast<size_t>(cells);
  const float step = duration / cells;
  // Every key on a grid line, so no cell straddles two key pairs (nor a
  // jump, where two keys share a time): within a cell the track is one
  // eased blend, which a straight line follows to well under what shows.
  for (const AnimKey& k : keys) {
    const float at = k.time / step;
    if (std::fabs(at - std::round(at)) > 1e-3f) return;
  }
  grid.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // Both ends are computed from the index, not by adding up steps, so rounding errors do not
    // build up along the loop.
    const float t0 = duration * static_cast<float>(i) / cells;
    const float t1 = duration * static_cast<float>(i + 1) / cells;
    GridCell& c = grid[i];
    c.from = Sample(t0);
    // The end is the limit from inside the cell: the blend holding t0 taken
    // on to t1, not the value after a jump at t1.
    if (t0 < keys.front().time || t0 >= keys.back().time) {
      // Outside the keys the value is held, so the cell is flat.
      c.to = c.from;
      continue;
    }
    auto it = std::upper_bound(keys.begin(), keys.end(), t0, [](float x, const AnimKey& k) { return x < k.time; });
    // Rounding can put t1 a hair past the key; the min keeps the progress from running beyond 1.
    c.to = Blend(*(it - 1), *it, std::min(t1, it->time));
  }
  gridScale = cells / duration;
  // Other tracks stop here with an empty turnGrid, which is how the animator tells the two kinds
  // apart.
  if (turnAxis < 0 || property != AnimProperty::LocalEulerAngles) return;
  static const glm::vec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  auto turn = [&](const glm::vec3& v) { return glm::angleAxis(glm::radians(v[turnAxis]), kAxes[turnAxis]); };
  turnGrid.resize(n);
  // These turns leave out the rest pose, which belongs to an animator while the track is shared.
  // The animator multiplies it in.
  for (size_t i = 0; i < n; ++i) turnGrid[i] = {turn(grid[i].from), turn(grid[i].to)};
}

// At 240 cells a second, t = 0.1 gives x = 24: the start of cell 24. At the full duration x equals
// the cell count, so the index is held to the last cell and the fraction to 1. The grid must not
// be empty, or size() - 1 would wrap around.
glm::vec3 AnimTrack::SampleGrid(float t) const {
  const float x = std::max(t, 0.0f) * gridScale;
  const size_t i = std::min(static_cast<size_t>(x), grid.size() - 1);
  const GridCell& c = grid[i];
  return c.from + (c.to - c.from) * std::min(x - static_cast<float>(i), 1.0f);
}

glm::quat AnimTrack::SampleTurnGrid(float t) const {
  const float x = std::max(t, 0.0f) * gridScale;
  const size_t i = std::min(static_cast<size_t>(x), turnGrid.size() - 1);
  const TurnCell& c = turnGrid[i];
  // A cell turns by a degree or so: the straight blend of its ends, set back
  // to unit length, is the turn between them to far below a pixel.
  const float f = std::min(x - static_cast<float>(i), 1.0f);
  return glm::normalize(glm::quat(c.from.w + (c.to.w - c.from.w) * f, c.from.x + (c.to.x - c.from.x) * f,
                                  c.from.y + (c.to.y - c.from.y) * f, c.from.z + (c.to.z - c.from.z) * f));
}

// The pointer leads into the map and is good for as long as the set lives.
const AnimState* AnimationSet::Find(const std::string& name) const {
  auto it = states.find(name);
  return it == states.end() ? nullptr : &it->second;
}

std::shared_ptr<const AnimationSet> ParseAnimationSet(const Json& j, const std::string& path, LoadContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("", "expected an animation set object, found " + JsonTypeName(j));
    return nullptr;
  }
  CheckMembers(j, {"default", "states"}, ctx, "");
  auto set = std::make_shared<AnimationSet>();
  set->path = path;
  if (!j.contains("states") || !j["states"].is_object()) {
    ctx.Error("/states", "expected an object of named states");
    return nullptr;
  }
  // A bad state is left out and the loop goes on, so problems in the others are reported too.
  for (auto it = j["states"].begin(); it != j["states"].end(); ++it) {
    AnimState s;
    s.name = it.key();
    if (ParseState(it.value(), &s, ctx, "/states/" + JsonPointerStep(it.key()))) set->states.emplace(s.name, std::move(s));
  }
  // Names are looked up in the JSON, not in the parsed states, so a state that exists but failed
  // to parse is not also reported as missing. The same goes for "next" below.
  if (j.contains("default")) {
    const Json& d = j["default"];
    if (!d.is_string()) ctx.Error("/default", "expected a state name, found " + JsonTypeName(d));
    else if (!j["states"].contains(d.get<std::string>()))
      ctx.Error("/default", "no state named \"" + d.get<std::string>() + "\"");
    else set->defaultState = d.get<std::string>();
  }
  for (auto& [name, s] : set->states)
    if (!s.next.empty() && !j["states"].contains(s.next))
      ctx.Error("/states/" + JsonPointerStep(name) + "/next", "no state named \"" + s.next + "\"");
  // Past this point the default and each next, when given, name a state in the set; the animator
  // relies on that when it enters the default.
  if (ctx.failed()) return nullptr;
  return set;
}

AnimationLibrary::AnimationLibrary() : AnimationLibrary(Engine::Get().options().contentDir) {}
AnimationLibrary::AnimationLibrary(fs::path contentDir) : contentDir_(std::move(contentDir)) {}

// A path is read from disk at most once per library; later calls get the cached pointer, null
// included. A changed file is therefore not picked up.
std::shared_ptr<const AnimationSet> AnimationLibrary::Load(const std::string& path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  std::vector<std::string> errors;
  std::shared_ptr<const AnimationSet> set;
  fs::path file = contentDir_ / (path + ".json");
  std::string text;
  std::error_code ec;
  // The path is tested before the disk is touched.
  if (!ResourceStore::IsSafePath(path)) {
    errors.push_back("animation set \"" + path + "\": not a plain relative resource path");
  } else if (!fs::is_regular_file(file, ec)) {
    errors.push_back(file.string() + ": no animation set \"" + path + "\"" +
                     (ec && ec != std::errc::no_such_file_or_directory ? " (" + ec.message() + ")" : ""));
  } else if (!ReadText(file, &text)) {
    errors.push_back(file.string() + ": cannot be read: " + std::strerror(errno));
  } else {
    // A set is a few levels deep; nothing needs more than this.
    constexpr int kMaxNesting = 32;
    Json j;
    JsonTextError bad;
    if (!ParseJsonText(text, &j, &bad, kMaxNesting)) {
      errors.push_back(file.string() + ": " + bad.Message());
    } else {
      LoadContext ctx(file.string(), &errors);
      set = ParseAnimationSet(j, path, ctx);
    }
  }
  for (auto& e : errors) {
    Log::Error(e);
    problems_.push_back(e);
  }
  // Stored after a failure too, which is what keeps the errors above from being logged again.
  cache_[path] = set;
  return set;
}

std::vector<std::string> AnimationLibrary::CheckAll() {
  // Marks where the new problems begin. A set that Load has already cached adds none, so its
  // earlier errors are not in the result.
  size_t before = problems_.size();
  fs::path dir = contentDir_ / "Animations";
  std::error_code ec;
  if (fs::is_directory(dir, ec)) {
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      // A link that leads nowhere is listed too (it hides a set); a link
      // (in a copy made of links) counts where it is, not where it points.
      std::error_code fileEc;
      if (it->path().extension() != ".json" || (!it->is_regular_file(fileEc) && !fileEc)) continue;
      fs::path rel = it->path().lexically_relative(contentDir_);
      // Drops the extension and uses forward slashes, giving the form callers pass to Load, such
      // as "Animations/UI/Dialog", so both share one cache entry.
      paths.push_back((rel.parent_path() / rel.stem()).generic_string());
    }
    // Directory order is unspecified; sorting makes the report come out the same each time.
    std::sort(paths.begin(), paths.end());
    for (auto& p : paths) Load(p);
  }
  return {problems_.begin() + static_cast<long>(before), problems_.end()};
}

}  // namespace trawl
