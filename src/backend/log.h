#pragma once
// Where the backend's warnings go. The program may route them into its own
// log; until it does they go to stderr. "Once" variants keep a missing sprite
// or a broken model from flooding the log every frame.
#include <string>

#include "platform/log.h"  // LogLevel, LogSink

namespace trawl::backend {

void SetLogSink(LogSink sink);  // empty: back to stderr
void Log(LogLevel level, const std::string& message);
// Logs `message` only the first time `key` is seen in this process.
void LogOnce(LogLevel level, const std::string& key, const std::string& message);

}  // namespace trawl::backend
