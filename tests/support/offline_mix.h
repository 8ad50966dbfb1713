#pragma once
// Renders what a session asked the sound card to play, offline and faster
// than real time: the voices summed the way the device sums them (each at
// MasterBus::kHeadroom, in float), then the device's master bus, in the
// device's block size. `plainSum` renders instead what a bare mixer makes
// of the same voices: a 16-bit sum that saturates at full scale.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "backend/master_bus.h"
#include "platform/wav.h"

namespace trawl::test {

struct TimedVoice {
  double at = 0;     // seconds from the start of the render
  std::string file;  // mono 16-bit WAV
  float volume = 1;
  bool loop = false;
};

struct Mix {
  std::vector<float> samples;  // stereo, interleaved, -1..1
  int clipped = 0;             // samples at or past 16-bit full scale
  std::string error;           // a clip that would not load
};

inline Mix RenderMix(const std::vector<TimedVoice>& voices, double seconds, bool plainSum = false) {
  constexpr int kRate = 44100, kBlock = 1024;
  const size_t frames = static_cast<size_t>(seconds * kRate);
  Mix m;
  std::vector<double> sum(frames, 0.0);
  std::map<std::string, std::vector<double>> clips;
  for (const TimedVoice& v : voices) {
    auto it = clips.find(v.file);
    if (it == clips.end()) {
      WavFile f;
      std::string error;
      if (!ReadWav(v.file, &f, &error, WavRead::Data) || f.fmt.channels != 1 || f.fmt.rate != kRate) {
        m.error = v.file + ": " + (error.empty() ? "not mono at 44.1 kHz" : error);
        return m;
      }
      it = clips.emplace(v.file, f.Samples16()).first;
    }
    const std::vector<double>& x = it->second;
    if (x.empty()) continue;
    const size_t start = static_cast<size_t>(std::lround(v.at * kRate));
    for (size_t i = start, k = 0; i < frames; ++i, ++k) {
      if (k == x.size()) {
        if (!v.loop) break;
        k = 0;
      }
      sum[i] += x[k] * v.volume;
    }
  }
  m.samples.assign(frames * 2, 0.0f);
  if (plainSum) {
    for (size_t i = 0; i < frames; ++i) {
      const double s = std::clamp(sum[i] * 32768.0, -32768.0, 32767.0);
      m.samples[2 * i] = m.samples[2 * i + 1] = static_cast<float>(s / 32768.0);
    }
  } else {
    for (size_t i = 0; i < frames; ++i)
      m.samples[2 * i] = m.samples[2 * i + 1] = static_cast<float>(sum[i] * backend::MasterBus::kHeadroom);
    backend::MasterBus bus(2, kRate);
    for (size_t at = 0; at < frames; at += kBlock) bus.Process(m.samples.data() + 2 * at, std::min<size_t>(kBlock, frames - at));
  }
  for (float s : m.samples)
    if (std::lround(std::fabs(s) * 32768.0f) >= 32767) ++m.clipped;
  return m;
}

// The loudest 400 ms of [from, to) seconds, in dB RMS (windows every 10 ms).
inline double LoudestDb(const Mix& m, double from, double to) {
  constexpr size_t kRate = 44100, kWindow = kRate * 4 / 10, kHop = kRate / 100;
  const size_t begin = static_cast<size_t>(from * kRate);
  const size_t end = std::min(m.samples.size() / 2, static_cast<size_t>(to * kRate));
  double loudest = 0;
  for (size_t w = begin; w + kWindow <= end; w += kHop) {
    double power = 0;
    for (size_t i = w; i < w + kWindow; ++i) power += m.samples[2 * i] * m.samples[2 * i];
    loudest = std::max(loudest, power / kWindow);
  }
  return 10.0 * std::log10(std::max(loudest, 1e-18));
}

}  // namespace trawl::test
