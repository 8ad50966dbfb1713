#pragma once
// Math for the content generators. The generated files are committed and a
// test regenerates them byte for byte, so every value must come out the same
// on every build of the tools. libm's transcendental functions are allowed to
// differ in the last bit between versions; the ones here use only +, -, *, /,
// floor, ldexp and sqrt, which IEEE 754 pins down exactly.
#include <cmath>
#include <cstdint>

namespace trawl::gen {

inline constexpr double kPi = 3.14159265358979323846264338327950288;
inline constexpr double kTwoPi = 6.28318530717958647692528676655900577;
inline constexpr double kHalfPi = 1.57079632679489661923132169163975144;
inline constexpr double kLn2 = 0.693147180559945309417232121458176568;

inline double Sin(double x) {
  double r = x - std::floor(x / kTwoPi + 0.5) * kTwoPi;  // [-pi, pi]
  if (r > kHalfPi) r = kPi - r;
  else if (r < -kHalfPi) r = -kPi - r;
  const double r2 = r * r;
  // Taylor series to x^19; the error on [-pi/2, pi/2] is below 1e-15.
  double p = -1.0 / 121645100408832000.0;
  p = p * r2 + 1.0 / 355687428096000.0;
  p = p * r2 - 1.0 / 1307674368000.0;
  p = p * r2 + 1.0 / 6227020800.0;
  p = p * r2 - 1.0 / 39916800.0;
  p = p * r2 + 1.0 / 362880.0;
  p = p * r2 - 1.0 / 5040.0;
  p = p * r2 + 1.0 / 120.0;
  p = p * r2 - 1.0 / 6.0;
  p = p * r2 + 1.0;
  return p * r;
}

inline double Cos(double x) { return Sin(x + kHalfPi); }
inline double SinDeg(double deg) { return Sin(deg * (kPi / 180.0)); }
inline double CosDeg(double deg) { return Cos(deg * (kPi / 180.0)); }

inline double Exp(double x) {
  if (x < -700.0) return 0.0;
  if (x > 700.0) x = 700.0;
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;  // |r| <= ln2 / 2
  double p = 1.0;
  for (int n = 16; n >= 1; --n) p = 1.0 + r * p / n;  // Taylor series in Horner form
  return std::ldexp(p, static_cast<int>(k));
}

inline double Log(double x) {
  if (x <= 0) return -1e300;
  int e = 0;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  if (m < 0.70710678118654752) {
    m *= 2;
    --e;
  }
  // log(m) = 2 atanh(u), u = (m - 1) / (m + 1), |u| < 0.172
  const double u = (m - 1) / (m + 1), u2 = u * u;
  double p = 0, term = u;
  for (int n = 1; n < 40; n += 2) {
    p += term / n;
    term *= u2;
  }
  return 2 * p + e * kLn2;
}

inline double Tanh(double x) {
  if (x > 20) return 1;
  if (x < -20) return -1;
  const double e = Exp(2 * x);
  return (e - 1) / (e + 1);
}

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double NoteHz(double midi) { return 440.0 * Exp((midi - 69.0) / 12.0 * kLn2); }

inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Smoothstep(double e0, double e1, double x) {
  const double t = Clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// splitmix64: tiny, fast and fully specified, so a seed always gives the same stream.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
  double Bipolar() { return Uniform() * 2.0 - 1.0; }

 private:
  uint64_t state;
};

}  // namespace trawl::gen
