#pragma once
// Tweens: a value driven from where it is to where it should be over time.
//
//   DoMove(boat->transform(), dock, 1.2f).SetEase(Ease::InOutSine).OnComplete([this] { Moored(); });
//   DoPunchScale(coin, Vec3(0.3f), 0.4f);
//   KillTweens(coin);  // stops it where it is; no callback runs
//   co_await DoMove(man, sellPoint, 1.5f);  // inside a Sequence: on once it has arrived
//
// How they run:
// - The TweenManager service advances every tween once a frame, in the
//   engine's tween phase, by the scaled frame time (UpdateMode::Scaled, the
//   default) or the real one (UpdateMode::Unscaled, for menus shown while the
//   game is paused).
// - A tween reads its start value when it first runs after its delay, not
//   when it is made, so tweens queued behind each other pick up where the last
//   one left off. A punch oscillates around the value it found at that moment.
// - Nothing happens inside the call that makes a tween: even a zero-length
//   tween jumps to its end, and calls back, at the next tween phase.
// - Tweens made while the manager walks its list (from a callback, say) start
//   at the next frame's walk.
// - A tween has a target (by default the transform it moves). When the target
//   is destroyed, the tween is dropped silently: no callback, no write.
//   KillTweens(target) stops every tween of that target.
// - Awaited in a Sequence (`co_await tween;`), a tween resumes the sequence
//   when it reaches its end (or is killed with complete = true), inside the
//   tween phase right after its OnComplete callback: the rest of the sequence
//   runs in the same frame and order a callback chained there would. A tween
//   that ends any other way (killed, or dropped with its target) stops the
//   sequence: the rest never runs, just as such a callback never would. A
//   tween already ended when awaited goes on at once or stops, by that rule;
//   an empty handle stops it. Several sequences may await one tween; they go
//   on in the order they began to wait.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ease.h"
#include "platform/engine.h"
#include "platform/render_data.h"
#include "platform/sequence.h"
#include "platform/space.h"
#include "platform/transform.h"

namespace trawl {

enum class UpdateMode { Scaled, Unscaled };

// Restart: each loop plays from the start again. Yoyo: every other loop plays
// backwards, so an even loop count ends where it began.
enum class LoopType { Restart, Yoyo };

class TweenManager;
struct TweenTicket;
struct TweenData;  // what one tween holds; private to tween.cpp
struct TweenAwaiter;

// A weak handle to a running tween. Builder calls return *this; on a tween
// that has finished or been killed (or an empty handle) they do nothing.
class Tween {
 public:
  Tween() = default;

  // Only before the tween has started running.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease e);
  Tween& SetUpdate(UpdateMode m);
  Tween& SetUpdate(bool independentOfTimeScale);
  // Replaces any earlier callback. Runs once, when the tween reaches its end
  // (or is killed with complete = true).
  Tween& OnComplete(std::function<void()> fn);
  // What KillTweens finds it by, and whose destruction drops it. A transform
  // tween still stops when its transform goes, whatever the target.
  Tween& SetTarget(Object* target);
  // loops: how many times it plays in all; -1 plays forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);

  // complete = true jumps to the end and runs the callback first.
  void Kill(bool complete = false);
  // Still to run or running (false once finished, killed or dropped).
  bool IsActive() const;
  // Reached its end (by playing out or by Kill(true)).
  bool IsComplete() const;
  // Seconds played past the delay, all loops together.
  float Elapsed() const;

  explicit operator bool() const { return IsActive(); }

  TweenAwaiter operator co_await() const;

 private:
  friend class TweenManager;
  friend struct TweenAwaiter;
  explicit Tween(std::shared_ptr<TweenTicket> ticket) : ticket_(std::move(ticket)) {}
  TweenData* Data() const;

  std::shared_ptr<TweenTicket> ticket_;
};

struct TweenAwaiter {
  Tween tween;
  bool await_ready() const;
  void await_suspend(Sequence::Handle h);
  void await_resume() const {}
};

// Generic tweens over a getter (read once, at the start) and a setter (every
// step). Without a setter no tween is made. Give the tween a target
// (SetTarget) when the setter writes into a scene object, so the tween stops
// when that object goes.
Tween DoValue(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween DoValue(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
Tween DoValue(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

// World position; DoMoveX / DoMoveZ move only that world axis, so one of each
// can run on the same transform.
Tween DoMove(Transform* t, Vec3 end, float duration);
Tween DoMoveX(Transform* t, float endX, float duration);
Tween DoMoveZ(Transform* t, float endZ, float duration);
// Local position (for a UI rect, its place in the parent rect).
Tween DoLocalMove(Transform* t, Vec3 end, float duration);
Tween DoLocalMoveY(Transform* t, float endY, float duration);
// Moves by `by` in local space as a change, not a destination: several of
// these on one transform add up, and other moves may run alongside.
Tween DoBlendableLocalMoveBy(Transform* t, Vec3 by, float duration);

// To the orientation given as Euler angles (degrees), the shortest way round.
Tween DoRotate(Transform* t, Vec3 euler, float duration);
Tween DoLocalRotate(Transform* t, Vec3 euler, float duration);
// Turns to face a world point (as seen from where the transform is at start).
Tween DoLookAt(Transform* t, Vec3 worldTarget, float duration);

// Local scale.
Tween DoScale(Transform* t, Vec3 end, float duration);
Tween DoScale(Transform* t, float uniform, float duration);
// Swells by `punch`, wobbles `vibrato` times with a dying swing and settles
// back exactly where it started. elasticity (0..1) is how far each swing goes
// back past the start: 0 never dips below it, 1 swings as far under as over.
// The wobble keeps its own even timing; the ease does not bend it.
Tween DoPunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// Hops to `end` in `numJumps` arcs of height jumpPower over the straight line.
// The ease shapes the travel along the ground; the arcs stay even.
Tween DoJump(Transform* t, Vec3 end, float jumpPower, int numJumps, float duration);
Tween DoLocalJump(Transform* t, Vec3 end, float jumpPower, int numJumps, float duration);

// Stops every tween whose target is `target` and returns how many. With
// complete = true each jumps to its end and runs its callback first.
int KillTweens(const Object* target, bool complete = false);

class TweenManager : public EngineService {
 public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  void OnPhase(Phase p) override;
  // One step of every tween by the engine's current frame times.
  void Update();
  void Update(float scaledDelta, float unscaledDelta);

  int Kill(const Object* target, bool complete);
  // Tweens still to run or running.
  int activeCount() const;

 private:
  friend class Tween;
  // The Do* functions make tweens through it (TweenData is opaque outside tween.cpp).
  friend Tween AddTween(TweenData&& data);
  Tween Add(TweenData&& data);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace trawl
