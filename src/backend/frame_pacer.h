#pragma once
// Keeps frames at the target rate when vsync does not (or runs faster than the
// target): each frame gets a deadline one interval after the previous one, and
// the pacer sleeps until it. A frame that ran late moves the schedule instead
// of causing a burst of catch-up frames.
namespace trawl::backend {

class FramePacer {
 public:
  void SetTargetFrameRate(int fps);  // <= 0: no limit
  int TargetFrameRate() const { return fps_; }
  // Given the time a frame finished, how long to sleep before the next one
  // (seconds, >= 0). Call once per frame.
  double SleepFor(double now);

 private:
  int fps_ = 60;
  double next_ = -1;
};

}  // namespace trawl::backend
