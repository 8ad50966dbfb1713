#pragma once
// Figures for judging a clip without listening: how loud it is heard, how
// much of it is hiss (energy above 5 kHz), how bright it is, how fast it
// starts, how long it lasts, whether it clips, and for a loop how big a
// step its seam makes. Used by the sound_stats tool and by the tests on the
// committed clips. Samples are mono, -1..1, at 44.1 kHz.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "loudness.h"

namespace trawl::sound {

inline constexpr double kRate = 44100;

inline double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }
inline double PowerDb(double power) { return 10.0 * std::log10(std::max(power, 1e-18)); }

inline double Seconds(const std::vector<double>& x) { return static_cast<double>(x.size()) / kRate; }

inline double RmsDb(const std::vector<double>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  double p = 0;
  for (size_t i = from; i < to; ++i) p += x[i] * x[i];
  return to > from ? PowerDb(p / static_cast<double>(to - from)) : -180.0;
}

// Samples at 16-bit full scale (or beyond, before rounding).
inline int Clipped(const std::vector<double>& x) {
  int n = 0;
  for (double s : x) n += std::fabs(s) * 32768.0 >= 32767.0;
  return n;
}

inline double PeakDb(const std::vector<double>& x) {
  double peak = 0;
  for (double s : x) peak = std::max(peak, std::fabs(s));
  return Db(peak);
}

// Loudness of what is heard (the measure the generator normalises to).
inline double HeardDb(const std::vector<double>& x) { return Db(gen::ActiveLoudness(x)); }

namespace detail {
inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v, a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}
}  // namespace detail

// Power per frequency bin summed over Hann-windowed 2048-sample frames
// (half-overlapping) of [from, to); bin k is k * 44100 / 2048 Hz.
inline std::vector<double> Spectrum(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
  constexpr size_t kN = 2048;
  to = std::min(to, x.size());
  std::vector<double> bins(kN / 2 + 1, 0.0);
  std::vector<std::complex<double>> frame(kN);
  for (size_t at = from; at < to; at += kN / 2) {
    for (size_t i = 0; i < kN; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / kN);
      frame[i] = at + i < to ? x[at + i] * w : 0.0;
    }
    detail::Fft(frame);
    for (size_t k = 0; k <= kN / 2; ++k) bins[k] += std::norm(frame[k]);
  }
  return bins;
}

inline double BinHz(size_t k) { return static_cast<double>(k) * kRate / 2048.0; }

// How far the energy above `hz` sits under the whole clip's, in dB (more
// negative is less hiss).
inline double BandBelowTotalDb(const std::vector<double>& x, double hz = 5000, size_t from = 0, size_t to = SIZE_MAX) {
  const std::vector<double> s = Spectrum(x, from, to);
  double high = 0, total = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    total += s[k];
    if (BinHz(k) >= hz) high += s[k];
  }
  return PowerDb(high) - PowerDb(total);
}

// The power-weighted mean frequency: low for a dull sound, high for a bright one.
inline double CentroidHz(const std::vector<double>& x) {
  const std::vector<double> s = Spectrum(x);
  double weighted = 0, total = 0;
  for (size_t k = 0; k < s.size(); ++k) weighted += BinHz(k) * s[k], total += s[k];
  return total > 0 ? weighted / total : 0;
}

// How many partials stand within 30 dB of the strongest spectral peak: one
// for a pure tone, several for a rich one.
inline int StrongPeaks(const std::vector<double>& x) {
  const std::vector<double> s = Spectrum(x);
  const double top = *std::max_element(s.begin(), s.end());
  int n = 0;
  for (size_t k = 2; k + 2 < s.size(); ++k)
    if (s[k] >= top * 1e-3 && s[k] > s[k - 1] && s[k] >= s[k + 1] && s[k] > s[k - 2] && s[k] >= s[k + 2]) ++n;
  return n;
}

// Milliseconds from the first audible 1 ms block (-40 dB under the loudest)
// to the first block within 1 dB of the loudest: how soft the onset is.
inline double AttackMs(const std::vector<double>& x) {
  const size_t block = 44;
  std::vector<double> level;
  for (size_t i = 0; i + block <= x.size(); i += block) level.push_back(RmsDb(x, i, i + block));
  if (level.empty()) return 0;
  const double top = *std::max_element(level.begin(), level.end());
  size_t start = 0;
  while (start < level.size() && level[start] < top - 40) ++start;
  size_t peak = start;
  while (peak < level.size() && level[peak] < top - 1) ++peak;
  return static_cast<double>(peak - start) * block / kRate * 1000.0;
}

// The level step a loop makes where it runs from its end into its start:
// the last `window` seconds against the first, in dB.
inline double SeamStepDb(const std::vector<double>& x, double window = 0.1) {
  const size_t n = static_cast<size_t>(window * kRate);
  if (x.size() < 2 * n) return 0;
  return RmsDb(x, 0, n) - RmsDb(x, x.size() - n, x.size());
}

}  // namespace trawl::sound
