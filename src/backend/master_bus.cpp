#include "backend/master_bus.h"

#include <algorithm>
#include <cmath>

namespace trawl::backend {

namespace {
// One-pole smoothing factor for a time constant in seconds.
double Smoothing(double seconds, int rate) { return 1.0 - std::exp(-1.0 / (seconds * rate)); }
}  // namespace

MasterBus::MasterBus(int channels, int rate)
    : channels_(std::max(1, channels)),
      // The level is judged over about a tenth of a second: long enough to
      // leave a single pluck or click its attack, short enough to catch a
      // pile-up before it is heard as a swell.
      powerAttack_(Smoothing(0.05, rate)),
      powerRelease_(Smoothing(0.08, rate)),
      gainAttack_(Smoothing(0.02, rate)),
      gainRelease_(Smoothing(0.15, rate)),
      delay_(static_cast<size_t>(kLookAheadFrames * channels_), 0.0f),
      needed_(kLookAheadFrames + 1, 1.0f),
      held_(kLookAheadFrames + 1, 1.0f),
      heldSum_(kLookAheadFrames + 1),
      limiterRelease_(Smoothing(0.08, rate)) {}

void MasterBus::Process(float* samples, size_t frames) {
  const size_t ch = static_cast<size_t>(channels_);
  const size_t look = kLookAheadFrames;
  for (size_t f = 0; f < frames; ++f) {
    float* frame = samples + f * ch;
    double power = 0;
    for (size_t c = 0; c < ch; ++c) {
      const double x = frame[c] / kHeadroom;
      power += x * x;
    }
    power /= static_cast<double>(ch);
    power_ += (power - power_) * (power > power_ ? powerAttack_ : powerRelease_);
    const double rms = std::sqrt(power_);
    const float target = rms > kLevel ? static_cast<float>(kLevel / rms) : 1.0f;
    levelGain_ += (target - levelGain_) * static_cast<float>(target < levelGain_ ? gainAttack_ : gainRelease_);

    // The gain this frame needs to stay under the ceiling, and the least any
    // frame in the look-ahead window needs: holding that for the window's
    // length and averaging over the same length brings the gain down in time
    // for every peak, smoothly.
    float peak = 0;
    float* delayed = delay_.data() + atDelay_ * ch;
    for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(frame[c] / kHeadroom * levelGain_));
    needed_[atGain_] = peak > kCeiling ? kCeiling / peak : 1.0f;
    const float least = *std::min_element(needed_.begin(), needed_.end());
    release_ = std::min(least, release_ + static_cast<float>((1.0 - release_) * limiterRelease_));
    heldSum_ += release_ - held_[atGain_];
    held_[atGain_] = release_;
    const float gain = static_cast<float>(heldSum_ / static_cast<double>(look + 1));

    // The delay slot being overwritten holds the frame from `look` frames
    // ago: every held gain in the average saw it in its window, so none is
    // above what it needs.
    for (size_t c = 0; c < ch; ++c) {
      const float out = delayed[c] * gain;
      delayed[c] = frame[c] / kHeadroom * levelGain_;
      frame[c] = std::clamp(out, -kCeiling, kCeiling);  // rounding only; the gain already fits
    }
    atDelay_ = (atDelay_ + 1) % look;
    atGain_ = (atGain_ + 1) % (look + 1);
    if (atGain_ == 0) {  // keep the running sum from drifting
      heldSum_ = 0;
      for (float h : held_) heldSum_ += h;
    }
  }
}

}  // namespace trawl::backend
