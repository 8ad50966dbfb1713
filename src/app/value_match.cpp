/*
 * Compares a script's expected value with printed JSON without tripping over float rounding. Both
 * the comparison and the clean-up recurse through arrays and objects.
 */
#include "app/value_match.h"

#include <charconv>
#include <cmath>

namespace trawl {

bool ValuesMatch(const nlohmann::ordered_json& a, const nlohmann::ordered_json& e) {
  if (a.is_number() && e.is_number()) {
    double x = a.get<double>(), y = e.get<double>();
    // The equality test comes first so that equal infinities match: their difference is NaN, which
    // fails the tolerance.
    return x == y || std::fabs(x - y) <= kValueTolerance;
  }
  if (a.is_array() && e.is_array()) {
    if (a.size() != e.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!ValuesMatch(a[i], e[i])) return false;
    return true;
  }
  if (a.is_object() && e.is_object()) {
    if (a.size() != e.size()) return false;
    // Equal sizes plus every expected key found means the same keys, in whatever order.
    for (auto it = e.begin(); it != e.end(); ++it) {
      auto f = a.find(it.key());
      if (f == a.end() || !ValuesMatch(*f, it.value())) return false;
    }
    return true;
  }
  return a == e;
}

nlohmann::ordered_json TidyFloats(nlohmann::ordered_json j) {
  if (j.is_number_float()) {
    double d = j.get<double>();
    float f = static_cast<float>(d);
    // A double that is not exactly a float, such as 0.1, is left alone.
    if (std::isfinite(d) && static_cast<double>(f) == d) {
      char buf[32];
      auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
      if (ec == std::errc()) {
        double tidy = 0;
        std::from_chars(buf, p, tidy);
        return tidy;
      }
    }
    return j;
  }
  if (j.is_array() || j.is_object())
    for (auto& v : j) v = TidyFloats(std::move(v));
  return j;
}

}  // namespace trawl
