// gen_stages: lays out the thirty stages from the table of stage numbers.
//
//   gen_stages <stages.json> <content-dir>
//
// Writes <content-dir>/Prefabs/Stages/Stage<N>.json for every row of the
// table. Each stage is a course along +z from the start (z = 0) to the dock at
// z = length, open water from x = -15 to 15 with scenery beyond.
//
// Every stage must be winnable by steering alone, so the layout starts from a
// safe line: a wandering path from the start to the dock whose sideways drift
// stays well within what a boat at full lock can follow. Rocks, barrels and
// buoys keep a corridor either side of that line clear; a kraken's passage is
// a gap in a line of big rocks that the line runs through. Sharks swim across
// the lane (they cost fish, not the boat). The last stretch before the dock
// and the first one after the start stay clear.
//
// A rerun gives byte-identical files: every random choice comes from a seed
// per stage, and numbers are rounded before they are written.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gen_math.h"

namespace trawl::gen {
namespace {

using Json = nlohmann::ordered_json;

// ------------------------------------------------------------------ table

struct Row {
  int stage = 0;
  double length = 0;
  int fish = 0;
  std::vector<std::pair<std::string, int>> species;
  int rocks = 0, obstacles = 0, bigRocks = 0, sharks = 0, kraken = 0;
  bool buoysOnly = false, breather = false;
  std::string theme;
};

const std::set<std::string> kThemes = {"beach", "lagoon", "harbour", "cliffs", "reef"};
const std::set<std::string> kFish = {"Fish1", "Fish2", "Fish3", "Fish4"};

struct TableError {
  std::string what;
};

int IntField(const Json& j, const std::string& where, const char* key, int lo, int hi, std::optional<int> fallback = {}) {
  if (!j.contains(key)) {
    if (fallback) return *fallback;
    throw TableError{where + ": missing \"" + key + "\""};
  }
  const Json& v = j[key];
  if (!v.is_number_integer()) throw TableError{where + "/" + key + ": expected a whole number"};
  const long long n = v.get<long long>();
  if (n < lo || n > hi)
    throw TableError{where + "/" + key + ": " + std::to_string(n) + " is outside " + std::to_string(lo) + ".." +
                     std::to_string(hi)};
  return static_cast<int>(n);
}

bool BoolField(const Json& j, const std::string& where, const char* key) {
  if (!j.contains(key)) return false;
  if (!j[key].is_boolean()) throw TableError{where + "/" + key + ": expected true or false"};
  return j[key].get<bool>();
}

std::vector<Row> ReadTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw TableError{path + ": cannot be read"};
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded()) throw TableError{path + ": not valid JSON"};
  if (!doc.is_object() || !doc.contains("stages") || !doc["stages"].is_array())
    throw TableError{path + ": expected an object with a \"stages\" array"};
  std::vector<Row> rows;
  for (size_t i = 0; i < doc["stages"].size(); ++i) {
    const Json& j = doc["stages"][i];
    const std::string where = path + ": /stages/" + std::to_string(i);
    if (!j.is_object()) throw TableError{where + ": expected an object"};
    Row r;
    r.stage = static_cast<int>(i) + 1;
    // The fish spawn from z = 30 on, and wander between 0 and the finish.
    r.length = IntField(j, where, "length", 120, 1000);
    r.fish = IntField(j, where, "fish", 0, 200);
    r.rocks = IntField(j, where, "rocks", 0, 200);
    r.obstacles = IntField(j, where, "obstacles", 0, 200);
    r.bigRocks = IntField(j, where, "bigRocks", 0, 100);
    r.sharks = IntField(j, where, "sharks", 0, 20);
    r.kraken = IntField(j, where, "kraken", 0, 5);
    r.buoysOnly = BoolField(j, where, "buoysOnly");
    r.breather = BoolField(j, where, "breather");
    if (!j.contains("theme") || !j["theme"].is_string() || !kThemes.count(j["theme"].get<std::string>()))
      throw TableError{where + "/theme: expected one of beach, lagoon, harbour, cliffs, reef"};
    r.theme = j["theme"].get<std::string>();
    if (!rows.empty() && rows.back().theme == r.theme)
      throw TableError{where + "/theme: \"" + r.theme + "\" again; consecutive stages must look different"};
    if (!j.contains("species") || !j["species"].is_object() || j["species"].empty())
      throw TableError{where + "/species: expected an object of fish templates and weights"};
    for (const auto& [name, w] : j["species"].items()) {
      if (!kFish.count(name)) throw TableError{where + "/species/" + name + ": no such fish (Fish1..Fish4)"};
      if (!w.is_number_integer() || w.get<int>() < 1 || w.get<int>() > 10)
        throw TableError{where + "/species/" + name + ": expected a weight 1..10"};
      r.species.emplace_back(name, w.get<int>());
    }
    rows.push_back(std::move(r));
  }
  if (rows.empty()) throw TableError{path + ": no stages"};
  return rows;
}

// ---------------------------------------------------------------- numbers

// Rounded to 1/100 and written as a whole number when it is one, so the text
// never depends on how a sum happened to round.
Json N(double v) {
  const long long c = std::llround(v * 100.0);
  if (c % 100 == 0) return Json(c / 100);
  return Json(static_cast<double>(c) / 100.0);
}
Json V(double x, double y, double z) { return Json::array({N(x), N(y), N(z)}); }

std::string Hex6(uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%06X", rgb & 0xFFFFFFu);
  return buf;
}

// The templates' own layout: small values on one line, the tree indented.
std::string Dump(const Json& v, int indent, size_t lead) {
  const std::string flat = v.dump(-1);
  std::string spaced;
  // Same spacing as the hand-written templates: ", " and ": " outside strings.
  bool inString = false;
  for (size_t i = 0; i < flat.size(); ++i) {
    const char c = flat[i];
    spaced += c;
    if (c == '"' && (i == 0 || flat[i - 1] != '\\')) inString = !inString;
    if (!inString && (c == ',' || c == ':')) spaced += ' ';
  }
  const size_t width = 118;
  if (lead + spaced.size() <= width || !(v.is_object() || v.is_array()) || v.empty()) return spaced;
  const std::string pad(static_cast<size_t>(indent + 2), ' ');
  std::string out;
  if (v.is_object()) {
    out = "{\n";
    bool first = true;
    for (const auto& [k, x] : v.items()) {
      if (!first) out += ",\n";
      first = false;
      const std::string pre = pad + Json(k).dump() + ": ";
      out += pre + Dump(x, indent + 2, pre.size() + 1);
    }
    return out + "\n" + std::string(static_cast<size_t>(indent), ' ') + "}";
  }
  out = "[\n";
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ",\n";
    out += pad + Dump(v[i], indent + 2, static_cast<size_t>(indent) + 3);
  }
  return out + "\n" + std::string(static_cast<size_t>(indent), ' ') + "]";
}

// ---------------------------------------------------------------- objects

Json Transform(double x, double y, double z, double yaw = 0, double scale = 1) {
  Json t = {{"position", V(x, y, z)}};
  if (yaw != 0) t["rotation"] = V(0, yaw, 0);
  if (scale != 1) t["scale"] = N(scale);
  return t;
}

Json Mesh(const std::string& name, const std::string& mesh, Json transform, const std::string& colour = "") {
  Json fields = {{"mesh", mesh}};
  if (!colour.empty()) fields["color"] = colour;
  return {{"name", name}, {"transform", std::move(transform)}, {"components", Json::array({{{"type", "MeshRenderer"}, {"fields", fields}}})}};
}

Json Box(const std::string& name, double x, double y, double z, double sx, double sy, double sz, uint32_t rgb) {
  Json t = {{"position", V(x, y, z)}, {"scale", V(sx, sy, sz)}};
  return Mesh(name, "prim:box", t, Hex6(rgb));
}

Json Instance(const std::string& path, Json transform, const std::string& name = "") {
  Json o = {{"instance", path}};
  if (!name.empty()) o["name"] = name;
  o["transform"] = std::move(transform);
  return o;
}

Json Group(const std::string& name, Json children) { return {{"name", name}, {"children", std::move(children)}}; }

// ------------------------------------------------------------------ layout

// Hazards reach at most this far from their centre (their trigger radius).
double RadiusOf(const std::string& kind) {
  if (kind == "BigRock") return 2.4;
  if (kind == "Rock") return 1.2;
  if (kind == "Barrel") return 0.7;
  return 0.6;  // Buoy
}

// Half the width of the corridor kept clear around the safe line: the boat
// (1.2 wide, up to about 2 across when it leans into a turn) with room to
// spare for a late correction.
const double kCorridor = 3.6;
// Hazards start after the start straight and stop short of the dock.
const double kFirstZ = 40, kDockClear = 28;
// The safe line moves at most this much sideways per 25 units forward; a
// boat at full lock drifts about 11.
const double kPathStep = 7.0, kPathEvery = 25.0, kPathRange = 8.0;

struct Hazard {
  std::string kind;
  double x, z, yaw;
};

struct Shark {
  std::vector<std::pair<double, double>> route;  // x, z
};

struct Passage {
  double x, z;
  int krakenSide;  // -1: the kraken sits left of the gap, 1: right
};

class Stage {
 public:
  explicit Stage(const Row& row) : row_(row), rng_(0x57A6E000ull + static_cast<uint64_t>(row.stage) * 7919ull) {}

  Json Build() {
    MakePath();
    PlacePassages();
    PlaceSharks();
    PlaceHazards();
    Json fishType = Json::array();
    for (const auto& [name, weight] : row_.species)
      for (int i = 0; i < weight; ++i) fishType.push_back({{"template", "Prefabs/Fish/" + name}});
    Json root;
    root["name"] = "Stage" + std::to_string(row_.stage);
    root["components"] = Json::array(
        {{{"type", "LevelController"}, {"fields", {{"fishTotal", row_.fish}, {"fishType", fishType}}}}});
    root["children"] = Json::array({Scenery(), HazardObjects(),
                                    Instance("Prefabs/Props/Dock", Transform(0, 0, row_.length), "FinishArea")});
    return root;
  }

 private:
  double PathX(double z) const {
    const double t = std::clamp(z / kPathEvery, 0.0, static_cast<double>(path_.size() - 1));
    const size_t i = std::min(static_cast<size_t>(t), path_.size() - 2);
    return Lerp(path_[i], path_[i + 1], t - static_cast<double>(i));
  }

  void MakePath() {
    // Stage 1 teaches steering: gentle bends only.
    const double step = row_.stage == 1 ? 4.0 : kPathStep;
    const int points = static_cast<int>(std::ceil(row_.length / kPathEvery)) + 2;
    path_.push_back(0);
    for (int i = 1; i < points; ++i) {
      double x = path_.back() + step * rng_.Bipolar();
      // Lean back toward the middle near the sides, so the line never hugs them.
      if (std::fabs(x) > kPathRange) x = path_.back() - std::copysign(step * rng_.Uniform(), path_.back());
      path_.push_back(std::clamp(x, -kPathRange, kPathRange));
    }
  }

  bool Reserved(double z) const {
    for (const Passage& p : passages_)
      if (z > p.z - 16 && z < p.z + 10) return true;
    return false;
  }

  void PlacePassages() {
    const double first = kFirstZ + 20, last = row_.length - kDockClear - 12;
    for (int i = 0; i < row_.kraken; ++i) {
      const double z = std::round(first + (last - first) * (i + 0.5 + 0.25 * rng_.Bipolar()) / row_.kraken);
      passages_.push_back({PathX(z), z, rng_.Uniform() < 0.5 ? -1 : 1});
    }
  }

  void PlaceSharks() {
    const double first = kFirstZ + 10, last = row_.length - kDockClear - 14;
    for (int i = 0; i < row_.sharks; ++i) {
      double z = first + (last - first) * (i + 0.5 + 0.3 * rng_.Bipolar()) / row_.sharks;
      for (int tries = 0; tries < 100 && (Reserved(z) || Reserved(z + 12)); ++tries)
        z = first + (last - first) * rng_.Uniform();
      const double side = rng_.Uniform() < 0.5 ? -1 : 1;
      const double dz = 4 + 8 * rng_.Uniform();
      Shark s;
      s.route.push_back({side * (11 + 2 * rng_.Uniform()), z});
      s.route.push_back({-side * (11 + 2 * rng_.Uniform()), z + dz});
      // Later sharks sweep back on a second leg further along.
      if (row_.stage >= 15 && rng_.Uniform() < 0.5) s.route.push_back({side * (5 + 6 * rng_.Uniform()), z + dz + 6});
      sharks_.push_back(s);
    }
  }

  bool Clear(double x, double z, double r) const {
    for (const Hazard& h : hazards_) {
      const double d = std::hypot(h.x - x, h.z - z);
      if (d < r + RadiusOf(h.kind) + 1.2) return false;
    }
    return true;
  }

  void PlaceHazards() {
    // The passages first: a kraken beside the gap the safe line runs
    // through, and big rocks shoulder to shoulder out past both sides of the
    // lane, so the gap is the only way by.
    const double gap = 7.0;
    for (const Passage& p : passages_) {
      const double kx = p.x + p.krakenSide * (gap / 2 + 2.6);
      // It faces the oncoming boat, turned a little toward the gap it guards.
      krakens_.push_back({"Kraken", kx, p.z, p.krakenSide < 0 ? -20.0 : 20.0});
      auto wall = [&](double from, int dir) {
        for (double x = from; std::fabs(x) < 19; x += dir * 4.6)
          hazards_.push_back({"BigRock", x, p.z + 0.5 * rng_.Bipolar(), std::round(rng_.Uniform() * 36) * 10});
      };
      wall(p.x - p.krakenSide * (gap / 2 + 2.4), -p.krakenSide);
      wall(kx + p.krakenSide * (2.6 + 2.2), p.krakenSide);
    }
    std::vector<std::string> kinds;
    for (int i = 0; i < row_.rocks; ++i) kinds.push_back("Rock");
    for (int i = 0; i < row_.bigRocks; ++i) kinds.push_back("BigRock");
    for (int i = 0; i < row_.obstacles; ++i) kinds.push_back(row_.buoysOnly || rng_.Uniform() < 0.4 ? "Buoy" : "Barrel");
    for (size_t i = kinds.size(); i > 1; --i) std::swap(kinds[i - 1], kinds[static_cast<size_t>(rng_.Uniform() * i)]);
    // Spread them evenly over the free stretches, each a little off its slot.
    std::vector<std::pair<double, double>> free;
    const double lo = kFirstZ, hi = row_.length - kDockClear;
    double start = lo;
    for (double z = lo; z <= hi; z += 1) {
      if (Reserved(z)) {
        if (z > start) free.push_back({start, z});
        start = z + 1;
      }
    }
    if (hi > start) free.push_back({start, hi});
    double total = 0;
    for (auto [a, b] : free) total += b - a;
    auto zAt = [&](double u) {
      for (auto [a, b] : free) {
        if (u <= b - a) return a + u;
        u -= b - a;
      }
      return free.back().second;
    };
    const size_t n = kinds.size();
    for (size_t i = 0; i < n; ++i) {
      const std::string& kind = kinds[i];
      const double r = RadiusOf(kind);
      bool placed = false;
      for (int tries = 0; tries < 200 && !placed; ++tries) {
        const double spread = tries < 40 ? 0.35 : 0.5 + tries / 100.0;
        const double u = total * (static_cast<double>(i) + 0.5 + spread * rng_.Bipolar()) / static_cast<double>(n);
        const double z = zAt(std::clamp(u, 0.0, total));
        const double side = rng_.Uniform() < 0.5 ? -1 : 1;
        // Most sit near the line, where the player has to think about them.
        const double off = kCorridor + r + 7.0 * rng_.Uniform() * rng_.Uniform();
        const double x = PathX(z) + side * off;
        if (std::fabs(x) > 14.5 - (kind == "BigRock" ? 1.5 : 0)) continue;
        if (!Clear(x, z, r)) continue;
        hazards_.push_back({kind, x, z, std::round(rng_.Uniform() * 36) * 10});
        placed = true;
      }
      if (!placed)
        throw TableError{"stage " + std::to_string(row_.stage) + ": no room for " + kind + " " + std::to_string(i) +
                         "; lengthen the stage or thin its hazards"};
    }
    std::stable_sort(hazards_.begin(), hazards_.end(), [](const Hazard& a, const Hazard& b) { return a.z < b.z; });
  }

  Json HazardObjects() {
    Json out = Json::array();
    for (const Hazard& h : hazards_) {
      std::string path = "Prefabs/Hazards/" + (h.kind == "Barrel" ? std::string("Obstacle") : h.kind);
      out.push_back(Instance(path, Transform(h.x, 0, h.z, h.yaw)));
    }
    for (const Hazard& k : krakens_) out.push_back(Instance("Prefabs/Hazards/Kraken", Transform(k.x, 0, k.z, k.yaw)));
    for (size_t i = 0; i < sharks_.size(); ++i) {
      const Shark& s = sharks_[i];
      const std::string name = "Shark" + std::to_string(i);
      // The shark's body starts 12 units left of its root, where the route
      // begins; the points are the root's own children.
      const double rx = s.route[0].first + 12, rz = s.route[0].second;
      Json points = Json::array(), children = Json::array();
      for (size_t k = 0; k < s.route.size(); ++k) {
        const std::string pn = "R" + std::to_string(k);
        points.push_back({{"ref", "Hazards/" + name + "/" + pn}});
        children.push_back({{"name", pn}, {"transform", {{"position", V(s.route[k].first - rx, -0.55, s.route[k].second - rz)}}}});
      }
      Json o = Instance("Prefabs/Hazards/Shark", Transform(rx, 0, rz), name);
      o["components"] = Json::array({{{"type", "Predator"}, {"fields", {{"patrolPoints", points}}}}});
      o["children"] = children;
      out.push_back(o);
    }
    return Group("Hazards", out);
  }

  // ---------------------------------------------------------------- scenery

  struct Look {
    uint32_t bank, top;
    double height, innerMin, innerMax;
    double palmEvery, reefEvery, laneBuoyEvery, rockEvery, jettyEvery, sandbarEvery;
    bool grass, lighthouse;
  };

  Look LookOf(const std::string& theme) const {
    const uint32_t sand = 0xF2D7A0, rock = 0x8A8F99;
    if (theme == "beach") return {sand, sand, 0.8, 18, 21, 11, 38, 40, 45, 0, 0, false, false};
    if (theme == "lagoon") return {sand, 0x27AE60, 0.8, 18, 20.5, 8, 18, 0, 0, 0, 30, true, false};
    if (theme == "harbour") return {0xD9C49A, 0xB7844F, 1.0, 22, 23, 30, 0, 20, 0, 42, 0, false, true};
    if (theme == "cliffs") return {rock, 0x9AA0A8, 2.6, 18, 22.5, 0, 0, 0, 11, 0, 0, false, true};
    return {sand, sand, 0.5, 27, 31, 24, 11, 28, 0, 0, 22, false, true};  // reef
  }

  Json Scenery() {
    const Look look = LookOf(row_.theme);
    const double from = -30, to = row_.length + 30;
    Json banks = Json::array(), palms = Json::array(), reefs = Json::array(), props = Json::array(),
         buoys = Json::array();
    // Banks: a ragged shore of overlapping stretches on each side.
    std::vector<std::pair<double, double>> shore[2];  // per side: (z end, inner edge)
    int bankNo = 0;
    for (int s = 0; s < 2; ++s) {
      const double side = s ? 1 : -1;
      for (double z = from; z < to;) {
        const double len = 22 + 24 * rng_.Uniform();
        const double inner = look.innerMin + (look.innerMax - look.innerMin) * rng_.Uniform();
        const double width = 16;
        const double zc = z + len / 2;
        banks.push_back(Box("Bank" + std::to_string(bankNo++), side * (inner + width / 2), look.height / 2 - 0.2, zc,
                            width, look.height, len + 3, look.bank));
        if (look.grass || look.top != look.bank) {
          // A grass crown on lagoon islands; a wooden quay edge in the harbour; a
          // lighter lip on the cliffs.
          const double w = look.grass ? width - 3 : 1.2;
          const double x = look.grass ? inner + 2 + w / 2 : inner + w / 2 - 0.05;
          banks.push_back(Box("Bank" + std::to_string(bankNo++), side * x, look.height - 0.2 + 0.1, zc, w, 0.2,
                              len + (look.grass ? -4 : 3), look.top));
        }
        shore[s].push_back({z + len, inner});
        z += len;
      }
    }
    auto innerAt = [&](int s, double z) {
      for (auto [end, inner] : shore[s])
        if (z <= end) return inner;
      return shore[s].back().second;
    };
    const double top = look.height - 0.2;
    int count = 0;
    if (look.palmEvery > 0)
      for (int s = 0; s < 2; ++s)
        for (double z = from + 5 + rng_.Uniform() * look.palmEvery; z < to; z += look.palmEvery * (0.6 + 0.8 * rng_.Uniform())) {
          const double side = s ? 1 : -1;
          const double x = side * (innerAt(s, z) + 2 + 5 * rng_.Uniform());
          palms.push_back(Mesh("Palm" + std::to_string(count++), "Models/Props/Palm",
                               Transform(x, top, z, std::round(rng_.Uniform() * 36) * 10, 0.9 + 0.4 * rng_.Uniform())));
        }
    count = 0;
    if (look.reefEvery > 0)
      for (int s = 0; s < 2; ++s)
        for (double z = from + 10 + rng_.Uniform() * look.reefEvery; z < to - 20; z += look.reefEvery * (0.6 + 0.8 * rng_.Uniform())) {
          const double side = s ? 1 : -1;
          const double x = side * (17.2 + 2.5 * rng_.Uniform());
          reefs.push_back(Mesh("Reef" + std::to_string(count++), "Models/Props/Reef",
                               Transform(x, 0, z, std::round(rng_.Uniform() * 36) * 10, 0.9 + 0.4 * rng_.Uniform())));
        }
    count = 0;
    if (look.sandbarEvery > 0)
      for (int s = 0; s < 2; ++s)
        for (double z = from + 10 + rng_.Uniform() * look.sandbarEvery; z < to - 30;
             z += look.sandbarEvery * (0.7 + 0.6 * rng_.Uniform())) {
          const double side = s ? 1 : -1;
          const double len = 8 + 10 * rng_.Uniform();
          const double x = side * (19.5 + 3 * rng_.Uniform());
          props.push_back(Box("Sandbar" + std::to_string(count++), x, -0.15, z, 4 + 3 * rng_.Uniform(), 0.4, len, 0xF2D7A0));
        }
    count = 0;
    if (look.rockEvery > 0)
      for (int s = 0; s < 2; ++s)
        for (double z = from + rng_.Uniform() * look.rockEvery; z < to - 20; z += look.rockEvery * (0.6 + 0.8 * rng_.Uniform())) {
          const double side = s ? 1 : -1;
          const double x = side * (innerAt(s, z) - 0.3 + 0.8 * rng_.Uniform());
          const double sc = 1.2 + 1.2 * rng_.Uniform();
          Json o = Instance("Prefabs/Props/Rock", {{"position", V(x, 0, z)}, {"rotation", V(0, std::round(rng_.Uniform() * 36) * 10, 0)},
                                                    {"scale", V(sc, sc * (0.8 + 0.4 * rng_.Uniform()), sc)}});
          o["name"] = "ShoreRock" + std::to_string(count++);
          props.push_back(o);
        }
    count = 0;
    if (look.jettyEvery > 0)
      for (double z = 20 + rng_.Uniform() * 15; z < row_.length - 30; z += look.jettyEvery * (0.7 + 0.6 * rng_.Uniform())) {
        const int s = count % 2;
        const double side = s ? 1 : -1;
        // The jetty runs from the quay toward the lane and stops short of it.
        const double x = side * (innerAt(s, z) + 0.5);
        props.push_back(Mesh("Jetty" + std::to_string(count++), "Models/Props/Jetty", Transform(x, 0, z, s ? 180 : 0)));
      }
    if (look.lighthouse) {
      const int s = rng_.Uniform() < 0.5 ? 0 : 1;
      const double side = s ? 1 : -1;
      const double z = row_.length * (0.35 + 0.35 * rng_.Uniform());
      const bool island = row_.theme == "reef";
      const double x = island ? side * 22 : side * (innerAt(s, z) + 4.5);
      props.push_back(Mesh("Lighthouse", "Models/Props/Lighthouse", Transform(x, island ? 0 : top, z, s ? 250 : 110)));
    }
    count = 0;
    if (look.laneBuoyEvery > 0)
      for (double z = 10; z < row_.length - 10; z += look.laneBuoyEvery)
        for (double side : {-1.0, 1.0})
          buoys.push_back(Instance("Prefabs/Props/Buoy", {{"position", V(side * 16, 0, z)}, {"scale", N(0.6)}}));
    Json children = Json::array({Group("Banks", banks)});
    if (!palms.empty()) children.push_back(Group("Palms", palms));
    if (!reefs.empty()) children.push_back(Group("Reefs", reefs));
    if (!props.empty()) children.push_back(Group("Props", props));
    if (!buoys.empty()) children.push_back(Group("LaneBuoys", buoys));
    return {{"name", "Scenery"}, {"children", children}};
  }

  const Row& row_;
  Rng rng_;
  std::vector<double> path_;
  std::vector<Passage> passages_;
  std::vector<Shark> sharks_;
  std::vector<Hazard> hazards_, krakens_;
};

}  // namespace
}  // namespace trawl::gen

int main(int argc, char** argv) {
  using namespace trawl::gen;
  if (argc != 3) {
    std::cerr << "usage: gen_stages <stages.json> <content-dir>\n";
    return 2;
  }
  try {
    const std::vector<Row> rows = ReadTable(argv[1]);
    // Lay out every stage before writing any, so a table that fails on a
    // late row leaves the committed stages as they were.
    std::vector<std::string> texts;
    for (const Row& row : rows) texts.push_back(Dump(Stage(row).Build(), 0, 0) + "\n");
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / "Prefabs" / "Stages";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::cerr << "gen_stages: cannot create " << dir << ": " << ec.message() << "\n";
      return 1;
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::filesystem::path file = dir / ("Stage" + std::to_string(i + 1) + ".json");
      std::ofstream out(file, std::ios::binary);
      out << texts[i];
      if (!out) {
        std::cerr << "gen_stages: cannot write " << file << "\n";
        return 1;
      }
    }
  } catch (const TableError& e) {
    std::cerr << "gen_stages: " << e.what << "\n";
    return 1;
  }
  return 0;
}
