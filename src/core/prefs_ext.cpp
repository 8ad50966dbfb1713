/*
 * Stores booleans as the ints 1 and 0 and doubles as text. The double accessors rely on
 * DoubleToString and StringToDouble being exact inverses, including the spellings for NaN and the
 * infinities.
 */
#include "core/prefs_ext.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/player_prefs.h"

namespace trawl {

void PrefsExt::SetBool(const std::string& name, bool value) { PlayerPrefs::Store().SetInt(name, value ? 1 : 0); }

// Only a stored 1 is true; a 2 reads as false.
bool PrefsExt::GetBool(const std::string& name) { return PlayerPrefs::Store().GetInt(name, 0) == 1; }

bool PrefsExt::GetBool(const std::string& name, bool defaultValue) {
  Prefs& p = PlayerPrefs::Store();
  // The key is checked first so that a stored false is not mistaken for a missing value.
  return p.HasKey(name) ? p.GetInt(name, 0) == 1 : defaultValue;
}

void PrefsExt::SetDouble(const std::string& key, double value) { PlayerPrefs::Store().SetString(key, DoubleToString(value)); }

double PrefsExt::GetDouble(const std::string& key, double defaultValue) {
  return StringToDouble(PlayerPrefs::Store().GetString(key, DoubleToString(defaultValue)));
}

std::string PrefsExt::DoubleToString(double target) {
  // std::to_chars without a precision gives the shortest round-trip form and
  // never depends on the locale.
  if (std::isnan(target)) return "NaN";
  if (std::isinf(target)) return target > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, target);
  return std::string(buf, r.ptr);
}

double PrefsExt::StringToDouble(const std::string& target) {
  if (target.empty()) return 0;
  if (target == "NaN") return std::nan("");
  if (target == "Infinity") return INFINITY;
  if (target == "-Infinity") return -INFINITY;
  double v = 0;
  const char* begin = target.data();
  // std::from_chars takes no leading plus sign, so "+2.5" is parsed from the 2.
  if (*begin == '+') ++begin;
  auto r = std::from_chars(begin, target.data() + target.size(), v);
  // The whole text must be used up and fit a double: "1.5x" and "1e999" both give 0.
  if (r.ec != std::errc() || r.ptr != target.data() + target.size()) return 0;
  return v;
}

}  // namespace trawl
