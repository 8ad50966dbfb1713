#pragma once
// The autoplay bot: plays the game the way a player does, through the pointer
// alone. It taps through the menu, the tutorial and the result screens, and
// in a stage holds a drag and slides it sideways to steer the boat toward
// fish and around whatever would hurt it. It reads the scene to decide (where
// the boat, the fish and the hazards are) but never writes a game field: the
// only thing it changes is the input it queues, so a recording of a bot run
// plays back without the bot.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/boat_model.h"

namespace trawl {

class Collider;
class FishMovement;
class GameObject;
class PlayerControl;
class Predator;

class Autoplay {
 public:
  // One stage the bot played to its end.
  struct StageResult {
    int stage = 0;        // the stage template's number
    int level = 0;        // the player's level while playing it
    bool won = false;
    int fish = 0;         // fish in the net at the end
    float hp = 0;         // the boat's health at the end
    double seconds = 0;   // game time from the start of play to the end
  };

  // Call once per frame before the frame runs (Engine::beforeFrame).
  void Step();

  // Off lets go of the pointer if the bot holds it.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }

  // Told of each stage played while the bot was on.
  // Each is handed out here only: a soak of hundreds of stages keeps no list of them.
  std::function<void(const StageResult&)> onStageEnd;
  // True when no stage is under way and the menu (or the call-to-action
  // screen) is back with no screen change running: the last result screen
  // has paid out and the level has moved on, so a run can end here.
  bool BetweenStages() const;
  // Why the bot is waiting, when it has been waiting long ("" otherwise).
  std::string Stuck() const;

  // One line of JSON for a result.
  static std::string ResultLine(const StageResult& r);

  // The steering plan: the drag offset (as a share of the screen width,
  // -0.5..0.5) to hold now. Public for the tests.
  struct Obstacle {
    enum class Shape { Circle, Capsule, Box } shape = Shape::Circle;
    glm::vec2 centre{0};          // world x, z
    glm::vec2 axis{0, 1};         // capsule: unit direction of the segment; box: its local z
    float half = 0;               // capsule: half the segment length
    glm::vec2 halfSize{0};        // box: half extents along its x and z
    float radius = 0;             // circle and capsule
    glm::vec2 velocity{0};        // world units a second
    float weight = 1;             // how bad touching it is
    bool uncertain = false;       // moves on its own will: keep a growing distance
  };
  struct Target {
    glm::vec2 position{0};
    glm::vec2 velocity{0};
  };
  // The boat as the planner sees it; how it answers the input is the
  // controller's own rule (gameplay/boat_model.h).
  struct Boat {
    glm::vec2 position{0};
    float yaw = 0;         // degrees, 0 along +z, positive toward +x
    float speed = 0;       // world units a second along the ground
    float turnInput = 0;   // what it steers by now
    float turnScale = 1;   // the controller's speed x step x turn speed: a turn's sign at the banks
    // Where the banks are, for the plan's costs (the turn past them is the model's).
    float rightLimit = boat_model::kRightLimit, leftLimit = boat_model::kLeftLimit;
  };
  // The boat's controller as the planner reads it.
  static Boat BoatOf(const PlayerControl& boat);
  // One physics tick of the boat held at `input`, as the planner forecasts it.
  static boat_model::Pose Advance(const Boat& boat, boat_model::Pose pose, float input);
  // The turns the planner worked out, kept between plans. A plan's late
  // switches start from the heading its first input has settled on, and a
  // held input settles on the same heading plan after plan, so the ticks
  // from there under each second input come back unchanged: they are read
  // from here instead of worked out again. A tick keeps the heading's sines
  // rather than the move, as the boat's speed wavers with its pitch.
  class TurnMemo {
   public:
    struct Tick {
      std::uint32_t yaw = 0, input = 0;  // the exact bits it was worked out for
      glm::vec2 heading{0};
      float nextYaw = 0;
    };
    // The ticks last worked out from this yaw under this input, in order
    // (empty the first time); the caller brings it up to date as it goes.
    std::vector<Tick>& From(float yaw, float input);
    // One tick worked out afresh, and the move it makes at a ground speed:
    // together exactly what Advance gives from the origin.
    static Tick Work(float yaw, float input);
    static glm::vec2 Move(glm::vec2 heading, float speed);

   private:
    std::unordered_map<std::uint64_t, std::vector<Tick>> runs_;
  };
  // The long view: for every point of the course ahead, what the cheapest
  // way on from there to the finish costs, around the hazards that stay put.
  // The short plans end where this is low, so a wall with one gap far ahead
  // is steered for in time.
  struct CourseMap {
    float z0 = 0, dz = 1.25f;   // rows along the course
    float x0 = -16, dx = 0.5f;  // cells across it
    int rows = 0, cols = 0;
    std::vector<float> cost;    // rows * cols, cost to go
    float At(glm::vec2 p) const;
  };
  static CourseMap MapCourse(const Boat& boat, const std::vector<Obstacle>& hazards, const std::vector<Target>& fish,
                             float finishZ);
  static float Plan(const Boat& boat, const std::vector<Obstacle>& hazards, const std::vector<Target>& fish,
                    const CourseMap* map = nullptr, float* plannedSwitch = nullptr, float* second = nullptr,
                    TurnMemo* turns = nullptr);
  // Distance from a point to the outline of an obstacle at `t` seconds ahead
  // (negative inside).
  static float Clearance(const Obstacle& o, glm::vec2 p, float t);

 private:
  void Tap(GameObject* widget);
  bool TapFirst(std::initializer_list<GameObject*> widgets);
  void Steer(PlayerControl& boat);
  void LetGo();
  void Gather(PlayerControl& boat, std::vector<Obstacle>* hazards, std::vector<Target>* fish);
  void TrackStage();

  bool enabled_ = false;
  // The pointer as the bot holds it.
  bool held_ = false;
  glm::vec2 pointer_{0};
  float pressX_ = 0;
  bool tapPending_ = false;  // pressed on a widget; release next frame
  double nextTapAt_ = 0;     // unscaled time before which no new tap starts
  // The plan being followed between replans.
  int framesToReplan_ = 0;
  int framesToRemap_ = 0;
  CourseMap map_;
  TurnMemo turns_;
  double planAt_ = 0;
  float planFirst_ = 0, planSecond_ = 0, planSwitch_ = 0;
  // What a plan reads of the scene, listed again only when the scene's
  // objects or their components or parents change (Scene::structure), about
  // one plan in twelve: the walk, a type test for every component in the
  // scene, was a large part of the bot's cost a frame. The lists keep the
  // scene's order, which the plans' sums follow.
  struct Watched {
    enum class Kind { Sphere, Capsule, Box } kind = Kind::Sphere;
    Collider* collider = nullptr;
    Predator* predator = nullptr;  // on it or up its parents
    // Where it was at the last plan that counted it, to tell its speed.
    bool seen = false;
    glm::vec2 lastSeen{0};
  };
  void ListScene();
  std::uint64_t listedStructure_ = 0;
  const void* listedScene_ = nullptr;
  std::vector<Watched> watched_;
  std::vector<FishMovement*> listedFish_;
  double lastSeenAt_ = -1;
  // The stage under way.
  bool inStage_ = false;
  bool stageOver_ = false;
  double stageStart_ = 0, stageEnd_ = 0;
  StageResult current_;
  double waitingSince_ = -1;
  std::string waitingFor_;
};

}  // namespace trawl
