#include "backend/frame_pacer.h"

namespace trawl::backend {

void FramePacer::SetTargetFrameRate(int fps) {
  fps_ = fps;
  next_ = -1;
}

double FramePacer::SleepFor(double now) {
  if (fps_ <= 0) return 0;
  const double interval = 1.0 / fps_;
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
