#pragma once
// One loudness for every clip: the level of the part of a clip you actually
// hear (10 ms blocks no more than 20 dB below its loudest block), so a short
// click and a long loop come out equally loud. Peaks are rounded off by a soft
// limiter below -1 dBFS.
#include <cmath>
#include <cstdint>
#include <vector>

#include "gen_math.h"

namespace trawl::gen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTargetLoudness = 0.12589254117941673;  // -18 dBFS
inline constexpr double kPeakCeiling = 0.89125093813374552;     // -1 dBFS

inline double ActiveLoudness(const std::vector<double>& x) {
  constexpr size_t kBlock = kSampleRate / 100;
  std::vector<double> power;
  for (size_t i = 0; i + kBlock <= x.size(); i += kBlock) {
    double s = 0;
    for (size_t j = i; j < i + kBlock; ++j) s += x[j] * x[j];
    power.push_back(s / kBlock);
  }
  double loudest = 0;
  for (double p : power) loudest = std::max(loudest, p);
  double sum = 0;
  size_t n = 0;
  for (double p : power)
    if (p >= loudest * 0.01) sum += p, ++n;
  return n ? std::sqrt(sum / n) : 0.0;
}

inline double SoftLimit(double x) {
  constexpr double kKnee = 0.6;
  const double a = std::fabs(x);
  if (a <= kKnee) return x;
  const double room = kPeakCeiling - kKnee;
  const double y = kKnee + room * Tanh((a - kKnee) / room);
  return x < 0 ? -y : y;
}

inline std::vector<int16_t> Normalise(const std::vector<double>& x) {
  const double raw = ActiveLoudness(x);
  double gain = raw > 0 ? kTargetLoudness / raw : 1.0;
  std::vector<double> y(x.size());
  for (int pass = 0; pass < 12; ++pass) {
    for (size_t i = 0; i < x.size(); ++i) y[i] = SoftLimit(x[i] * gain);
    const double l = ActiveLoudness(y);
    if (l <= 0 || std::fabs(l / kTargetLoudness - 1.0) < 1e-3) break;
    gain *= kTargetLoudness / l;
  }
  std::vector<int16_t> pcm(y.size());
  for (size_t i = 0; i < y.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(y[i] * 32767.0));
  return pcm;
}

}  // namespace trawl::gen
