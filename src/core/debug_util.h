#pragma once
// Diagnostics that stay quiet in release play: Log and LogWarning print only
// while isDebugBuild is set; LogError always prints.
#include <sstream>
#include <string>

#include "platform/log.h"

namespace trawl {

class DebugUtil {
 public:
  static inline bool isDebugBuild = false;

  template <class T>
  static void Log(const T& what) {
    if (isDebugBuild) trawl::Log::Message(Text(what));
  }
  template <class T>
  static void LogWarning(const T& what) {
    if (isDebugBuild) trawl::Log::Warning(Text(what));
  }
  template <class T>
  static void LogError(const T& what) {
    trawl::Log::Error(Text(what));
  }

  static void SetBool(const std::string& name, bool value);
  static bool GetBool(const std::string& name);
  static bool GetBool(const std::string& name, bool defaultValue);

 private:
  template <class T>
  static std::string Text(const T& what) {
    if constexpr (std::is_convertible_v<T, std::string>) return std::string(what);
    else {
      std::ostringstream s;
      s << what;
      return s.str();
    }
  }
};

}  // namespace trawl
