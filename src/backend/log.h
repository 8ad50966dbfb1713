#pragma once
// The backend's front door to the one log (platform/log.h). "Once" variants
// keep a missing sprite or a broken model from flooding the log every frame.
#include <string>

#include "platform/log.h"

namespace trawl::backend {

inline void Log(LogLevel level, const std::string& message) { trawl::Log::Write(level, message); }
// Logs `message` only the first time `key` is seen in this run.
inline void LogOnce(LogLevel level, const std::string& key, const std::string& message) {
  trawl::Log::WriteOnce(level, key, message);
}

}  // namespace trawl::backend
