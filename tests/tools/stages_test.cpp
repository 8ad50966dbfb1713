// The thirty stages as a player meets them: every course fits the lane and
// its dock, every stage can be sailed from start to dock without touching a
// rock, barrel, buoy, big rock or kraken, and the stages get harder with
// breathers in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const fs::path kContent = fs::path(TRAWL_SOURCE_DIR) / "content";
constexpr int kStages = 30;

Json Load(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in, nullptr, false);
}

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec PositionOf(const Json& o) {
  Vec v;
  if (o.contains("transform") && o["transform"].contains("position")) {
    const Json& p = o["transform"]["position"];
    v = {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
  }
  return v;
}

bool Turned(const Json& o) {
  if (!o.contains("transform")) return false;
  const Json& t = o["transform"];
  if (t.contains("rotation"))
    for (const Json& a : t["rotation"])
      if (a.get<double>() != 0) return true;
  return t.contains("scale") && t["scale"] != Json(1);
}

// Finds an object by its path of names under `root`, adding up the
// positions on the way (the objects on it carry no rotation or scale, which
// the caller checks through `plain`).
std::optional<Vec> Resolve(const Json& root, const std::string& path, bool* plain) {
  const Json* at = &root;
  Vec sum;
  size_t from = 0;
  while (from <= path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string name = path.substr(from, slash - from);
    const Json* next = nullptr;
    if (at->contains("children"))
      for (const Json& c : (*at)["children"])
        if (c.value("name", "") == name) next = &c;
    if (!next) return std::nullopt;
    const Vec p = PositionOf(*next);
    sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    if (slash < path.size() && Turned(*next)) *plain = false;
    at = next;
    from = slash + 1;
  }
  return sum;
}

const Json* ComponentOf(const Json& o, const std::string& type) {
  if (!o.contains("components")) return nullptr;
  for (const Json& c : o["components"])
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// The trigger radius a hazard template gives its collider, through nested
// instances.
double HazardRadius(const std::string& templ) {
  const Json t = Load(kContent / (templ + ".json"));
  if (const Json* c = ComponentOf(t, "SphereCollider")) return (*c)["fields"]["radius"].get<double>();
  if (t.contains("instance")) return HazardRadius(t["instance"].get<std::string>());
  return -1;
}

struct Stage {
  int number = 0;
  Json doc;
  double finishZ = -1;
  int fishTotal = 0;
  std::vector<std::string> fishType;
  std::map<std::string, int> count;  // hazard template name -> how many
  struct Solid {
    double x, z, r;
  };
  std::vector<Solid> solids;  // what the boat must not touch
  std::vector<std::vector<Vec>> routes;
  std::vector<std::string> problems;
};

Stage LoadStage(int n) {
  Stage s;
  s.number = n;
  s.doc = Load(kContent / "Prefabs/Stages" / ("Stage" + std::to_string(n) + ".json"));
  if (s.doc.is_discarded()) {
    s.problems.push_back("not valid JSON");
    return s;
  }
  if (const Json* lc = ComponentOf(s.doc, "LevelController")) {
    s.fishTotal = (*lc)["fields"].value("fishTotal", 0);
    for (const Json& f : (*lc)["fields"].value("fishType", Json::array())) s.fishType.push_back(f["template"]);
  }
  std::map<std::string, double> radius;
  for (const Json& c : s.doc["children"]) {
    if (c.value("instance", "") == "Prefabs/Props/Dock") s.finishZ = PositionOf(c).z;
    if (c.value("name", "") != "Hazards") continue;
    for (const Json& h : c["children"]) {
      const std::string templ = h.value("instance", "");
      const std::string kind = templ.substr(templ.rfind('/') + 1);
      ++s.count[kind];
      if (kind == "Shark") {
        const Json* pred = ComponentOf(h, "Predator");
        if (!pred) {
          s.problems.push_back("a shark without its own patrol route");
          continue;
        }
        std::vector<Vec> route;
        for (const Json& ref : (*pred)["fields"]["patrolPoints"]) {
          bool plain = true;
          const std::string path = ref["ref"];
          const auto p = Resolve(s.doc, path, &plain);
          if (!p) s.problems.push_back("patrol point " + path + " names no object of the stage");
          else if (!plain) s.problems.push_back("patrol point " + path + " sits under a turned or scaled object");
          else route.push_back(*p);
        }
        s.routes.push_back(route);
        continue;
      }
      if (!radius.count(templ)) radius[templ] = HazardRadius(templ);
      if (radius[templ] <= 0) s.problems.push_back(templ + " has no sphere trigger");
      const Vec p = PositionOf(h);
      s.solids.push_back({p.x, p.z, radius[templ]});
    }
  }
  return s;
}

const std::vector<Stage>& Stages() {
  static const std::vector<Stage> all = [] {
    std::vector<Stage> v;
    for (int n = 1; n <= kStages; ++n) v.push_back(LoadStage(n));
    return v;
  }();
  return all;
}

int Count(const Stage& s, const std::string& kind) {
  const auto it = s.count.find(kind);
  return it == s.count.end() ? 0 : it->second;
}
int Lethal(const Stage& s) { return Count(s, "Rock") + Count(s, "Obstacle") + Count(s, "Buoy") + 3 * Count(s, "BigRock"); }

TEST(Stages, FinishFishAndPatrolRoutesLieInsideTheCourse) {
  for (const Stage& s : Stages()) {
    SCOPED_TRACE("Stage" + std::to_string(s.number));
    for (const std::string& p : s.problems) ADD_FAILURE() << p;
    // Fish spawn between z = 30 and the finish and wander from 0 to it, at
    // x from -15 to 14; the finish must lie past the start of that band.
    EXPECT_GE(s.finishZ, 30);
    EXPECT_GE(s.fishTotal, 1);
    EXPECT_FALSE(s.fishType.empty());
    for (const std::string& f : s.fishType) EXPECT_TRUE(fs::exists(kContent / (f + ".json"))) << f;
    for (const auto& route : s.routes) {
      EXPECT_GE(route.size(), 2u) << "a shark that does not patrol";
      for (const Vec& p : route) {
        EXPECT_GE(p.x, -15);
        EXPECT_LE(p.x, 15);
        EXPECT_GE(p.z, 0);
        EXPECT_LE(p.z, s.finishZ);
      }
      // The route crosses the lane: its ends lie on both sides of the middle.
      double lo = 1e9, hi = -1e9;
      for (const Vec& p : route) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      EXPECT_LT(lo, -5);
      EXPECT_GT(hi, 5);
    }
  }
}

// Sails every stage on a grid: from the start at x = 0 the boat may drift at
// most 0.4 units sideways per unit forward (about 22 degrees, short of the
// controller's 25), stays within the steering limits, and its corners (1.3
// from its middle) keep clear of every hazard's trigger. Sharks move and only
// take fish, so they are left out.
TEST(Stages, EveryStageCanBeSailedToTheDockWithoutAHit) {
  const double dx = 0.1, boat = 1.3, drift = 0.4;
  const int cells = static_cast<int>(std::lround(29.5 / dx)) + 1;  // x from -14.5 to 15
  auto xOf = [&](int i) { return -14.5 + i * dx; };
  for (const Stage& s : Stages()) {
    SCOPED_TRACE("Stage" + std::to_string(s.number));
    ASSERT_GT(s.finishZ, 0);
    std::vector<char> reach(static_cast<size_t>(cells), 0);
    reach[static_cast<size_t>(std::lround(14.5 / dx))] = 1;
    int lastZ = 0;
    for (int z = 1; z <= static_cast<int>(s.finishZ); ++z) {
      std::vector<char> next(static_cast<size_t>(cells), 0);
      const int span = static_cast<int>(drift / dx);
      bool any = false;
      for (int i = 0; i < cells; ++i) {
        bool from = false;
        for (int k = std::max(0, i - span); k <= std::min(cells - 1, i + span) && !from; ++k) from = reach[static_cast<size_t>(k)];
        if (!from) continue;
        bool hit = false;
        for (const Stage::Solid& h : s.solids)
          if (std::hypot(h.x - xOf(i), h.z - z) < h.r + boat) hit = true;
        if (hit) continue;
        next[static_cast<size_t>(i)] = 1;
        any = true;
      }
      reach.swap(next);
      if (!any) break;
      lastZ = z;
    }
    EXPECT_EQ(lastZ, static_cast<int>(s.finishZ)) << "no way past z = " << lastZ;
  }
}

TEST(Stages, TheCurveRisesWithBreathersAndBringsHazardsInTurn) {
  const auto& st = Stages();
  ASSERT_EQ(st.size(), static_cast<size_t>(kStages));
  auto first = [&](const std::string& kind) {
    for (const Stage& s : st)
      if (Count(s, kind) > 0) return s.number;
    return 0;
  };
  // Stage 1 teaches steering: plenty of fish and a few buoys, nothing else.
  const Stage& one = st[0];
  EXPECT_GE(one.fishTotal, 10);
  EXPECT_GE(Count(one, "Buoy"), 2);
  EXPECT_EQ(one.count.size(), 1u) << "stage 1 holds more than buoys";
  EXPECT_NEAR(one.finishZ, 150, 30);
  EXPECT_EQ(first("Rock"), 2);
  EXPECT_GE(first("BigRock"), 3);
  EXPECT_LE(first("BigRock"), 4);
  EXPECT_GE(first("Shark"), 5);
  EXPECT_LE(first("Shark"), 7);
  EXPECT_GE(first("Kraken"), 10);
  EXPECT_GE(st.back().finishZ, 450);
  // In every run of five stages one is easier than the stage before it.
  for (size_t block = 0; block + 5 <= st.size(); block += 5) {
    bool breather = false;
    for (size_t i = std::max<size_t>(block, 1); i < block + 5; ++i)
      breather |= Lethal(st[i]) < Lethal(st[i - 1]) && st[i].finishZ < st[i - 1].finishZ;
    EXPECT_TRUE(breather) << "no breather in stages " << block + 1 << " to " << block + 5;
  }
  // Over the whole run each five stages are, on the whole, longer and busier
  // than the five before.
  auto mean = [&](size_t block, auto value) {
    double sum = 0;
    for (size_t i = block; i < block + 5; ++i) sum += value(st[i]);
    return sum / 5;
  };
  auto length = [](const Stage& s) { return s.finishZ; };
  auto danger = [](const Stage& s) { return static_cast<double>(Lethal(s) + 4 * Count(s, "Shark") + 6 * Count(s, "Kraken")); };
  for (size_t block = 5; block + 5 <= st.size(); block += 5) {
    EXPECT_GT(mean(block, length), mean(block - 5, length)) << "stages " << block + 1 << " to " << block + 5;
    EXPECT_GT(mean(block, danger), mean(block - 5, danger)) << "stages " << block + 1 << " to " << block + 5;
  }
}

}  // namespace

namespace {

// The water is opaque and a shark swims under it: all a player sees of one
// on patrol is what of its model stands above the surface (y = 0), so its fin
// must stand clear of it along every route.
TEST(Stages, EverySharksFinStandsClearOfTheWaterAlongItsRoute) {
  const Json shark = Load(kContent / "Prefabs/Hazards/Shark.json");
  ASSERT_FALSE(shark.is_discarded());
  std::string mesh;
  double modelY = 0;  // the model's place on the shark's moving body
  for (const Json& bone : shark["children"])
    if (bone.value("name", "") == "Bone")
      for (const Json& c : bone["children"])
        if (c.value("name", "") == "Model") {
          modelY = PositionOf(c).y;
          mesh = (*ComponentOf(c, "MeshRenderer"))["fields"]["mesh"];
        }
  ASSERT_FALSE(mesh.empty());
  std::ifstream obj(kContent / (mesh + ".obj"));
  double top = -1e9;
  for (std::string tag; obj >> tag;) {
    if (tag == "v") {
      double x, y, z;
      obj >> x >> y >> z;
      top = std::max(top, y);
    }
    obj.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  ASSERT_GT(top, -1e9) << mesh << " has no vertices";
  int routes = 0;
  for (const Stage& s : Stages())
    for (const auto& route : s.routes) {
      ++routes;
      double lowest = 1e9;
      for (const Vec& p : route) lowest = std::min(lowest, p.y);
      EXPECT_GE(lowest + modelY + top, 1.0) << "Stage" << s.number << ": the fin stands only "
                                            << lowest + modelY + top << " above the water on a patrol";
    }
  EXPECT_GT(routes, 0);
}

}  // namespace
