#pragma once
// The last stage of the mix, between the summed voices and the speakers.
// A sale stacks a dozen one-shots over the music within a second or two; a
// plain sum runs past full scale and clips. Two stages keep it clean:
//  - a leveller: a slow, smooth gain that holds the short-term loudness near
//    what one sound over the music reaches, so a pile-up is no louder than a
//    single sale;
//  - a look-ahead peak limiter: the gain starts falling a couple of
//    milliseconds before a peak arrives, so no sample ever leaves above the
//    ceiling and there is no click from a sudden gain step.
// Pure arithmetic on interleaved float frames, so the device callback and an
// offline render of a recorded session run exactly the same code.
#include <cstddef>
#include <vector>

namespace trawl::backend {

class MasterBus {
 public:
  // Each voice enters the device's mix at this gain, so that the device's own
  // per-voice sum (which saturates at full scale) has room for dozens of
  // peaks at once; the bus restores the level before it limits.
  static constexpr float kHeadroom = 1.0f / 64.0f;
  static constexpr float kCeiling = 0.89125094f;  // -1 dBFS
  // The short-term level the leveller holds the mix under: a little above
  // one effect over the music, both made at -18 dBFS.
  static constexpr float kLevel = 0.16f;  // about -16 dBFS RMS
  static constexpr int kLookAheadFrames = 96;  // 2.2 ms at 44.1 kHz

  MasterBus(int channels, int rate);

  // `frames` interleaved frames in place. Input is the device's sum of
  // voices at kHeadroom (so +-1 at the input is 64 times full scale);
  // output is within +-kCeiling. The output runs kLookAheadFrames behind.
  void Process(float* samples, size_t frames);

  // The gain the leveller applies now (1 when it is at rest).
  float LevellerGain() const { return levelGain_; }

 private:
  int channels_;
  // Leveller.
  double power_ = 0;  // smoothed power of the input
  float levelGain_ = 1;
  double powerAttack_, powerRelease_, gainAttack_, gainRelease_;
  // Limiter rings: the delayed frames (kLookAheadFrames), and the gain each
  // of the newest frames needs and the held gain whose average is applied
  // (one more each, so each window covers the frame leaving the delay).
  // Fixed sizes: nothing allocates on the audio thread.
  std::vector<float> delay_;
  std::vector<float> needed_;
  std::vector<float> held_;
  double heldSum_;
  float release_ = 1;  // the held gain recovering towards 1
  double limiterRelease_;
  size_t atDelay_ = 0, atGain_ = 0;  // ring positions
};

}  // namespace trawl::backend
