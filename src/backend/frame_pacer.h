#pragma once
// Keeps frames at the target rate when vsync does not (or runs faster than the
// target): each frame gets a deadline one interval after the previous one, and
// the pacer sleeps until it. A frame that ran late moves the schedule instead
// of causing a burst of catch-up frames. With no target the display's refresh
// rate is the target: a frame nobody will see is not worth drawing.
namespace trawl::backend {

class FramePacer {
 public:
  void SetTargetFrameRate(int fps);  // <= 0: the display's rate
  // The monitor's refresh rate (<= 0 when unknown: 60 then).
  void SetDisplayRate(int hz);
  int TargetFrameRate() const { return fps_; }
  // The rate frames are actually paced at.
  int PacedRate() const;
  // Given the time a frame finished, how long to sleep before the next one
  // (seconds, >= 0). Call once per frame.
  double SleepFor(double now);

 private:
  int fps_ = 0;
  int displayHz_ = 60;
  double next_ = -1;
};

}  // namespace trawl::backend
