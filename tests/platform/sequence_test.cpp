// Sequences: every wait suspends, owners stop them, nesting and stopping by handle.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sequence.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class SequenceTest : public test::RecorderTest {};

// The wait is made inside the sequence, so its time starts when the sequence gets there. One entry
// in out means still waiting, two mean resumed. The vector is written through a pointer and has to
// outlive the sequence.
Sequence Steps(std::vector<std::string>* out, WaitAwaiter (*wait)()) {
  out->push_back("start");
  co_await wait();
  out->push_back("after");
}

TEST_F(SequenceTest, EveryWaitSuspendsEvenForZero) {
  Recorder* owner = Make("o");
  struct Case {
    const char* name;
    WaitAwaiter (*wait)();
    // An upper bound, since how soon the next physics tick falls depends on the cases run before.
    // For 0.1 s it is 6 frames of 1/60 s.
    int framesUntilResumed;
  };
  const Case cases[] = {
      {"seconds 0", [] { return WaitForSeconds(0); }, 1},
      {"real seconds 0", [] { return WaitForSecondsRealtime(0); }, 1},
      {"next frame", [] { return NextFrame(); }, 1},
      {"physics tick", [] { return WaitForPhysicsTick(); }, 2},  // the first 1/60 s frame holds no step
      {"physics tick until", [] { return WaitForPhysicsTickUntil([] { return true; }); }, 2},
      {"seconds 0.1", [] { return WaitForSeconds(0.1f); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> out;
    StartSequence(owner, Steps(&out, c.wait));
    EXPECT_EQ(out, (std::vector<std::string>{"start"}));  // never inside the starting call
    int frames = 0;
    while (out.size() < 2 && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, c.framesUntilResumed);
    engine->RunFor(0.05);  // leave the accumulator where it started as best we can
  }
}

TEST_F(SequenceTest, RealTimeWaitsRunAtTimeScaleZeroScaledOnesDoNot) {
  Recorder* owner = Make("o");
  std::vector<std::string> scaled, real;
  StartSequence(owner, Steps(&scaled, [] { return WaitForSeconds(1); }));
  StartSequence(owner, Steps(&real, [] { return WaitForSecondsRealtime(1); }));
  // Both waits are under way when the scale drops to 0. The 1.1 s outlasts the real wait while
  // scaled time stands still; back at scale 1, another 1.1 s ends the scaled one.
  Time::SetTimeScale(0);
  Seconds(1.1);
  EXPECT_EQ(real.size(), 2u);
  EXPECT_EQ(scaled.size(), 1u);
  Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_EQ(scaled.size(), 2u);
}

TEST_F(SequenceTest, SequenceStopsWhenItsOwnerIsDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    Recorder* owner = Make("o");
    std::vector<std::string> out;
    StartSequence(owner, Steps(&out, [] { return WaitForSeconds(0.5f); }));
    if (destroy) Destroy(owner->gameObject());
    else owner->gameObject()->SetActive(false);
    // A destroyed owner is gone after these frames, so it may be touched below only in the
    // deactivated case. Reactivating must not revive the sequence: the second that follows is
    // longer than its 0.5 s wait.
    Frames(2);
    if (!destroy) owner->gameObject()->SetActive(true);
    Seconds(1);
    EXPECT_EQ(out.size(), 1u) << (destroy ? "destroyed" : "deactivated");
  }
}

Sequence Inner(std::vector<std::string>* out) {
  out->push_back("inner start");
  co_await NextFrame();
  out->push_back("inner end");
}
Sequence Outer(std::vector<std::string>* out) {
  // Inner starts within the StartSequence call, and its end resumes Outer in the same frame, which
  // is why one frame is enough for all three entries.
  co_await Inner(out);
  out->push_back("outer end");
}

TEST_F(SequenceTest, NestedSequenceRunsToItsEndAndStopByHandleStopsTheChain) {
  Recorder* owner = Make("o");
  std::vector<std::string> out;
  StartSequence(owner, Outer(&out));
  Frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"inner start", "inner end", "outer end"}));

  std::vector<std::string> stopped;
  SequenceHandle h = StartSequence(owner, Outer(&stopped));
  EXPECT_TRUE(h.running());
  // The handle is Outer's, but the wait in progress is Inner's, so an "inner end" would show that
  // the stop did not reach down the chain.
  StopSequence(h);
  Frames(3);
  EXPECT_EQ(stopped, (std::vector<std::string>{"inner start"}));
}

}  // namespace
}  // namespace trawl
