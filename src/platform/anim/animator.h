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
  std::string controller;  // resource path of an animation set
  float speed = 1;
  bool unscaledTime = false;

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
  struct Binding {
    const AnimTrack* track = nullptr;
    Ref<Transform> target;
    Ref<Component> alpha;  // for alpha tracks
    // The rest pose of a relative track, once looked up (bindings last as
    // long as their state, and the rest never changes).
    bool restKnown = false;
    glm::vec3 rest{0};
    size_t cursor = 0;  // the track's key pair used last
    // A turn about one axis, set up with the rest pose: the pose is
    // before * (the turn) * after, the fixed axes' turns computed once.
    bool turnKnown = false;
    Quat before = Identity();
    Quat after = Identity();
  };
  struct Rest {
    Ref<Object> target;
    AnimProperty property;
    glm::vec3 value;
  };
  bool EnsureSet(bool* reloaded = nullptr);
  void Enter(const AnimState* s, float time);
  void Bind();
  void Pose();
  glm::vec3 Read(const Binding& b) const;
  void Write(const Binding& b, glm::vec3 v);
  glm::vec3 RestOf(const Binding& b);
  void PrepareTurn(Binding& b);
  void WarnOnce(const std::string& key, const std::string& text);

  std::shared_ptr<const AnimationSet> set_;
  std::string loadedController_;
  bool loadAttempted_ = false;
  const AnimState* state_ = nullptr;
  std::string stateName_;
  float time_ = 0;
  std::vector<Binding> bindings_;
  std::vector<Rest> rest_;
  std::set<std::string> warned_;
};

}  // namespace trawl
