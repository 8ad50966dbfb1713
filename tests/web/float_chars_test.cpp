// The browser build's floating-point to_chars/from_chars stand in for the
// standard ones its library lacks: saves and driver output must come out
// byte for byte as the desktop writes them, so they are held to this
// library's own std::to_chars / std::from_chars.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "../../web/compat/float_chars.h"

namespace trawl::test {
namespace {

template <class T>
std::string Ours(T v) {
  // 64 characters is ample: the shortest form that reads back as the same double needs at most 24,
  // as in -2.2250738585072014e-308.
  char buf[64];
  auto r = float_chars::ToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc{});
  // No terminating zero is written, so the length has to come from r.ptr.
  return std::string(buf, r.ptr);
}

template <class T>
std::string Standard(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(FloatCharsTest, WritesWhatTheStandardWritesForChosenValues) {
  // Several values sit on rounding edges: 9007199254740993.0 is 2^53 + 1, which no double holds,
  // so it is stored as 9007199254740992. 5e-324 is the smallest subnormal, and 1e22 is the last
  // power of ten a double holds exactly.
  const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 24.5, 60, 100000, 1e15, 1e16, 1e21,
                            123456789012.0, 1e-4, 1e-5, 0.000123, 1.5e-7, 5e-324, 2.2250738585072014e-308,
                            1.7976931348623157e308, 9007199254740993.0, 0.1 + 0.2, 39.62, 1e22, 1e23,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double d : doubles) EXPECT_EQ(Ours(d), Standard(d)) << d;
  const float floats[] = {0.0f, 1.0f, 0.1f, 33.333332f, 24.5f, 1e10f, 1e-10f, 3.4028235e38f, 1.4e-45f, 16777217.0f, 5.0f / 3};
  for (float f : floats) EXPECT_EQ(Ours(f), Standard(f)) << f;
  EXPECT_EQ(Ours(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(FloatCharsTest, WritesWhatTheStandardWritesForRandomBitPatterns) {
  std::mt19937_64 rng(21);
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread over all exponents, so very large, very small and subnormal numbers turn
    // up as often as their bit patterns do.
    const double d = std::bit_cast<double>(rng());
    // A NaN double also skips the float half of this round, and with it that half's draw from rng.
    if (std::isnan(d)) continue;
    ASSERT_EQ(Ours(d), Standard(d)) << "bits " << std::bit_cast<uint64_t>(d);
    const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (std::isnan(f)) continue;
    ASSERT_EQ(Ours(f), Standard(f)) << "bits " << std::bit_cast<uint32_t>(f);
  }
  // Money and times as the game keeps them: short decimals.
  for (int i = 0; i < 20000; ++i) {
    // Whole cents from 0 to 99999999, giving 0.00 to 999999.99.
    const double d = static_cast<double>(rng() % 100000000) / 100.0;
    ASSERT_EQ(Ours(d), Standard(d)) << d;
  }
}

TEST(FloatCharsTest, TooSmallABufferSaysSo) {
  char buf[3];
  // 0.125 takes five characters and the buffer has three. On this error the standard returns the
  // end of the buffer as ptr.
  auto r = float_chars::ToChars(buf, buf + sizeof buf, 0.125);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

template <class T>
void ExpectSameRead(const std::string& s) {
  // Both start at the same odd value because a failed read must leave its target alone: after
  // "abc" both should still be 7.
  T ours = 7, standard = 7;
  auto a = float_chars::FromChars(s.data(), s.data() + s.size(), ours);
  auto b = std::from_chars(s.data(), s.data() + s.size(), standard);
  EXPECT_EQ(a.ec, b.ec) << '"' << s << '"';
  // Where reading stops matters as much as the value: "12,5" ends at offset 2, and "1e" at 1
  // because an exponent without digits is not consumed.
  EXPECT_EQ(a.ptr - s.data(), b.ptr - s.data()) << '"' << s << '"';
  // NaN never equals itself, so for "nan" only the error code and the offset are compared.
  if (!std::isnan(standard)) {
    EXPECT_EQ(ours, standard) << '"' << s << '"';
  }
}

TEST(FloatCharsTest, ReadsWhatTheStandardReads) {
  const char* texts[] = {"0",   "-0",  "1.5", "-2.25e3", ".5",  "5.",   "1e",   "1e+", "1e-2x", "+1",   " 1",
                         "",    "-",   "abc", "0x10",    "-0x1p3", "inf", "-infinity", "nan", "1e400", "-1e400",
                         "1e-400", "39.62", "0.30000000000000004", "1.7976931348623157e308", "12,5"};
  for (const char* t : texts) {
    ExpectSameRead<double>(t);
    ExpectSameRead<float>(t);
  }
}

TEST(FloatCharsTest, EveryWrittenDoubleReadsBackEqual) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(rng());
    if (!std::isfinite(d)) continue;
    const std::string s = Ours(d);
    double back = 0;
    auto r = float_chars::FromChars(s.data(), s.data() + s.size(), back);
    ASSERT_EQ(r.ec, std::errc{}) << s;
    // The whole text must be consumed, or a read that stopped early could pass unnoticed.
    ASSERT_EQ(r.ptr, s.data() + s.size()) << s;
    ASSERT_EQ(back, d) << s;
  }
}

}  // namespace
}  // namespace trawl::test
