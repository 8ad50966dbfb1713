/*
 * Sends messages to a replaceable sink or to stderr, with one mutex guarding both the sink and the
 * keys already seen.
 */
#include "backend/log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace trawl::backend {

namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
std::unordered_set<std::string>& SeenKeys() {
  static std::unordered_set<std::string> seen;
  return seen;
}

}  // namespace

void SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

void Log(LogLevel level, const std::string& message) {
  LogSink sink;
  {
    // The sink is copied under the lock but called after its release, so a sink that logs does not
    // deadlock.
    std::lock_guard lock(LogMutex());
    sink = Sink();
  }
  if (sink) {
    sink(level, message);
  } else {
    std::fprintf(stderr, "trawl: %s: %s\n", LogLevelName(level), message.c_str());
  }
}

void LogOnce(LogLevel level, const std::string& key, const std::string& message) {
  {
    std::lock_guard lock(LogMutex());
    if (!SeenKeys().insert(key).second) return;
  }
  Log(level, message);
}

}  // namespace trawl::backend
