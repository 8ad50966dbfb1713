#pragma once
// The engine's sequence scheduler: what every started sequence waits for, and
// the two resumes the frame calls (after each physics step, and in step 4).
// Game code starts and stops sequences through sequence.h; this header is the
// engine's own (the benchmarks and tests look in too).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sequence.h"

namespace trawl {

struct SequenceState {
  Sequence top;
  std::coroutine_handle<> current;  // the innermost sequence of the chain
  WaitKind wait = WaitKind::None;
  double waitStart = 0, waitDuration = 0;
  int64_t waitMark = 0;  // frame count or physics tick count when the wait began
  std::function<bool()> until;
  uint64_t wakeToken = 0;  // which woken wait a SequenceWake belongs to
  std::weak_ptr<SequenceState> self;
  Component* owner = nullptr;
  bool stopped = false;  // by a handle, its owner, or an error
  bool running = false;  // inside a resume
  bool done = false;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `seq` at once to its first wait. Returns an empty handle (and runs
  // nothing) when the owner is missing or inactive.
  SequenceHandle Start(Component* owner, Sequence seq);
  void Stop(const SequenceHandle& h);
  void StopAll(Component* owner);

  void ResumeAfterPhysicsTick();  // frame step 1, after each physics step
  void ResumeFrame();             // frame step 4

  size_t running() const;

  // A SequenceWake's ends (sequence.h).
  void Wake(SequenceState& s, uint64_t token);
  void Stop(SequenceState& s);

 private:
  void Resume(SequenceState& s);
  void Finish(SequenceState& s);
  void Compact();

  Engine& engine_;
  std::vector<std::shared_ptr<SequenceState>> list_;
  int walking_ = 0;
};

}  // namespace trawl
