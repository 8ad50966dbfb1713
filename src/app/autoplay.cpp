#include "app/autoplay.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "gameplay/feedback.h"
#include "gameplay/fish_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "gameplay/predator.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics/collider.h"
#include "platform/space.h"
#include "platform/ui/button.h"
#include "screens/ui_cta.h"
#include "screens/ui_gameplay.h"
#include "screens/ui_lose.h"
#include "screens/ui_menu.h"
#include "screens/ui_skin.h"
#include "screens/ui_tutorial.h"
#include "screens/ui_win.h"

namespace trawl {
namespace {

// The exact bits of a float (std::bit_cast is missing from the browser
// build's library).
std::uint32_t BitsOf(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

constexpr float kTick = Engine::kFixedDeltaTime;
constexpr float kHorizon = 3.5f;          // seconds the planner looks ahead
constexpr int kTicksPerCheck = 2;         // the path is checked every other tick
constexpr float kBoatRadius = 1.35f;      // the hull's footprint, corner to centre
constexpr float kSoftClearance = 2.2f;    // closer than this costs, even without a touch
constexpr int kReplanFrames = 3;          // a fresh plan three times in every four physics ticks
constexpr int kRemapPlans = 5;            // and a fresh long view with every fifth plan
constexpr double kReadDelay = 0.8;        // a player looks at a screen before tapping it
constexpr double kTapCooldown = 0.6;
constexpr double kResultCooldown = 2.5;   // the result buttons bank the reward: never twice
constexpr float kPressHeight = 0.6f;      // where the steering finger rests, as a share of the height
constexpr float kMaxMapRows = 4000;       // 5 km of course ahead
constexpr float kMaxMapCols = 400;        // 200 m from bank to bank
constexpr size_t kMaxKeptTurns = 160;     // about 300 kB of kept ticks

// The drag offsets tried, as shares of the screen width (half a screen is a full turn).
constexpr float kInputs[] = {-0.5f, -0.33f, -0.18f, -0.08f, 0.0f, 0.08f, 0.18f, 0.33f, 0.5f};
// When a plan changes from its first offset to its second.
constexpr float kSwitches[] = {0.3f, 0.8f, 1.6f};

// How much touching something costs the plan: a sinking is worse than a
// dent, a shark's bite costs only fish; 0 for what does the boat no harm.
float HazardWeight(const std::string& tag) {
  switch (boat_model::HarmOf(boat_model::ContactOf(tag))) {
    case boat_model::Harm::Health: return 1.0f;
    case boat_model::Harm::Sinking: return 2.0f;
    case boat_model::Harm::Fish: return 0.6f;
    case boat_model::Harm::None: return 0.0f;
  }
  return 0.0f;
}

// Projects p onto the segment and clamps to its ends. A segment shorter than a thousandth of a
// unit counts as the point a, which avoids dividing by almost zero.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  glm::vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  float t = len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// In the planner's vectors x is world x and y is world z, the way ahead; height is dropped.
glm::vec2 XZ(Vec3 v) { return {v.x, v.z}; }

float MaxScale(Vec3 s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// A widget without a Button still passes; only a Button that is there and not interactable rules
// it out.
bool Tappable(GameObject* go) {
  if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
  if (auto* b = go->GetComponent<Button>(); b && !b->interactable) return false;
  return true;
}

// An unset Ref becomes null, which Tappable refuses, so callers need no check of their own.
template <class T>
GameObject* ButtonObject(const Ref<T>& b) {
  return b ? b->gameObject() : nullptr;
}

// A script may put the boat anywhere a float reaches, or past it: a cell
// index comes from a clamp done in floating point, NaN and infinities
// included, before any cast.
float CellOf(float v, int n) {
  if (!(v > 0)) return 0;  // NaN too
  return std::min(v, static_cast<float>(n - 1));
}

}  // namespace

Autoplay::Boat Autoplay::BoatOf(const PlayerControl& boat) {
  Boat b;
  Transform* t = boat.transform();
  b.position = XZ(t->position());
  Vec3 f = t->forward();
  b.yaw = glm::degrees(std::atan2(f.x, f.z));
  // The controller sets the body's velocity to its pitched heading times
  // speed x step; the water takes the part along the ground.
  b.speed = glm::length(glm::vec2(f.x, f.z)) * boat.speed * kTick;
  b.turnInput = boat.turnInput;
  b.turnScale = boat.speed * kTick * boat.turnSpeed;
  return b;
}

boat_model::Pose Autoplay::Advance(const Boat& boat, boat_model::Pose pose, float input) {
  return boat_model::Step(pose, input, input * boat.turnScale, boat.speed, kTick);
}

std::vector<Autoplay::TurnMemo::Tick>& Autoplay::TurnMemo::From(float yaw, float input) {
  const std::uint64_t key = static_cast<std::uint64_t>(BitsOf(yaw)) << 32 | BitsOf(input);
  // Headings a turning boat passes through seldom come back: once too many
  // are kept, they all go and the ones in use come back within a plan.
  if (runs_.size() >= kMaxKeptTurns && !runs_.count(key)) runs_.clear();
  return runs_[key];
}

Autoplay::TurnMemo::Tick Autoplay::TurnMemo::Work(float yaw, float input) {
  return {BitsOf(yaw), BitsOf(input), boat_model::Heading(yaw), boat_model::NextYaw(yaw, input)};
}

glm::vec2 Autoplay::TurnMemo::Move(glm::vec2 heading, float speed) {
  // The model's tick from the origin: the heading times the ground speed
  // times the step, in that order.
  glm::vec2 move(0);
  move += heading * speed * kTick;
  return move;
}

// Signed distance from p to the hazard's edge, with the hazard moved t seconds along its velocity;
// negative means p is inside. It measures a point, so callers subtract kBoatRadius for the hull.
float Autoplay::Clearance(const Obstacle& o, glm::vec2 p, float t) {
  glm::vec2 c = o.centre + o.velocity * t;
  float d = 0;
  switch (o.shape) {
    case Obstacle::Shape::Circle: d = glm::length(p - c) - o.radius; break;
    case Obstacle::Shape::Capsule:
      d = SegmentDistance(p, c - o.axis * o.half, c + o.axis * o.half) - o.radius;
      break;
    case Obstacle::Shape::Box: {
      glm::vec2 local = p - c;
      glm::vec2 side(o.axis.y, -o.axis.x);  // the box's local x, in world x, z
      // q is how far p lies past the faces on each axis, negative between them. Outside, the
      // positive parts give the distance; inside, the larger q gives the depth. With halfSize (2,
      // 1) and p at (0.5, 0) from the centre, q is (-1.5, -1) and d is -1.
      glm::vec2 q(std::abs(glm::dot(local, side)) - o.halfSize.x, std::abs(glm::dot(local, o.axis)) - o.halfSize.y);
      glm::vec2 out = glm::max(q, glm::vec2(0));
      d = glm::length(out) + std::min(std::max(q.x, q.y), 0.0f);
      break;
    }
  }
  // Something that moves as it likes may be anywhere a little further on.
  if (o.uncertain) d -= 0.5f * t;
  return d;
}

float Autoplay::CourseMap::At(glm::vec2 p) const {
  if (rows == 0 || cols == 0) return 0;
  int r = static_cast<int>(CellOf(std::floor((p.y - z0) / dz), rows));
  float fx = CellOf((p.x - x0) / dx, cols);
  int c = std::min(static_cast<int>(fx), cols - 2);
  float t = fx - static_cast<float>(c);
  const float* row = &cost[static_cast<size_t>(r * cols)];
  return row[c] * (1 - t) + row[c + 1] * t;
}

Autoplay::CourseMap Autoplay::MapCourse(const Boat& boat, const std::vector<Obstacle>& hazards,
                                        const std::vector<Target>& fish, float finishZ) {
  CourseMap m;
  m.z0 = boat.position.y - m.dz;
  m.x0 = boat.leftLimit - 1.5f;
  // The map covers the course ahead up to the finish; a boat placed far off
  // it (or anywhere not finite) gets no map at all, and the short plans alone
  // steer it, rather than a map of millions of cells.
  const float across = std::ceil((boat.rightLimit + 1.5f - m.x0) / m.dx) + 1;
  const float along = std::ceil((finishZ + 2 - m.z0) / m.dz) + 1;
  if (!(across >= 2 && across <= kMaxMapCols && along <= kMaxMapRows) || !std::isfinite(boat.position.x))
    return CourseMap{};
  m.cols = static_cast<int>(across);
  m.rows = std::max(2, static_cast<int>(along));
  m.cost.assign(static_cast<size_t>(m.rows * m.cols), 0.0f);
  // Only what stays where it is: the short plans see what moves.
  std::vector<const Obstacle*> still;
  for (const Obstacle& o : hazards)
    if (!o.uncertain && o.velocity == glm::vec2(0)) still.push_back(&o);
  std::vector<float> here(static_cast<size_t>(m.cols));
  for (int r = m.rows - 1; r >= 0; --r) {
    const float z = m.z0 + static_cast<float>(r) * m.dz;
    for (int c = 0; c < m.cols; ++c) {
      glm::vec2 p(m.x0 + static_cast<float>(c) * m.dx, z);
      float cost = 0;
      for (const Obstacle* o : still) {
        if (std::abs(o->centre.y - z) > 8) continue;
        float clear = Clearance(*o, p, 0) - kBoatRadius;
        if (clear < 0.4f) cost += 3000 * o->weight;
        else if (clear < kSoftClearance + 0.5f) cost += 15 * o->weight * (kSoftClearance + 0.5f - clear);
      }
      float bank = std::max(p.x - (boat.rightLimit - 2.5f), (boat.leftLimit + 2.5f) - p.x);
      if (bank > 0) cost += 10 * bank * bank;
      for (const Target& f : fish)
        if (std::abs(f.position.y - z) < 1.5f && std::abs(f.position.x - p.x) < 1.5f) cost -= 3;
      here[static_cast<size_t>(c)] = cost;
    }
    float* row = &m.cost[static_cast<size_t>(r * m.cols)];
    if (r == m.rows - 1) {
      std::copy(here.begin(), here.end(), row);
      continue;
    }
    // One cell across per row at most: about as steep as the boat can turn.
    const float* next = row + m.cols;
    for (int c = 0; c < m.cols; ++c) {
      float best = next[c];
      if (c > 0) best = std::min(best, next[c - 1] + 0.2f);
      if (c + 1 < m.cols) best = std::min(best, next[c + 1] + 0.2f);
      row[c] = here[static_cast<size_t>(c)] + best;
    }
  }
  return m;
}

float Autoplay::Plan(const Boat& boat, const std::vector<Obstacle>& hazards, const std::vector<Target>& fish,
                     const CourseMap* map, float* plannedSwitch, float* second, TurnMemo* turns) {
  const int ticks = static_cast<int>(kHorizon / kTick);
  // Only what the boat can reach within the horizon.
  std::vector<Obstacle> near;
  const float reach = boat.speed * kHorizon + 12;
  for (const Obstacle& o : hazards) {
    float z = o.centre.y, zEnd = o.centre.y + o.velocity.y * kHorizon;
    if (std::max(z, zEnd) > boat.position.y - 12 && std::min(z, zEnd) < boat.position.y + reach) near.push_back(o);
  }
  // A hazard or a fish counts only when the boat comes within a few metres
  // of it; further off, its exact distance changes nothing. A cheap bound (a
  // circle around the whole outline, shrunk by how far both can travel
  // between checks) lets a rollout skip it for as many checks as the bound
  // allows. The skips never change a cost: the margin covers rounding.
  constexpr float kMargin = 0.1f;
  const float checkTime = kTicksPerCheck * kTick;
  const float boatStep = std::abs(boat.speed) * checkTime;
  struct Bound {
    float outline;  // centre to the furthest point of the outline
    float shrink;   // how much closer it may come from one check to the next
  };
  std::vector<Bound> hazardBound(near.size());
  for (size_t h = 0; h < near.size(); ++h) {
    const Obstacle& o = near[h];
    float outline = o.radius;
    if (o.shape == Obstacle::Shape::Capsule) outline = o.half + o.radius;
    if (o.shape == Obstacle::Shape::Box) outline = glm::length(o.halfSize);
    float drift = glm::length(o.velocity) + (o.uncertain ? 0.5f : 0.0f);
    hazardBound[h] = {outline, boatStep + drift * checkTime};
  }
  std::vector<float> fishShrink(fish.size());
  for (size_t f = 0; f < fish.size(); ++f) fishShrink[f] = boatStep + glm::length(fish[f].velocity) * checkTime;
  // How many checks a gap of `spare` metres lasts.
  auto checksFor = [&](float spare, float shrink) {
    float n = spare / shrink;
    return n < static_cast<float>(ticks) ? static_cast<int>(n) : ticks;
  };

  float bestCost = std::numeric_limits<float>::max();
  float best = 0, bestSecond = 0, bestSwitch = kHorizon;

  // A rollout part way: what has been found so far.
  struct State {
    boat_model::Pose pose;
    float cost = 0;
    std::vector<float> hazardMin, hazardAt, fishMin;
    std::vector<int> hazardWake, fishWake;  // the check from which each is looked at again
    int hazardNext = 0, fishNext = 0;       // the first of those checks in each list
  };
  State start;
  start.pose = {boat.position, boat.yaw};
  start.hazardMin.assign(near.size(), std::numeric_limits<float>::max());
  start.hazardAt.assign(near.size(), 0.0f);
  start.hazardWake.assign(near.size(), 0);
  start.fishMin.assign(fish.size(), std::numeric_limits<float>::max());
  start.fishWake.assign(fish.size(), 0);

  // A held input soon brings the heading to rest, and from then on every
  // tick turns the same yaw into the same move: the tick's sines are worked
  // out once for that yaw and input. The bank rule is the one thing that
  // reads where the boat is, so it is applied before the look-up.
  struct Memo {
    std::uint32_t yaw = 0, input = 0;
    bool valid = false;
    glm::vec2 move{0};
    float nextYaw = 0;
  } memo;
  // The bank rule, asked only past a bank: between them it lets every
  // input through, and the call is most of a tick's cost.
  auto bankRule = [&](float x, float u) {
    return x > boat_model::kRightLimit || x < boat_model::kLeftLimit
               ? boat_model::BankedInput(x, u, u * boat.turnScale)
               : u;
  };
  auto step = [&](boat_model::Pose& pose, float u) {
    const float banked = bankRule(pose.position.x, u);
    const std::uint32_t yawBits = BitsOf(pose.yaw), inputBits = BitsOf(banked);
    if (!memo.valid || memo.yaw != yawBits || memo.input != inputBits) {
      // The model's own tick from the origin gives the move alone.
      const TurnMemo::Tick tick = TurnMemo::Work(pose.yaw, banked);
      memo = {yawBits, inputBits, true, TurnMemo::Move(tick.heading, boat.speed), tick.nextYaw};
    }
    pose.position += memo.move;
    pose.yaw = memo.nextYaw;
  };

  // Runs ticks [from, to) of a plan that holds `first` until `switchAt`.
  // `kept`, when given, holds the ticks last worked out from where this run
  // starts; it is read as long as each tick's yaw and input match, and
  // brought up to date from the first one that does not.
  auto run = [&](State& s, int from, int to, float first, float switchAt, float then,
                 std::vector<TurnMemo::Tick>* kept = nullptr) {
    boat_model::Pose& pose = s.pose;
    const glm::vec2& p = pose.position;
    size_t next = 0;
    for (int k = from; k < to; ++k) {
      float t = static_cast<float>(k) * kTick;
      // The first tick still steers by what the boat holds now: new input
      // reaches it a tick late.
      float u = k == 0 ? boat.turnInput : (t < switchAt ? first : then);
      if (kept) {
        const float banked = bankRule(pose.position.x, u);
        const std::uint32_t yawBits = BitsOf(pose.yaw), inputBits = BitsOf(banked);
        if (next < kept->size() && ((*kept)[next].yaw != yawBits || (*kept)[next].input != inputBits))
          kept->resize(next);
        if (next == kept->size()) {
          // A settled heading turns into itself: its sines are those of the tick before.
          if (next > 0 && kept->back().yaw == yawBits && kept->back().input == inputBits) kept->push_back(kept->back());
          else kept->push_back(TurnMemo::Work(pose.yaw, banked));
        }
        const TurnMemo::Tick& tick = (*kept)[next++];
        pose.position += TurnMemo::Move(tick.heading, boat.speed);
        pose.yaw = tick.nextYaw;
      } else {
        step(pose, u);
      }
      if ((k + 1) % kTicksPerCheck) continue;
      float at = t + kTick;
      const int check = (k + 1) / kTicksPerCheck;
      // Each list is walked only from the first check at which one of its
      // entries wakes; the walk works out when that is next.
      if (check >= s.hazardNext) {
        int next = std::numeric_limits<int>::max();
        for (size_t h = 0; h < near.size(); ++h) {
          if (check < s.hazardWake[h]) {
            next = std::min(next, s.hazardWake[h]);
            continue;
          }
          const Obstacle& o = near[h];
          float spare = glm::length(p - (o.centre + o.velocity * at)) - hazardBound[h].outline -
                        (o.uncertain ? 0.5f * at : 0.0f) - kBoatRadius - (kSoftClearance + kMargin);
          if (spare >= 0) {
            s.hazardWake[h] = check + 1 + checksFor(spare, hazardBound[h].shrink);
            next = std::min(next, s.hazardWake[h]);
            continue;
          }
          next = check + 1;
          float c = Clearance(o, p, at) - kBoatRadius;
          if (c < s.hazardMin[h]) {
            s.hazardMin[h] = c;
            s.hazardAt[h] = at;
          }
        }
        s.hazardNext = next;
      }
      if (check >= s.fishNext) {
        int next = std::numeric_limits<int>::max();
        for (size_t f = 0; f < fish.size(); ++f) {
          if (check < s.fishWake[f]) {
            next = std::min(next, s.fishWake[f]);
            continue;
          }
          float d = glm::length(p - (fish[f].position + fish[f].velocity * at));
          s.fishMin[f] = std::min(s.fishMin[f], d);
          if (float spare = d - (4.0f + kMargin); spare >= 0) {
            s.fishWake[f] = check + 1 + checksFor(spare, fishShrink[f]);
            next = std::min(next, s.fishWake[f]);
          } else {
            next = check + 1;
          }
        }
        s.fishNext = next;
      }
      // The banks: past them only steering back is allowed, and a boat that
      // hugs one cannot dodge toward it.
      float bank = std::max(p.x - (boat.rightLimit - 2.5f), (boat.leftLimit + 2.5f) - p.x);
      if (bank > 0) s.cost += 4 * bank * bank;
    }
  };
  auto finish = [&](const State& s, float first) {
    const glm::vec2& p = s.pose.position;
    float cost = s.cost;
    for (size_t h = 0; h < near.size(); ++h) {
      float m = s.hazardMin[h];
      float w = near[h].weight;
      // A touch soon is worse than one far ahead, which may still be dodged.
      if (m < 0) cost += w * (1000 + 300 * -m) * (1.5f - s.hazardAt[h] / kHorizon);
      else if (m < kSoftClearance) cost += w * 30 * (kSoftClearance - m) * (kSoftClearance - m);
    }
    for (float m : s.fishMin) cost -= 25 * std::clamp((4.0f - m) / 3.0f, 0.0f, 1.0f);
    // Fish beyond the horizon pull gently toward their side of the lane.
    for (const Target& f : fish) {
      float ahead = f.position.y - p.y;
      if (ahead > 0 && ahead < 30) cost -= 6 * std::max(0.0f, 1 - std::abs(p.x - f.position.x) / 10) / (1 + ahead / 10);
    }
    // The way on from where the plan ends.
    if (map) cost += map->At(p);
    // Steadiness: a plan that keeps the current heading wins a tie.
    cost += 2 * std::abs(first - boat.turnInput);
    return cost;
  };

  // Every plan that starts with the same offset runs the same first stretch:
  // run it once, held to the end, and branch off it at each switch.
  constexpr size_t kSwitchCount = std::size(kSwitches);
  int branchAt[kSwitchCount];
  for (size_t i = 0; i < kSwitchCount; ++i) {
    int k = 1;  // the first tick steers by the held input whatever the plan
    while (k < ticks && static_cast<float>(k) * kTick < kSwitches[i]) ++k;
    branchAt[i] = k;
  }
  State branches[kSwitchCount];
  State s;
  for (float first : kInputs) {
    // Holding one offset throughout.
    s = start;
    int done = 0;
    for (size_t i = 0; i < kSwitchCount; ++i) {
      run(s, done, branchAt[i], first, kHorizon, first);
      done = branchAt[i];
      branches[i] = s;
    }
    run(s, done, ticks, first, kHorizon, first);
    float c = finish(s, first);
    if (c < bestCost) {
      bestCost = c;
      best = first;
      bestSecond = first;
      bestSwitch = kHorizon;
    }
    for (size_t i = 0; i < kSwitchCount; ++i)
      for (float then : kInputs) {
        if (then == first) continue;
        s = branches[i];
        // The last switch comes after the first input has settled: what
        // follows it is kept for the plans to come.
        std::vector<TurnMemo::Tick>* kept =
            turns && i + 1 == kSwitchCount ? &turns->From(s.pose.yaw, then) : nullptr;
        run(s, branchAt[i], ticks, first, kSwitches[i], then, kept);
        c = finish(s, first);
        if (c < bestCost) {
          bestCost = c;
          best = first;
          bestSecond = then;
          bestSwitch = kSwitches[i];
        }
      }
  }
  if (plannedSwitch) *plannedSwitch = bestSwitch;
  if (second) *second = bestSecond;
  return best;
}

// ---------------------------------------------------------------- the scene

void Autoplay::ListScene() {
  const Scene& scene = Engine::Get().scene();
  if (listedScene_ == &scene && listedStructure_ == scene.structure() && listedStructure_ != 0) return;
  // A collider listed before keeps what was seen of it: the same object at
  // the same address is taken as the same collider, as a lookup by address
  // would.
  std::unordered_map<const Collider*, glm::vec2> before;
  for (const Watched& w : watched_)
    if (w.seen) before.emplace(w.collider, w.lastSeen);
  watched_.clear();
  listedFish_.clear();
  for (const auto& go : scene.objects()) {
    for (const auto& c : go->components()) {
      Component* each = c.get();
      if (auto* f = dynamic_cast<FishMovement*>(each)) {
        listedFish_.push_back(f);
        continue;
      }
      Watched w;
      if (auto* sphere = dynamic_cast<SphereCollider*>(each)) {
        w.kind = Watched::Kind::Sphere;
        w.collider = sphere;
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(each)) {
        w.kind = Watched::Kind::Capsule;
        w.collider = cap;
      } else if (auto* box = dynamic_cast<BoxCollider*>(each)) {
        w.kind = Watched::Kind::Box;
        w.collider = box;
      } else {
        continue;  // no outline the plans know
      }
      w.predator = gameplay::GetComponentInParent<Predator>(go.get());
      if (auto it = before.find(w.collider); it != before.end()) {
        w.seen = true;
        w.lastSeen = it->second;
      }
      watched_.push_back(w);
    }
  }
  listedScene_ = &scene;
  listedStructure_ = scene.structure();
}

void Autoplay::Gather(PlayerControl& boat, std::vector<Obstacle>* hazards, std::vector<Target>* fish) {
  Engine& e = Engine::Get();
  const double now = e.time();
  const float since = lastSeenAt_ >= 0 ? static_cast<float>(now - lastSeenAt_) : 0.0f;
  const float boatZ = boat.transform()->position().z;
  ListScene();

  for (Watched& w : watched_) {
    const bool seenBefore = w.seen;
    w.seen = false;
    Collider* c = w.collider;
    GameObject* go = c->gameObject();
    if (go->IsDestroyed() || !go->activeInHierarchy() || c->IsDestroyed() || !c->enabled()) continue;
    const float weight = HazardWeight(go->tag);
    if (weight <= 0) continue;
    Transform* t = c->transform();
    Obstacle o;
    o.weight = weight;
    o.centre = XZ(t->TransformPoint(c->center));
    if (o.centre.y < boatZ - 10) continue;
    const Vec3 scale = t->lossyScale();
    switch (w.kind) {
      case Watched::Kind::Sphere: o.radius = static_cast<SphereCollider*>(c)->radius * MaxScale(scale); break;
      case Watched::Kind::Capsule: {
        auto* cap = static_cast<CapsuleCollider*>(c);
        const int dir = std::clamp(cap->direction, 0, 2);
        Vec3 local(0);
        local[dir] = 1;
        glm::vec2 axis = XZ(t->TransformPoint(c->center + local)) - o.centre;
        float len = glm::length(axis);
        o.radius = cap->radius * MaxScale(scale);
        if (dir == 1 || len < 1e-4f) {
          o.shape = Obstacle::Shape::Circle;
        } else {
          o.shape = Obstacle::Shape::Capsule;
          o.axis = axis / len;
          o.half = std::max(0.0f, cap->height * 0.5f * len - o.radius);
        }
        break;
      }
      case Watched::Kind::Box: {
        auto* box = static_cast<BoxCollider*>(c);
        o.shape = Obstacle::Shape::Box;
        glm::vec2 zAxis = XZ(t->TransformPoint(c->center + Vec3(0, 0, 1))) - o.centre;
        glm::vec2 xAxis = XZ(t->TransformPoint(c->center + Vec3(1, 0, 0))) - o.centre;
        float zl = glm::length(zAxis), xl = glm::length(xAxis);
        o.axis = zl > 1e-4f ? zAxis / zl : glm::vec2(0, 1);
        o.halfSize = {box->size.x * 0.5f * xl, box->size.z * 0.5f * zl};
        break;
      }
    }
    // A shark marked for removal is no longer its collider's: look again.
    Predator* shark = w.predator && !w.predator->IsDestroyed() ? w.predator
                      : w.predator                              ? gameplay::GetComponentInParent<Predator>(go)
                                                                : nullptr;
    if (shark) {
      // A shark bites once; after that it only swims its round.
      if (shark->isAttack) continue;
      o.uncertain = true;
      // It turns on the spot: any heading is its length from the centre.
      if (o.shape == Obstacle::Shape::Capsule) {
        o.shape = Obstacle::Shape::Circle;
        o.radius += o.half;
      }
    }
    if (seenBefore && since > 1e-4f) {
      o.velocity = (o.centre - w.lastSeen) / since;
      if (glm::length(o.velocity) < 0.05f) o.velocity = glm::vec2(0);
      else o.uncertain = true;
    }
    w.seen = true;
    w.lastSeen = o.centre;
    hazards->push_back(o);
  }
  lastSeenAt_ = now;

  if (static_cast<int>(boat.fishes.size()) >= FishMovement::Capacity()) return;
  for (FishMovement* f : listedFish_) {
    const GameObject* go = f->gameObject();
    if (go->IsDestroyed() || !go->activeInHierarchy() || f->IsDestroyed() || f->stopMove || f->isAquarium) continue;
    Target target;
    Vec3 at = f->transform()->position();
    target.position = XZ(at);
    if (target.position.y < boatZ - 2 || target.position.y > boatZ + 60) continue;
    glm::vec2 to = XZ(f->targetPos) - target.position;
    if (float len = glm::length(to); len > 1e-3f) target.velocity = to / len * f->speed;
    fish->push_back(target);
  }
}

// ---------------------------------------------------------------- the pointer

void Autoplay::Tap(GameObject* widget) {
  glm::vec2 p;
  std::string error;
  // Without a screen point nothing is pressed and tapPending_ stays unset, which is how TapFirst
  // reports failure. After a press, the next Step sends the release.
  if (!WidgetScreenPoint(widget, &p, &error)) return;
  pointer_ = p;
  Input::QueuePointer({PointerEvent::Type::Press, p});
  tapPending_ = true;
}

// Stops at the first tappable widget, even when its tap fails.
bool Autoplay::TapFirst(std::initializer_list<GameObject*> widgets) {
  for (GameObject* w : widgets) {
    if (!Tappable(w)) continue;
    Tap(w);
    return tapPending_;
  }
  return false;
}

// Does nothing when no finger is held, so Step can call it whenever it is not steering.
void Autoplay::LetGo() {
  if (!held_) return;
  Input::QueuePointer({PointerEvent::Type::Release, pointer_});
  held_ = false;
}

void Autoplay::SetEnabled(bool on) {
  if (enabled_ && !on) {
    if (tapPending_) Input::QueuePointer({PointerEvent::Type::Release, pointer_});
    tapPending_ = false;
    LetGo();
  }
  if (on && !enabled_) {
    inStage_ = false;
    for (Watched& w : watched_) w.seen = false;
    lastSeenAt_ = -1;
  }
  enabled_ = on;
}

void Autoplay::Steer(PlayerControl& boat) {
  Engine& e = Engine::Get();
  const glm::vec2 screen(e.screenSize());
  if (!held_) {
    pressX_ = screen.x * 0.5f;
    pointer_ = {pressX_, screen.y * kPressHeight};
    Input::QueuePointer({PointerEvent::Type::Press, pointer_});
    held_ = true;
    framesToReplan_ = 0;
    framesToRemap_ = 0;
    return;
  }
  if (--framesToReplan_ <= 0) {
    framesToReplan_ = kReplanFrames;
    Boat b = BoatOf(boat);
    std::vector<Obstacle> hazards;
    std::vector<Target> fish;
    Gather(boat, &hazards, &fish);
    if (--framesToRemap_ <= 0) {
      framesToRemap_ = kRemapPlans;
      GameManager* gm = FindObjectOfType<GameManager>(true);
      float finishZ = gm && gm->Finish ? gm->Finish->position().z : b.position.y + 60;
      map_ = MapCourse(b, hazards, fish, finishZ);
    }
    planFirst_ = Plan(b, hazards, fish, &map_, &planSwitch_, &planSecond_, &turns_);
    planAt_ = e.time();
  }
  float u = e.time() - planAt_ < planSwitch_ ? planFirst_ : planSecond_;
  glm::vec2 to(pressX_ + u * screen.x, pointer_.y);
  if (to != pointer_) {
    pointer_ = to;
    Input::QueuePointer({PointerEvent::Type::Move, pointer_});
  }
}

// ---------------------------------------------------------------- the frame

void Autoplay::TrackStage() {
  Engine& e = Engine::Get();
  auto* gm = FindObjectOfType<GameManager>(true);
  auto* ui = FindObjectOfType<UIManager>(true);
  if (!gm || !ui) return;
  PlayerControl* boat = StageBoat(gm);
  if (!inStage_) {
    if (gm->IsGameplay && ui->currState == UISTATE::INGAME) {
      inStage_ = true;
      stageOver_ = false;
      stageStart_ = e.time();
      current_ = StageResult{};
      current_.stage = gm->CurrLevel;
      current_.level = gm->Level();
    }
    return;
  }
  if (!stageOver_ && !gm->IsGameplay) {
    stageOver_ = true;
    stageEnd_ = e.time();
    if (boat) {
      current_.fish = boat->fishCount;
      current_.hp = boat->hp;
    }
  }
  if (ui->currState == UISTATE::WIN || ui->currState == UISTATE::LOSE) {
    current_.won = ui->currState == UISTATE::WIN;
    current_.seconds = (stageOver_ ? stageEnd_ : e.time()) - stageStart_;
    inStage_ = false;
    if (onStageEnd) onStageEnd(current_);
  } else if (ui->currState == UISTATE::MENU) {
    inStage_ = false;  // left through the home button: not played to its end
  }
}

void Autoplay::Step() {
  if (!enabled_) return;
  Engine& e = Engine::Get();
  const double now = e.unscaledTime();
  if (tapPending_) {
    Input::QueuePointer({PointerEvent::Type::Release, pointer_});
    tapPending_ = false;
    return;
  }
  TrackStage();
  auto* gm = FindObjectOfType<GameManager>(true);
  auto* ui = FindObjectOfType<UIManager>(true);
  auto wait = [&](const std::string& what) {
    if (waitingFor_ != what) {
      waitingFor_ = what;
      waitingSince_ = now;
    }
  };
  if (!gm || !ui || !ui->menuReached) {
    wait("the boot to reach the menu");
    return;
  }
  PlayerControl* boat = StageBoat(gm);
  if (gm->IsGameplay && ui->currState == UISTATE::INGAME && boat && !boat->isFinish && !boat->isDie &&
      boat->hp > 0) {
    wait("");
    Steer(*boat);
    return;
  }
  LetGo();
  const bool busy = (ui->transition && ui->transition->activeInHierarchy()) ||
                    (ui->raycast && ui->raycast->activeInHierarchy());
  std::string state = EnumNames<UISTATE>::names[static_cast<int>(ui->currState)];
  if (busy) {
    wait("a screen change to finish");
    return;
  }
  wait("the " + state + " screen");
  if (now - waitingSince_ < kReadDelay || now < nextTapAt_) return;
  bool tapped = false;
  double cooldown = kTapCooldown;
  switch (ui->currState) {
    case UISTATE::MENU:
      if (auto* m = FindObjectOfType<UIMenu>(true)) tapped = TapFirst({ButtonObject(m->play)});
      break;
    case UISTATE::TUTORIAL:
      if (auto* t = FindObjectOfType<UITutorial>(true)) tapped = TapFirst({ButtonObject(t->closeTutor)});
      break;
    case UISTATE::INGAME:
      // The first game waits for the HUD's own tap before the boat sets off.
      if (auto* h = FindObjectOfType<UIGameplay>(true)) tapped = TapFirst({ButtonObject(h->closeTutor)});
      break;
    case UISTATE::WIN: {
      cooldown = kResultCooldown;
      // A new boat's card covers the win screen: take it first.
      for (UISkin* s : FindObjectsOfType<UISkin>())
        if (!tapped) tapped = TapFirst({ButtonObject(s->cont)});
      if (!tapped)
        if (auto* w = FindObjectOfType<UIWin>(true)) tapped = TapFirst({ButtonObject(w->cont)});
      break;
    }
    case UISTATE::LOSE:
      cooldown = kResultCooldown;
      if (auto* l = FindObjectOfType<UILose>(true)) tapped = TapFirst({ButtonObject(l->retry)});
      break;
    case UISTATE::CTA:
      if (auto* c = FindObjectOfType<UICTA>(true)) tapped = TapFirst({ButtonObject(c->play)});
      break;
    case UISTATE::LEAVE:
    case UISTATE::SETTINGS:
    case UISTATE::SHOP:
      // Dialogs the bot never opens on purpose: back out of them.
      Input::QueueKey(Key::Back);
      tapped = true;
      break;
  }
  if (tapped) nextTapAt_ = now + cooldown;
}

bool Autoplay::BetweenStages() const {
  if (inStage_) return false;
  auto* ui = FindObjectOfType<UIManager>(true);
  if (!ui || !ui->menuReached) return false;
  if ((ui->transition && ui->transition->activeInHierarchy()) || (ui->raycast && ui->raycast->activeInHierarchy()))
    return false;
  return ui->currState == UISTATE::MENU || ui->currState == UISTATE::CTA;
}

// Empty while the boat is being steered. The number after "since" is the seconds waited so far,
// not a time of day.
std::string Autoplay::Stuck() const {
  if (waitingFor_.empty() || !Engine::Exists()) return "";
  return "waiting for " + waitingFor_ + " since " + std::to_string(Engine::Get().unscaledTime() - waitingSince_) +
         " s";
}

// One line of JSON; ordered_json keeps the keys in the order set here. The time is rounded to
// hundredths, so 83.456 becomes 83.46.
std::string Autoplay::ResultLine(const StageResult& r) {
  nlohmann::ordered_json j;
  j["stage"] = r.stage;
  j["level"] = r.level;
  j["result"] = r.won ? "WIN" : "LOSE";
  j["fish"] = r.fish;
  j["hp"] = r.hp;
  j["time"] = std::round(r.seconds * 100) / 100;
  return j.dump();
}

}  // namespace trawl
