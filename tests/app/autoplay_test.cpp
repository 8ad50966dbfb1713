// The bot's steering plan on hand-made courses: it turns away from what is
// ahead, toward fish, for a far gap in a wall in time, and stays off the banks;
// and its forecast of the boat is the course the real boat sails.
#include "app/autoplay.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "gameplay/gameplay_fixture.h"
#include "platform/input.h"
#include "platform/physics/collider.h"

namespace trawl {
namespace {

using Obstacle = Autoplay::Obstacle;

Autoplay::Boat BoatAt(float x, float z, float yaw = 0) {
  Autoplay::Boat b;
  b.position = {x, z};
  b.yaw = yaw;
  b.speed = 10;
  return b;
}

Obstacle Rock(float x, float z, float r = 1.2f) {
  Obstacle o;
  o.centre = {x, z};
  o.radius = r;
  return o;
}

// Where the boat ends up holding the plan, one physics tick at a time, and
// how close it came to each obstacle.
struct Course {
  float nearest;  // clearance from the closest obstacle
  float fish;     // closest approach to the first fish
};
Course Follow(Autoplay::Boat b, const std::vector<Obstacle>& hazards, float finishZ,
              const std::vector<Autoplay::Target>& fish = {}) {
  float nearest = 1e9f, closest = 1e9f;
  for (int frame = 0; b.position.y < finishZ; ++frame) {
    auto map = Autoplay::MapCourse(b, hazards, fish, finishZ + 10);
    float u = Autoplay::Plan(b, hazards, fish, &map);
    for (int tick = 0; tick < 5; ++tick) {
      const boat_model::Pose next = Autoplay::Advance(b, {b.position, b.yaw}, u);
      b.position = next.position;
      b.yaw = next.yaw;
      for (const Obstacle& o : hazards) nearest = std::min(nearest, Autoplay::Clearance(o, b.position, 0));
      if (!fish.empty()) closest = std::min(closest, glm::length(b.position - fish[0].position));
    }
  }
  return {nearest, closest};
}

constexpr float kHull = 1.35f;  // the boat's footprint the planner keeps clear

TEST(AutoplayPlan, TurnsAwayFromRocksAndTowardFish) {
  for (float x : {0.0f, 1.0f, -2.0f})
    EXPECT_GT(Follow(BoatAt(0, 0), {Rock(x, 15)}, 30).nearest, kHull) << "a rock ahead at x = " << x;
  EXPECT_EQ(Autoplay::Plan(BoatAt(0, 0), {Rock(0, -5)}, {}), 0.0f) << "a rock behind does not matter";
  Autoplay::Target fish;
  fish.position = {6, 20};
  EXPECT_LT(Follow(BoatAt(0, 0), {}, 30, {fish}).fish, 1.5f) << "a fish ahead on the right is taken";
  Course c = Follow(BoatAt(0, 0), {Rock(5, 18, 2.4f), Rock(6, 22, 2.4f)}, 30, {fish});
  EXPECT_GT(c.nearest, kHull) << "but not through the rocks it hides behind";
}

TEST(AutoplayPlan, FindsTheOneGapInAFarWallInTime) {
  // A row of big rocks across the lane at z = 80 with a gap at x = -8: out
  // of sight of the short plan until it is too late to get there.
  std::vector<Obstacle> wall;
  for (float x = -14; x <= 14; x += 3.5f)
    if (std::abs(x + 8) > 3) wall.push_back(Rock(x, 80, 2.4f));
  for (float start : {12.0f, 0.0f}) {
    Course r = Follow(BoatAt(start, 0), wall, 100);
    EXPECT_GT(r.nearest, kHull) << "from x = " << start << " the boat touched the wall";
  }
}

TEST(AutoplayPlan, StaysOffTheBanks) {
  Autoplay::Boat b = BoatAt(14, 0, 20);
  EXPECT_LT(Autoplay::Plan(b, {}, {}), 0.0f) << "heading into the right bank: turn back";
}

// A script can put the boat anywhere (teleport, set): the long view must stay
// a bounded map read only inside its cells, and the plan a drag offset.
TEST(AutoplayPlan, BoatAnywhereStaysOnTheMap) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  const std::vector<glm::vec2> places = {{inf, 0},   {-inf, 0},  {nan, 0},   {0, inf},  {0, -inf}, {0, nan},
                                         {big, 0},   {-big, 0},  {0, big},   {0, -big}, {1e7f, 0}, {0, -1e6f},
                                         {-1e6f, 5}, {nan, nan}, {inf, -inf}};
  for (glm::vec2 at : places) {
    Autoplay::Boat b = BoatAt(at.x, at.y);
    auto map = Autoplay::MapCourse(b, {Rock(0, 15)}, {}, 100);
    EXPECT_LE(static_cast<size_t>(map.rows) * static_cast<size_t>(map.cols), 4000u * 400u)
        << "boat at " << at.x << ", " << at.y;
    EXPECT_EQ(map.cost.size(), static_cast<size_t>(map.rows) * static_cast<size_t>(map.cols));
    float u = Autoplay::Plan(b, {Rock(0, 15)}, {}, &map);
    EXPECT_TRUE(u >= -0.5f && u <= 0.5f) << "boat at " << at.x << ", " << at.y << ": offset " << u;
    // And a sound map read at any point.
    auto good = Autoplay::MapCourse(BoatAt(0, 0), {Rock(0, 15)}, {}, 100);
    ASSERT_GT(good.rows, 0);
    EXPECT_FALSE(std::isnan(good.At(at))) << "read at " << at.x << ", " << at.y;
  }
  Autoplay::Boat wide = BoatAt(0, 0);
  for (float limit : {inf, nan, 1e9f}) {
    wide.rightLimit = limit;
    auto map = Autoplay::MapCourse(wide, {}, {}, 100);
    EXPECT_LE(map.cols, 400) << "right bank at " << limit;
  }
}

TEST(AutoplayClearance, ShapesAndMotion) {
  Obstacle box;
  box.shape = Obstacle::Shape::Box;
  box.centre = {0, 10};
  box.axis = {1, 0};  // turned a quarter: its local z runs along world x
  box.halfSize = {1, 4};
  EXPECT_NEAR(Autoplay::Clearance(box, {0, 13}, 0), 2, 1e-4) << "its short side faces the course";
  EXPECT_NEAR(Autoplay::Clearance(box, {6, 10}, 0), 2, 1e-4);
  EXPECT_LT(Autoplay::Clearance(box, {3, 10}, 0), 0);

  Obstacle capsule;
  capsule.shape = Obstacle::Shape::Capsule;
  capsule.centre = {0, 0};
  capsule.axis = {1, 0};
  capsule.half = 2;
  capsule.radius = 0.5f;
  EXPECT_NEAR(Autoplay::Clearance(capsule, {4, 0}, 0), 1.5f, 1e-4);
  EXPECT_NEAR(Autoplay::Clearance(capsule, {1, 3}, 0), 2.5f, 1e-4);

  Obstacle shark = Rock(0, 0, 1);
  shark.velocity = {5, 0};
  EXPECT_NEAR(Autoplay::Clearance(shark, {5, 0}, 1), -1, 1e-4) << "where it will be in a second";
  shark.uncertain = true;
  EXPECT_NEAR(Autoplay::Clearance(shark, {5, 3}, 1), 1.5f, 1e-4) << "and a little further, as it may turn";
}

// The bot steers by forecasting the boat; a forecast that drifts from what
// the controller does (another turn rate, other banks, another reading of
// the drag) plans courses the boat does not sail. Here the real boat is
// steered the way the bot steers it, through the pointer, over both banks,
// and every physics tick lands where the forecast said.
class BotForecast : public test::GameplayTest {};

TEST_F(BotForecast, EveryTickLandsWhereTheBotForecastIt) {
  PlayerControl* boat = MakeBoat({12, 0, 0});
  boat->speed = 500;  // 10 units a second, as the stages drive
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 0, 0});
  gm->IsGameplay = true;
  Frames(1);
  const float w = static_cast<float>(engine->screenSize().x);
  const float pressX = w * 0.5f;
  Input::QueuePointer({PointerEvent::Type::Press, {pressX, 1100}});
  Frames(1);

  const Autoplay::Boat read = Autoplay::BoatOf(*boat);
  boat_model::Pose forecast{read.position, read.yaw};
  struct Leg {
    float offset;  // the drag as a share of the screen width, as the bot holds it
    int frames;
  };
  // Into the right bank, across to the left one, then the smaller offsets.
  const Leg legs[] = {{0.5f, 90}, {-0.5f, 600}, {0.0f, 30}, {0.18f, 40}, {-0.33f, 40}, {0.33f, 60}, {-0.08f, 30}};
  float held = 0;  // what the boat steers by: a move reaches it after the frame's physics
  float minX = 1e9f, maxX = -1e9f;
  for (const Leg& leg : legs) {
    Input::QueuePointer({PointerEvent::Type::Move, {pressX + leg.offset * w, 1100}});
    for (int f = 0; f < leg.frames; ++f) {
      const int64_t before = engine->physicsTickCount();
      Frames(1);
      for (int64_t k = before; k < engine->physicsTickCount(); ++k) forecast = Autoplay::Advance(read, forecast, held);
      held = leg.offset;
      const Vec3 at = boat->transform()->position();
      const float yaw = boat->transform()->eulerAngles().y;
      ASSERT_NEAR(at.x, forecast.position.x, 0.02) << "offset " << leg.offset << ", frame " << f;
      ASSERT_NEAR(at.z, forecast.position.y, 0.02) << "offset " << leg.offset << ", frame " << f;
      ASSERT_NEAR(DeltaAngle(forecast.yaw, yaw), 0, 0.01) << "offset " << leg.offset << ", frame " << f;
      minX = std::min(minX, at.x);
      maxX = std::max(maxX, at.x);
    }
  }
  // Past the banks only turning back is allowed: both were crossed.
  EXPECT_GT(maxX, PlayerControl::kRightLimit);
  EXPECT_LT(minX, PlayerControl::kLeftLimit);
}


// The bot lists the scene's colliders and fish once and keeps the list while
// nothing is made, removed or reparented. A rock that appears in the boat's
// way after that must still be steered around, and one removed must not be
// read again (the sanitizer build reports a read of a freed one).
TEST_F(BotForecast, ARockMadeOrRemovedBetweenPlansIsSeen) {
  LevelController* lc = MakeStage(400);
  PlayerControl* boat = MakeBoat({0, 0, 0});
  Hook(lc, boat);
  boat->speed = 500;
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 0, 0});
  UIManager* ui = FindObjectOfType<UIManager>(true);
  ui->menuReached = true;
  ui->currState = UISTATE::INGAME;
  gm->IsGameplay = true;
  Autoplay bot;
  bot.SetEnabled(true);
  auto frame = [&] {
    bot.Step();
    Frames(1);
  };
  auto rockAhead = [&](float metres) {
    const Vec3 at = boat->transform()->position();
    GameObject* rock = Tagged("Rock", {at.x, 0, at.z + metres});
    rock->AddComponent<SphereCollider>()->radius = 2.5f;
    return rock;
  };
  for (int f = 0; f < 30; ++f) frame();  // planning, with the lists made

  // Removed while the bot is steering around it, then another in the way.
  GameObject* gone = rockAhead(20);
  for (int f = 0; f < 10; ++f) frame();
  Destroy(gone);
  for (int f = 0; f < 10; ++f) frame();
  GameObject* rock = rockAhead(25);
  const glm::vec2 centre(rock->transform()->position().x, rock->transform()->position().z);
  float nearest = 1e9f;
  while (boat->transform()->position().z < centre.y + 5) {
    ASSERT_LT(engine->frameCount(), 2000) << "the boat sails on";
    frame();
    const Vec3 at = boat->transform()->position();
    nearest = std::min(nearest, glm::length(glm::vec2(at.x, at.z) - centre));
  }
  EXPECT_GT(nearest, 2.5f + kHull) << "the boat went around the rock made after the lists";
}

// The planner skips what is far off and reuses settled ticks to save time;
// it must still choose exactly what trying every plan in full chooses. The
// reference below is that plain search, tick by tick over every hazard and
// fish, with the planner's own weights.
struct FullPlan {
  float first, second, switchAt;
};
FullPlan PlanInFull(const Autoplay::Boat& boat, const std::vector<Obstacle>& hazards,
                    const std::vector<Autoplay::Target>& fish, const Autoplay::CourseMap& map) {
  constexpr float kTick = Engine::kFixedDeltaTime, kHorizon = 3.5f, kSoft = 2.2f;
  const float inputs[] = {-0.5f, -0.33f, -0.18f, -0.08f, 0.0f, 0.08f, 0.18f, 0.33f, 0.5f};
  const float switches[] = {0.3f, 0.8f, 1.6f};
  const int ticks = static_cast<int>(kHorizon / kTick);
  std::vector<Obstacle> near;
  const float reach = boat.speed * kHorizon + 12;
  for (const Obstacle& o : hazards) {
    float z = o.centre.y, zEnd = o.centre.y + o.velocity.y * kHorizon;
    if (std::max(z, zEnd) > boat.position.y - 12 && std::min(z, zEnd) < boat.position.y + reach) near.push_back(o);
  }
  auto cost = [&](float first, float switchAt, float then) {
    std::vector<float> hazardMin(near.size(), std::numeric_limits<float>::max()), hazardAt(near.size());
    std::vector<float> fishMin(fish.size(), std::numeric_limits<float>::max());
    boat_model::Pose pose{boat.position, boat.yaw};
    float c = 0;
    for (int k = 0; k < ticks; ++k) {
      float t = static_cast<float>(k) * kTick;
      pose = Autoplay::Advance(boat, pose, k == 0 ? boat.turnInput : (t < switchAt ? first : then));
      if ((k + 1) % 2) continue;
      const glm::vec2 p = pose.position;
      for (size_t h = 0; h < near.size(); ++h) {
        float d = Autoplay::Clearance(near[h], p, t + kTick) - kHull;
        if (d < hazardMin[h]) hazardMin[h] = d, hazardAt[h] = t + kTick;
      }
      for (size_t f = 0; f < fish.size(); ++f)
        fishMin[f] = std::min(fishMin[f], glm::length(p - (fish[f].position + fish[f].velocity * (t + kTick))));
      float bank = std::max(p.x - (boat.rightLimit - 2.5f), (boat.leftLimit + 2.5f) - p.x);
      if (bank > 0) c += 4 * bank * bank;
    }
    const glm::vec2 p = pose.position;
    for (size_t h = 0; h < near.size(); ++h) {
      float m = hazardMin[h], w = near[h].weight;
      if (m < 0) c += w * (1000 + 300 * -m) * (1.5f - hazardAt[h] / kHorizon);
      else if (m < kSoft) c += w * 30 * (kSoft - m) * (kSoft - m);
    }
    for (float m : fishMin) c -= 25 * std::clamp((4.0f - m) / 3.0f, 0.0f, 1.0f);
    for (const Autoplay::Target& f : fish) {
      float ahead = f.position.y - p.y;
      if (ahead > 0 && ahead < 30) c -= 6 * std::max(0.0f, 1 - std::abs(p.x - f.position.x) / 10) / (1 + ahead / 10);
    }
    c += map.At(p);
    return c + 2 * std::abs(first - boat.turnInput);
  };
  float best = std::numeric_limits<float>::max();
  FullPlan plan{0, 0, kHorizon};
  for (float first : inputs) {
    if (float c = cost(first, kHorizon, first); c < best) best = c, plan = {first, first, kHorizon};
    for (float s : switches)
      for (float then : inputs)
        if (then != first)
          if (float c = cost(first, s, then); c < best) best = c, plan = {first, then, s};
  }
  return plan;
}

TEST(AutoplayPlan, ChoosesWhatTryingEveryPlanInFullChooses) {
  std::mt19937 rng(20);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  int turned = 0;
  for (int scene = 0; scene < 300; ++scene) {
    // Near a bank as often as not, at any heading and speed the game gives.
    Autoplay::Boat b = BoatAt(uniform(-16, 16), uniform(0, 50), uniform(-40, 40));
    b.speed = uniform(4, 16);
    b.turnInput = uniform(-0.5f, 0.5f);
    b.turnScale = uniform(0.5f, 3);
    std::vector<Obstacle> hazards;
    const int count = static_cast<int>(uniform(0, 25));
    for (int i = 0; i < count; ++i) {
      Obstacle o = Rock(uniform(-15, 15), b.position.y + uniform(-15, 60), uniform(0.5f, 3));
      switch (i % 4) {
        case 1:
          o.shape = Obstacle::Shape::Capsule;
          o.axis = glm::normalize(glm::vec2(uniform(-1, 1), uniform(0.1f, 1)));
          o.half = uniform(0.5f, 4);
          break;
        case 2:
          o.shape = Obstacle::Shape::Box;
          o.axis = glm::normalize(glm::vec2(uniform(-1, 1), uniform(0.1f, 1)));
          o.halfSize = {uniform(0.5f, 5), uniform(0.5f, 3)};
          break;
        case 3:  // a shark on the move
          o.velocity = {uniform(-4, 4), uniform(-4, 4)};
          o.uncertain = true;
          o.weight = 0.6f;
          break;
      }
      o.weight *= i % 5 == 0 ? 2 : 1;
      hazards.push_back(o);
    }
    std::vector<Autoplay::Target> fish;
    for (int i = static_cast<int>(uniform(0, 12)); i > 0; --i)
      fish.push_back({{uniform(-14, 14), b.position.y + uniform(-2, 50)}, {uniform(-2, 2), uniform(-2, 2)}});
    const Autoplay::CourseMap map =
        scene % 2 ? Autoplay::MapCourse(b, hazards, fish, b.position.y + 120) : Autoplay::CourseMap{};
    float switchAt = -1, second = -1;
    const float first = Autoplay::Plan(b, hazards, fish, &map, &switchAt, &second);
    const FullPlan full = PlanInFull(b, hazards, fish, map);
    ASSERT_EQ(first, full.first) << "scene " << scene;
    ASSERT_EQ(second, full.second) << "scene " << scene;
    ASSERT_EQ(switchAt, full.switchAt) << "scene " << scene;
    turned += first != 0 || second != 0;
  }
  EXPECT_GT(turned, 100) << "the scenes make the planner steer";
}

}  // namespace
}  // namespace trawl

namespace trawl {
namespace {

// A kept tick makes exactly the move and turn the model's own tick makes,
// for any heading, input and speed.
TEST(AutoplayTurnMemo, AKeptTickIsTheModelsTickBitForBit) {
  std::mt19937 rng(7);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  const float inputs[] = {-0.5f, -0.33f, -0.08f, 0.0f, -0.0f, 0.18f, 0.5f};
  Autoplay::Boat b = BoatAt(0, 0);
  for (int run = 0; run < 200; ++run) {
    const float starts[] = {180.0f, -180.0f, -0.0f, 12.5f, uniform(-60, 60), uniform(-400, 400)};
    float yaw = starts[run % std::size(starts)];
    b.speed = run % 9 == 0 ? 0.0f : uniform(0, 16);
    const float input = inputs[run % std::size(inputs)];
    for (int k = 0; k < 80; ++k) {
      const Autoplay::TurnMemo::Tick tick = Autoplay::TurnMemo::Work(yaw, input);
      const glm::vec2 move = Autoplay::TurnMemo::Move(tick.heading, b.speed);
      const boat_model::Pose want = Autoplay::Advance(b, {glm::vec2(0), yaw}, input);
      ASSERT_EQ(std::memcmp(&move, &want.position, sizeof move), 0) << "yaw " << yaw << " input " << input;
      ASSERT_EQ(std::memcmp(&tick.nextYaw, &want.yaw, sizeof yaw), 0) << "yaw " << yaw << " input " << input;
      yaw = want.yaw;
    }
  }
}

// Plans that share kept turns across a boat sailing on, its wavering speed,
// the banks (where a kept tick's input no longer holds) and other boats
// choose exactly what trying every plan in full chooses.
TEST(AutoplayTurnMemo, PlansSharingKeptTurnsChooseWhatTryingEveryPlanInFullChooses) {
  std::mt19937 rng(21);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  Autoplay::TurnMemo turns;
  Autoplay::Boat b = BoatAt(0, 0);
  const float held[] = {-0.5f, -0.18f, 0.0f, 0.33f, 0.5f};
  int plan = 0;
  for (int boat = 0; boat < 30; ++boat) {
    // Half the boats hug a bank, where the turn toward it is taken away.
    b = BoatAt(boat % 2 ? uniform(-16, 16) : (boat % 4 ? 14.5f : -14.0f), uniform(0, 50), uniform(-40, 40));
    b.turnScale = uniform(0.5f, 3);
    b.turnInput = held[boat % std::size(held)];
    const float speed = uniform(4, 16);
    for (int later = 0; later < 8; ++later, ++plan) {
      // The same boat sailing on, holding its input: it settles on the same
      // heading and comes back to the same kept turns.
      for (int k = 0; k < 30; ++k) {
        const boat_model::Pose next = Autoplay::Advance(b, {b.position, b.yaw}, b.turnInput);
        b.position = next.position;
        b.yaw = next.yaw;
      }
      b.speed = speed * (1 + uniform(-1e-6f, 1e-6f));
      std::vector<Obstacle> hazards;
      for (int i = static_cast<int>(uniform(0, 8)); i > 0; --i)
        hazards.push_back(Rock(uniform(-15, 15), b.position.y + uniform(0, 40), uniform(0.5f, 3)));
      std::vector<Autoplay::Target> fish;
      for (int i = static_cast<int>(uniform(0, 6)); i > 0; --i)
        fish.push_back({{uniform(-14, 14), b.position.y + uniform(0, 40)}, {0, 0}});
      const Autoplay::CourseMap noMap;
      float switchAt = -1, second = -1;
      const float first = Autoplay::Plan(b, hazards, fish, &noMap, &switchAt, &second, &turns);
      const FullPlan full = PlanInFull(b, hazards, fish, noMap);
      ASSERT_EQ(first, full.first) << "plan " << plan;
      ASSERT_EQ(second, full.second) << "plan " << plan;
      ASSERT_EQ(switchAt, full.switchAt) << "plan " << plan;
    }
  }
}

}  // namespace
}  // namespace trawl
