#include "backend/frame_pacer.h"

namespace trawl::backend {

void FramePacer::SetTargetFrameRate(int fps) {
  fps_ = fps;
  next_ = -1;
}

void FramePacer::SetDisplayRate(int hz) {
  displayHz_ = hz > 0 ? hz : 60;
  if (fps_ <= 0) next_ = -1;
}

int FramePacer::PacedRate() const { return fps_ > 0 ? fps_ : displayHz_; }

double FramePacer::SleepFor(double now) {
  const double interval = 1.0 / PacedRate();
  if (next_ < 0) {
    next_ = now + interval;
    return 0;
  }
  if (now >= next_) {
    // Late: a little keeps the schedule (the next frame makes it up); more
    // than a whole frame starts a new one.
    next_ = now - next_ > interval ? now + interval : next_ + interval;
    return 0;
  }
  const double sleep = next_ - now;
  next_ += interval;
  return sleep;
}

}  // namespace trawl::backend
