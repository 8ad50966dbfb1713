#pragma once
// Plays the named states of an animation set (see animation_set.h for the
// file format) on this object and its children.
//
//   "components": [ { "type": "Animator", "fields": { "controller": "Animations/UI/Dialog" } } ]
//
// Enabling the animator starts the set's default state from its first pose;
// Play switches (or restarts) a state and shows its first pose at once, so a
// dialog never flashes its resting look for a frame. Time runs on the scaled
// clock times `speed` (or on the real clock with unscaledTime, for screens
// that animate while the game is paused). A disabled animator holds its pose.
//
// With poseWhenDrawn the clock runs as ever but the pose is written when a
// frame is next drawn (the render gather asks for it), once however many
// ticks went by: a headless run never pays for a swim nobody sees. Only for
// parts that nothing but the picture reads (no colliders, no game code).
// The end of a state that hands over to the next is still shown at once.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animation_set.h"
#include "platform/field_table.h"
#include "platform/transform.h"

namespace trawl {

class Animator : public Component {
 public:
  // The resource path of an animation set. Changed through SetController
  // (or a script's set), so a tick knows of a change without comparing
  // paths: thousands of fish would each read a string of their own.
  const std::string& controller() const { return controller_; }
  void SetController(std::string path);

  float speed = 1;
  bool unscaledTime = false;
  bool poseWhenDrawn = false;

  void Play(const std::string& state);
  bool HasState(const std::string& state);
  const std::string& state() const { return stateName_; }
  float stateTime() const { return time_; }
  // 0..1 through the current state (a loop wraps).
  float normalizedTime() const;
  // A non-looping state reached its end (and had nowhere to go next).
  bool stateFinished() const;

  // Moves the current state on by dt seconds of animation time and poses.
  void Advance(float dt);

  void OnEnable() override;
  void Tick() override;

  static void Fields(FieldTable<Animator>& t);

 private:
  // What a pose reads every frame, packed; the handles it is checked
  // against live beside it in handles_ (same index), off the hot path.
  struct Binding {
    const AnimTrack* track = nullptr;
    // The target itself, good while no handle has emptied since it was
    // taken (see Object::EmptiedCount): posing every fish each frame would
    // otherwise go through a handle per track.
    Transform* raw = nullptr;
    size_t cursor = 0;  // the track's key pair used last
    // The rest pose of a relative track, once looked up (bindings last as
    // long as their state, and the rest never changes).
    bool restKnown = false;
    // A turn about one axis, set up with the rest pose: the pose is
    // before * (the turn) * after, the fixed axes' turns computed once.
    bool turnKnown = false;
    glm::vec3 rest{0};
    Quat before = Identity();
    Quat after = Identity();
    // before with the rest's own turn about the axis folded in, for a
    // track whose turns are worked out ahead (AnimTrack::turnGrid).
    Quat beforeRest = Identity();
  };
  struct Handles {
    Ref<Transform> target;
    Ref<Component> alpha;  // for alpha tracks
  };
  struct Rest {
    Ref<Object> target;
    AnimProperty property;
    glm::vec3 value;
  };
  friend class AnimationLibrary;
  bool EnsureSet(bool* reloaded = nullptr);
  // Pose now, or for a poseWhenDrawn animator when the frame is drawn.
  void PoseOrDefer();
  void Enter(const AnimState* s, float time);
  void Bind();
  void Pose();
  glm::vec3 Read(const Binding& b, const Handles& h) const;
  void Write(const Binding& b, const Handles& h, Transform* t, glm::vec3 v);
  glm::vec3 RestOf(const Binding& b, const Handles& h);
  void PrepareTurn(Binding& b);
  void WarnOnce(const std::string& key, const std::string& text);

  void ControllerWritten() { controllerChanged_ = true; }

  // What every tick reads first, together just past the public settings:
  // a crowd of animators is walked each frame.
  bool controllerChanged_ = false;  // set since the last check against the loaded set
  bool loadAttempted_ = false;
  bool posePending_ = false;  // a pose waits for the next drawn frame
  bool poseListed_ = false;   // on the library's list of such animators
  float time_ = 0;
  const AnimState* state_ = nullptr;
  std::shared_ptr<const AnimationSet> set_;
  std::string controller_;
  std::string loadedController_;
  std::string stateName_;
  std::vector<Binding> bindings_;
  std::vector<Handles> handles_;
  uint64_t bindingsChecked_ = 0;  // Object::EmptiedCount() when the raw targets were last taken
  std::vector<Rest> rest_;
  std::set<std::string> warned_;
};

}  // namespace trawl
