#pragma once
// Procedural animation clips, declared in content/Animations/*.json and
// played by an Animator. One file is a set of named states:
//
//   { "default": "Open",                      // played when the animator is enabled (optional)
//     "states": {
//       "Open": {
//         "duration": 0.25,                   // seconds; default: the last key time
//         "loop": false,                      // default false: hold the last pose
//         "next": "Idle",                     // optional: where a finished state goes
//         "tracks": [
//           { "path": "Panel",                // child path from the animator's object; "" is itself
//             "property": "localScale",       // localPosition | localEulerAngles | localScale
//                                             // | alpha | anchoredPosition
//             "relative": false,              // true: values add to the rest pose (scale multiplies)
//             "keys": [[0, 0.85], [0.15, 1.04, "OutQuad"], [0.25, 1]] } ] } } }
//
// A key is [time, value...] with as many values as the property has
// (3 for position / angles / scale, where a single value means a uniform
// scale; 2 for anchoredPosition; 1 for alpha), optionally followed by the
// name of the easing curve that leads into it from the previous key
// (Linear when left out). Angles interpolate component by component, so a
// 0 -> 360 key pair spins a full turn. Alpha goes to the object's
// CanvasGroup, or failing that to a component with an alpha of its own.
//
// A file with any problem is rejected whole: each problem is reported with
// the file and the JSON pointer, and an animator with that controller plays
// nothing rather than a half-understood clip.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/ease.h"
#include "platform/engine.h"
#include "platform/field_table.h"

namespace trawl {

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale, Alpha, AnchoredPosition };

const char* AnimPropertyName(AnimProperty p);
// How many numbers one value of the property takes.
int AnimPropertyArity(AnimProperty p);

class Animator;

struct AnimKey {
  float time = 0;
  glm::vec3 value{0};
  Ease ease = Ease::Linear;  // shapes the way in from the previous key
};

// The last eased progress a pose worked out. A clip's tracks often share
// their key times and curves (a tail and its body swing together), so the
// next track asking for the same curve at the same point reuses it.
struct EaseMemo {
  Ease ease = Ease::Linear;
  float u = -1;
  float value = 0;
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::LocalPosition;
  bool relative = false;
  std::vector<AnimKey> keys;  // at least one, times never decreasing
  // For angle tracks: the one axis (0 x, 1 y, 2 z) whose angle changes from
  // key to key, so a pose is a single turn between two fixed ones (a tail's
  // swing); -1 when more than one changes.
  int turnAxis = -1;

  glm::vec3 Sample(float t) const;

  // A looping state's track worked out ahead at kGridRate points a second
  // (when every key falls on one of them): a pose then blends two stored
  // values instead of finding its key pair and evaluating the curve. Empty
  // when the keys are off that grid; SampleGrid needs it filled.
  struct GridCell {
    glm::vec3 from{0}, to{0};
  };
  static constexpr float kGridRate = 240;
  static constexpr float kMaxGridCells = 4096;
  std::vector<GridCell> grid;
  // For a one-axis turn (turnAxis >= 0), the turn itself at each cell's ends.
  struct TurnCell {
    glm::quat from{1, 0, 0, 0}, to{1, 0, 0, 0};
  };
  std::vector<TurnCell> turnGrid;
  float gridScale = 0;  // cells per second
  void BakeGrid(float duration);
  // Sample(t) for 0 <= t <= the duration baked, to within a cell's straight line.
  glm::vec3 SampleGrid(float t) const;
  // The turn about turnAxis by SampleGrid(t)'s angle there, from turnGrid.
  glm::quat SampleTurnGrid(float t) const;
  // The same value for a clock that mostly runs forward: `cursor` keeps the
  // key pair used last, so a frame finds its pair without a search.
  glm::vec3 Sample(float t, size_t& cursor, EaseMemo* memo = nullptr) const;
};

struct AnimState {
  std::string name;
  float duration = 0;
  bool loop = false;
  std::string next;
  std::vector<AnimTrack> tracks;
};

struct AnimationSet {
  std::string path;  // resource path, "Animations/UI/Dialog"
  std::string defaultState;
  std::map<std::string, AnimState> states;

  const AnimState* Find(const std::string& name) const;
};

// Null (with every problem in ctx) when the document is not a valid set.
std::shared_ptr<const AnimationSet> ParseAnimationSet(const Json& j, const std::string& path, LoadContext& ctx);

// Loads animation sets by resource path from the content directory and keeps
// them (failures too, so a broken file is reported once, not every frame).
class AnimationLibrary : public EngineService {
 public:
  AnimationLibrary();
  explicit AnimationLibrary(std::filesystem::path contentDir);

  std::shared_ptr<const AnimationSet> Load(const std::string& path);
  const std::vector<std::string>& problems() const { return problems_; }
  // Loads every set under content/Animations and returns the problems found.
  std::vector<std::string> CheckAll();

  // The poseWhenDrawn animators (each listed once, for as long as it
  // lives), and the call that writes the poses waiting among them (the
  // render gather's, before it reads any transform).
  void DeferPose(Animator* a);
  void PoseDeferred();
  size_t deferredListed() const { return deferred_.size(); }

 private:
  std::filesystem::path contentDir_;
  std::map<std::string, std::shared_ptr<const AnimationSet>> cache_;
  std::vector<std::string> problems_;
  std::vector<Ref<Animator>> deferred_;
  // A run that never draws never poses, so the list also sheds the destroyed
  // as it grows: this long, it is swept before the next one goes on.
  size_t sweepAt_ = 256;
};

}  // namespace trawl
