// The master bus on made-up signals: transparent for a quiet mix, never past
// the ceiling however loud the sum, a loud tone leaves as a quieter tone (not
// a squared one), and a long pile-up is held near one sound's level.
#include "backend/master_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/offline_mix.h"

namespace trawl::backend {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo frames of `f(t)` at full level (the bus's input is scaled down by
// kHeadroom, as the device mixes it).
std::vector<float> Signal(double seconds, const std::function<double(double)>& f) {
  std::vector<float> x(static_cast<size_t>(seconds * kRate) * 2);
  for (size_t i = 0; i < x.size() / 2; ++i) {
    const double v = f(static_cast<double>(i) / kRate);
    x[2 * i] = static_cast<float>(v * MasterBus::kHeadroom);
    x[2 * i + 1] = static_cast<float>(-v * MasterBus::kHeadroom);
  }
  return x;
}

std::vector<float> Bus(std::vector<float> x, size_t block = 1024) {
  MasterBus bus(2, kRate);
  for (size_t at = 0; at < x.size() / 2; at += block) bus.Process(x.data() + 2 * at, std::min(block, x.size() / 2 - at));
  return x;
}

double Sine(double t, double hz) { return std::sin(2 * kPi * hz * t); }

struct Loud {
  const char* name;
  std::function<double(double)> f;
};

TEST(MasterBus, NothingLeavesAboveTheCeilingHoweverLoudTheSum) {
  const Loud cases[] = {
      {"a tone 12 dB over full scale", [](double t) { return 4.0 * Sine(t, 440); }},
      {"a square burst 40 times full scale", [](double t) { return t > 0.1 && t < 0.2 ? (Sine(t, 97) > 0 ? 40 : -40) : 0; }},
      {"single-sample spikes", [](double t) { return static_cast<int>(t * kRate) % 5000 == 2500 ? 30.0 : 0.05 * Sine(t, 300); }},
      {"a sudden chord after silence", [](double t) { return t < 0.25 ? 0 : 3 * (Sine(t, 523) + Sine(t, 659) + Sine(t, 784)); }},
  };
  for (const Loud& c : cases) {
    const std::vector<float> y = Bus(Signal(0.6, c.f));
    float peak = 0;
    for (float s : y) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, MasterBus::kCeiling) << c.name;
    EXPECT_GT(peak, 0.3f) << c.name << ": still heard";
  }
}

TEST(MasterBus, AQuietMixPassesUnchangedOnlyDelayed) {
  const std::vector<float> x = Signal(0.5, [](double t) { return 0.1 * Sine(t, 330) + 0.05 * Sine(t, 1210); });
  const std::vector<float> y = Bus(x);
  const size_t lag = 2 * MasterBus::kLookAheadFrames;
  for (size_t i = 0; i < lag; ++i) ASSERT_EQ(y[i], 0.0f) << i;
  for (size_t i = lag; i < y.size(); ++i) ASSERT_NEAR(y[i], x[i - lag] / MasterBus::kHeadroom, 1e-6) << i;
}

// A hard clip would flatten the tops; the limiter's gain moves slowly enough
// that over any one cycle the tone keeps its shape.
TEST(MasterBus, ALoudToneLeavesAsAQuieterToneNotASquaredOne) {
  const double hz = 441;  // 100 samples a cycle
  const std::vector<float> y = Bus(Signal(1.0, [&](double t) { return 4.0 * Sine(t, hz); }));
  const size_t lag = MasterBus::kLookAheadFrames;
  for (size_t cycle = 0; cycle < 3; ++cycle) {
    const size_t from = static_cast<size_t>(0.8 * kRate) + cycle * 100;
    double peak = 0;
    for (size_t i = from; i < from + 100; ++i) peak = std::max(peak, std::fabs(static_cast<double>(y[2 * i])));
    for (size_t i = from; i < from + 100; ++i) {
      const double want = peak * Sine(static_cast<double>(i - lag) / kRate, hz);
      ASSERT_NEAR(y[2 * i], want, 0.01) << "sample " << i;
    }
  }
}

TEST(MasterBus, BlockSizeDoesNotChangeTheOutput) {
  const std::vector<float> x = Signal(0.4, [](double t) { return (t > 0.1 ? 5.0 : 0.2) * Sine(t, 250 + 800 * t); });
  const std::vector<float> whole = Bus(x, 1 << 20);
  for (size_t block : {1, 37, 1024}) EXPECT_EQ(Bus(x, block), whole) << "blocks of " << block;
}

// Ten copies of a sound is ten times the amplitude; the leveller holds the
// level near what one sound makes and lets go once the pile-up is over.
TEST(MasterBus, APileUpIsHeldNearTheLevelOfOneSoundAndReleased) {
  const std::vector<float> y = Bus(Signal(3.0, [](double t) {
    const double one = 0.12 * Sine(t, 600) * std::sqrt(2.0);  // about -18 dBFS RMS
    return t < 1.0 ? one : t < 2.0 ? 10 * one : one;
  }));
  auto rmsDb = [&](double from, double to) {
    double p = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i, ++n) p += y[2 * i] * y[2 * i];
    return 10 * std::log10(p / n);
  };
  const double one = rmsDb(0.5, 1.0), pile = rmsDb(1.5, 2.0), after = rmsDb(2.7, 3.0);
  EXPECT_NEAR(one, -18.0, 0.5) << "one sound is left alone";
  EXPECT_LT(pile - one, 3.0) << "ten sounds, 20 dB more, come out no more than 3 dB louder";
  EXPECT_NEAR(after, one, 0.5) << "the gain comes back";
}

// The leveller turns the whole mix down together while it is loud, so an
// effect keeps its standing over the music; an effect on its own over the
// music is turned down a little at most (the fanfares, the loudest moments
// of play, by about 3 dB), and nothing clips.
TEST(MasterBus, OneEffectOverTheMusicIsTurnedDownLittle) {
  const std::string dir = std::string(TRAWL_SOURCE_CONTENT) + "/Audio/SFX/";
  const test::TimedVoice music{0, dir + "WaterStream_Loop.wav", 1, true};
  for (const char* clip : {"Accept", "BuyButton", "Coin", "Decline", "Win", "Lose", "Random", "GetSkin", "Finish_Cheer",
                           "Finish_Hole_01", "WaterSplash", "Collect_Fish", "Bite", "Destroy"}) {
    SCOPED_TRACE(clip);
    const std::vector<test::TimedVoice> voices{music, {1.0, dir + clip + ".wav", 1, false}};
    const test::Mix bare = test::RenderMix(voices, 4.0, true), mixed = test::RenderMix(voices, 4.0);
    ASSERT_EQ(mixed.error, "");
    const double was = test::LoudestDb(bare, 1.0, 4.0), is = test::LoudestDb(mixed, 1.0, 4.0);
    EXPECT_GT(is, was - 3.5) << "from " << was << " dB";
    EXPECT_EQ(mixed.clipped, 0);
  }
}

}  // namespace
}  // namespace trawl::backend
