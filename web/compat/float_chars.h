#pragma once
// Floating-point std::to_chars / std::from_chars for a standard library that
// lacks them (emscripten's libc++). The saves and the driver's output rely on
// the shortest text that reads back as the same number, so these give
// exactly that: the fewest significant digits that round-trip through
// strtod/strtof, written fixed or scientific, whichever is shorter (fixed on a
// tie), as the standard functions do. The desktop tests hold them to the
// system's own functions.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace trawl::float_chars {

template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  std::string out;
  if (std::signbit(value) && !std::isnan(value)) out = "-";
  if (std::isnan(value)) {
    out = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else if (value == 0) {
    out += "0";
  } else {
    // The shortest correctly rounded digits that read back as the value.
    char sci[64];
    for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
      if (ReadBack<T>(sci) == std::fabs(value)) break;
    }
    // sci is d[.ddd]e[+-]x: split it into its digits and decimal exponent.
    std::string mantissa;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') mantissa += *p;
    const int exponent = std::atoi(p + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string scientific = mantissa.substr(0, 1);
    if (mantissa.size() > 1) scientific += "." + mantissa.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    std::string fixed;
    if (exponent < 0) {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    } else if (static_cast<size_t>(exponent) + 1 >= mantissa.size()) {
      // A whole number: as long as the padded digits, and the exact value is
      // the nearer of the two (853491449856, not 853491450000).
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
      fixed = whole;
    } else {
      fixed = mantissa.substr(0, static_cast<size_t>(exponent) + 1) + "." + mantissa.substr(static_cast<size_t>(exponent) + 1);
    }
    out += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (static_cast<size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc{}};
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  // The standard form: an optional '-', then digits with an optional point and
  // exponent, or inf / infinity / nan; no space, '+' or hex prefix.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+') return {first, std::errc::invalid_argument};
  std::string text(first, last);
  const size_t body = static_cast<size_t>(p - first);
  if (text.size() > body + 1 && text[body] == '0' && (text[body + 1] == 'x' || text[body + 1] == 'X')) {
    text.resize(body + 1);  // "0x1p3" reads as the 0 before the x
  }
  char* end = nullptr;
  errno = 0;
  T v;
  if constexpr (std::is_same_v<T, float>) v = std::strtof(text.c_str(), &end);
  else v = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc{}};
}

}  // namespace trawl::float_chars

#ifdef __EMSCRIPTEN__
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value) { return trawl::float_chars::ToChars(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, float value) { return trawl::float_chars::ToChars(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return trawl::float_chars::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return trawl::float_chars::FromChars(first, last, value);
}
}  // namespace std
#endif
