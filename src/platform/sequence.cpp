/*
 * Runs each started sequence as one chain of coroutines and decides when the chain goes on. A
 * SequenceState keeps the outermost frame in `top` and the innermost suspended one in `current`:
 * awaiting a child moves `current` down, and the child's end moves it back up. A wait only records
 * its condition in that state; ResumeFrame, ResumeAfterPhysicsTick or a SequenceWake later finds
 * it met and calls Resume. Finish destroys the frames, but not while the chain is running, so a
 * stop from inside takes effect at the next suspension.
 */
#include "platform/sequence.h"

#include <algorithm>

#include "platform/internal/scheduler.h"
#include "platform/log.h"

namespace trawl {

// Returning the parent's handle resumes it by transfer rather than by a nested call, so children
// ending one after another do not deepen the stack. With no parent to go to, the no-op handle
// gives control back to whoever called resume().
std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.finished = true;
  // After an error the whole chain stops: the awaiting parent must not go on.
  if (p.continuation && !(p.root && p.root->stopped)) {
    if (p.root) p.root->current = p.continuation;
    return p.continuation;
  }
  if (p.root) p.root->done = true;
  return std::noop_coroutine();
}

// The exception goes no further than this: the coroutine moves on to its final suspend, and the
// scheduler's Resume sees `stopped` and frees the chain.
void Sequence::promise_type::unhandled_exception() {
  std::string what = "unknown error";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("sequence stopped by an error: " + what);
  finished = true;
  if (root) root->stopped = true;
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) {
  auto& child = h_.promise();
  // The child shares the parent's record, so a wait at any depth suspends the whole chain and
  // Resume re-enters at the deepest frame.
  child.root = parent.promise().root;
  child.continuation = parent;
  if (child.root) child.root->current = h_;
  return h_;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  SequenceState* s = h.promise().root;
  if (!s) return;  // a bare sequence driven by hand: nothing to schedule
  Engine& e = Engine::Get();
  s->current = h;
  s->wait = kind;
  s->waitDuration = duration;
  s->until = std::move(until);
  switch (kind) {
    case WaitKind::Seconds: s->waitStart = e.time(); break;
    case WaitKind::RealSeconds: s->waitStart = e.unscaledTime(); break;
    case WaitKind::NextFrame: s->waitMark = e.frameCount(); break;
    // Both physics waits need the count to pass this mark: one begun at tick 7 is first looked at
    // when the count is 8.
    case WaitKind::PhysicsTick:
    case WaitKind::PhysicsTickUntil: s->waitMark = e.physicsTickCount(); break;
    default: break;
  }
}

SequenceWake SuspendForWake(Sequence::Handle h) {
  SequenceState* s = h.promise().root;
  if (!s) return {};
  s->current = h;
  s->wait = WaitKind::Woken;
  // The new token makes earlier wakes stale: if the first wait got 1 and this one gets 2, the
  // first wake no longer matches.
  return SequenceWake(s->self, ++s->wakeToken);
}

void SequenceWake::Resume() {
  auto s = s_.lock();  // held: the resume may finish the sequence
  s_.reset();
  if (s && Engine::Exists()) Engine::Get().scheduler().Wake(*s, token_);
}

void SequenceWake::Stop() {
  auto s = s_.lock();
  s_.reset();
  if (s && s->wait == WaitKind::Woken && s->wakeToken == token_ && Engine::Exists()) Engine::Get().scheduler().Stop(*s);
}

bool SequenceHandle::running() const {
  auto s = s_.lock();
  return s && !s->done && !s->stopped;
}

Scheduler::~Scheduler() {
  for (auto& s : list_) s->top = Sequence();
}

SequenceHandle Scheduler::Start(Component* owner, Sequence seq) {
  if (!seq.valid() || seq.done()) return {};
  if (!owner || owner->IsDestroyed() || !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("a sequence could not start: its owner " +
                 std::string(owner ? "\"" + owner->gameObject()->name + "\" is inactive" : "is missing"));
    return {};
  }
  auto s = std::make_shared<SequenceState>();
  s->owner = owner;
  s->self = s;
  s->top = std::move(seq);
  s->top.handle().promise().root = s.get();
  s->current = s->top.handle();
  // Listed before the first run, so a StopAll made during that run finds it.
  list_.push_back(s);
  Resume(*s);
  return SequenceHandle(s);
}

void Scheduler::Resume(SequenceState& s) {
  if (s.done || s.stopped || !s.current) return;
  s.wait = WaitKind::None;
  s.running = true;
  s.current.resume();
  s.running = false;
  if (s.done || s.stopped) Finish(s);
}

void Scheduler::Finish(SequenceState& s) {
  if (s.running) return;  // destroyed once it has suspended
  s.done = true;
  s.current = {};
  s.until = nullptr;
  s.top = Sequence();
}

void Scheduler::Stop(const SequenceHandle& h) {
  if (auto s = h.s_.lock()) Stop(*s);
}

void Scheduler::Wake(SequenceState& s, uint64_t token) {
  // `running` is checked because resuming a coroutine that has not yet suspended is undefined.
  if (s.done || s.stopped || s.running || s.wait != WaitKind::Woken || s.wakeToken != token) return;
  Resume(s);
}

void Scheduler::Stop(SequenceState& s) {
  if (s.done) return;
  s.stopped = true;
  Finish(s);  // from inside its own resume, Resume finishes it on the way out
}

// Stopped entries stay in the list until the next Compact, so the indices of a walk in progress
// still hold.
void Scheduler::StopAll(Component* owner) {
  for (size_t i = 0; i < list_.size(); ++i) {
    auto& s = list_[i];
    if (s->owner == owner && !s->done) {
      s->stopped = true;
      Finish(*s);
    }
  }
}

void Scheduler::ResumeAfterPhysicsTick() {
  int64_t tick = engine_.physicsTickCount();
  size_t n = list_.size();
  ++walking_;
  for (size_t i = 0; i < n; ++i) {
    // A copy, not a reference: the resumed sequence may start others, and list_ may reallocate.
    // Those newcomers lie past `n` and wait for a later walk.
    auto s = list_[i];
    if (s->done || s->stopped || s->waitMark >= tick) continue;
    if (s->wait == WaitKind::PhysicsTick || (s->wait == WaitKind::PhysicsTickUntil && (!s->until || s->until())))
      Resume(*s);
  }
  --walking_;
  Compact();
}

void Scheduler::ResumeFrame() {
  size_t n = list_.size();
  ++walking_;
  constexpr double eps = 1e-6;  // durations arrive as floats
  for (size_t i = 0; i < n; ++i) {
    auto s = list_[i];
    if (s->done || s->stopped) continue;
    bool ready = false;
    switch (s->wait) {
      // 0.1f widens to about 0.1000000015, so a clock exactly 0.1 further on would miss it without
      // eps.
      case WaitKind::Seconds: ready = engine_.time() - s->waitStart + eps >= s->waitDuration; break;
      case WaitKind::RealSeconds: ready = engine_.unscaledTime() - s->waitStart + eps >= s->waitDuration; break;
      case WaitKind::NextFrame: ready = engine_.frameCount() > s->waitMark; break;
      case WaitKind::Until: ready = !s->until || s->until(); break;
      // Physics waits and woken waits are not for this walk to end.
      default: break;
    }
    if (ready) Resume(*s);
  }
  --walking_;
  Compact();
}

void Scheduler::Compact() {
  // A count rather than a flag, so a walk nested in another cannot shift entries under the outer
  // one.
  if (walking_) return;
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](auto& s) { return s->done && !s->running; }), list_.end());
}

size_t Scheduler::running() const {
  return static_cast<size_t>(std::count_if(list_.begin(), list_.end(), [](auto& s) { return !s->done; }));
}

SequenceHandle StartSequence(Component* owner, Sequence seq) {
  return Engine::Get().scheduler().Start(owner, std::move(seq));
}
void StopSequence(SequenceHandle& h) {
  if (Engine::Exists()) Engine::Get().scheduler().Stop(h);
  h.reset();
}
void StopAllSequences(Component* owner) { Engine::Get().scheduler().StopAll(owner); }

}  // namespace trawl
