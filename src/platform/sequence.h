#pragma once
// Resumable routines on C++20 coroutines, run by the engine's scheduler.
//
//   Sequence GameManager::_FinishGame(bool win) {
//     co_await WaitForSeconds(1.5f);          // scaled
//     co_await WaitForSecondsRealtime(0.4f);  // unscaled
//     co_await WaitForPhysicsTick();
//     co_await NextFrame();
//     co_await LoadLevel();                   // runs a sequence to its end
//     co_await DoMove(boat, dock, 1.2f);      // a tween, to its end (tween.h)
//     co_await store.LoadAsync(path, kind);   // a load, until done (resource_store.h)
//   }
//   SequenceHandle h = StartSequence(this, _FinishGame(true));
//
// A started sequence runs at once up to its first wait. Every wait suspends
// until at least the scheduler's next resume, even a wait of 0. A sequence
// stops when its owner's object is deactivated or destroyed. The scheduler
// that runs them is the engine's own (scheduler.h).
//
// Awaiting a tween resumes the sequence inside the tween phase, right after
// the tween's own OnComplete callback, exactly where a callback chained there
// would run: same frame, same order. Awaiting a load resumes it after a
// physics tick, where loads are polled. Each has its own rule for an end that
// never comes (a killed tween stops the sequence); see tween.h and
// resource_store.h.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"

namespace trawl {

struct SequenceState;  // the scheduler's record of a started sequence (scheduler.h)
class Scheduler;

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    SequenceState* root = nullptr;
    std::coroutine_handle<> continuation;
    bool finished = false;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() { finished = true; }
    void unhandled_exception();
  };

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.promise().finished || h_.done(); }
  Handle handle() const { return h_; }

  // Awaiting a sequence runs it (from its start) to its end.
  bool await_ready() const { return done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const {}

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, PhysicsTick, Until, PhysicsTickUntil, Woken };

// A weak handle to a started sequence; empty once it has finished or stopped.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  bool running() const;
  explicit operator bool() const { return running(); }
  void reset() { s_.reset(); }

 private:
  friend class Scheduler;
  explicit SequenceHandle(std::weak_ptr<SequenceState> s) : s_(std::move(s)) {}
  std::weak_ptr<SequenceState> s_;
};

SequenceHandle StartSequence(Component* owner, Sequence seq);
void StopSequence(SequenceHandle& h);
void StopAllSequences(Component* owner);

// ---------------------------------------------------------------- waits

struct WaitAwaiter {
  WaitKind kind;
  double duration = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter WaitForSeconds(float s) { return {WaitKind::Seconds, s, {}}; }
inline WaitAwaiter WaitForSecondsRealtime(float s) { return {WaitKind::RealSeconds, s, {}}; }
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter WaitForPhysicsTick() { return {WaitKind::PhysicsTick, 0, {}}; }
// Checked once per frame (step 4), never inside the call that starts it.
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
// Checked after each physics step from the next one on (where loads are polled).
inline WaitAwaiter WaitForPhysicsTickUntil(std::function<bool()> pred) {
  return {WaitKind::PhysicsTickUntil, 0, std::move(pred)};
}

// ---------------------------------------------------------------- woken waits

// The far end of a wait that something outside the scheduler ends (a tween
// reaching its end, say). Resume() runs the sequence on at once, inside the
// caller, so it runs in the caller's phase and order; Stop() ends it without
// running the rest, as stopping it by its handle would. Either does nothing
// once the sequence has stopped, moved on to another wait, or been resumed or
// stopped by this same wake already. Holds no sequence alive.
class SequenceWake {
 public:
  SequenceWake() = default;
  void Resume();
  void Stop();

 private:
  friend SequenceWake SuspendForWake(Sequence::Handle h);
  SequenceWake(std::weak_ptr<SequenceState> s, uint64_t token) : s_(std::move(s)), token_(token) {}
  std::weak_ptr<SequenceState> s_;
  uint64_t token_ = 0;
};

// For an awaiter's await_suspend: suspends `h`'s sequence until the returned
// wake is used. A bare sequence driven by hand gets an empty wake.
SequenceWake SuspendForWake(Sequence::Handle h);

}  // namespace trawl
