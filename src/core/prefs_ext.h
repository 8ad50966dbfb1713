#pragma once
// Booleans and doubles on top of the preferences store's ints and strings.
#include <string>

namespace trawl {

class PrefsExt {
 public:
  static void SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);
  static void SetDouble(const std::string& key, double value);
  static double GetDouble(const std::string& key, double defaultValue);
  static double GetDouble(const std::string& key) { return GetDouble(key, 0); }
  // Shortest text that parses back to exactly the same double.
  static std::string DoubleToString(double target);
  // 0 for an empty text (or one that is not a number).
  static double StringToDouble(const std::string& target);
};

}  // namespace trawl
