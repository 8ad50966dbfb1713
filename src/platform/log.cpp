/*
 * Keeps log entries in memory behind one mutex, echoes those at or above a chosen level to stderr
 * and hands each to an optional listener. The state is file-level, and WriteOnce goes through
 * Write once its key proves new.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace trawl {
namespace {
std::mutex mu;
std::vector<LogEntry> store;
bool echo = true;
LogLevel echoLevel = LogLevel::Message;
LogSink sink;
std::unordered_set<std::string> seenKeys;
constexpr size_t kMaxEntries = 10000;  // a long session must not grow without bound
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, const std::string& s) {
  LogSink extra;
  {
    std::lock_guard lock(mu);
    // At 10000 entries the oldest 5000 go in one erase, so the survivors are shifted once per 5000
    // writes and not on each.
    if (store.size() >= kMaxEntries) store.erase(store.begin(), store.begin() + kMaxEntries / 2);
    store.push_back({level, s});
    extra = sink;
    if (echo && level >= echoLevel) {
      const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
      std::fprintf(stderr, "%s%s\n", tag, s.c_str());
    }
  }
  // Runs on a copy after the lock is released: a listener that logs would otherwise lock `mu`
  // again on the same thread.
  if (extra) extra(level, s);
}

void Log::WriteOnce(LogLevel level, const std::string& key, const std::string& s) {
  {
    std::lock_guard lock(mu);
    if (!seenKeys.insert(key).second) return;
  }
  Write(level, s);
}

const std::vector<LogEntry>& Log::entries() { return store; }
void Log::Clear() {
  std::lock_guard lock(mu);
  store.clear();
}
void Log::Reset() {
  std::lock_guard lock(mu);
  store.clear();
  seenKeys.clear();
}
void Log::SetEcho(bool e) { echo = e; }
void Log::SetEchoLevel(LogLevel l) { echoLevel = l; }
void Log::SetSink(LogSink s) {
  std::lock_guard lock(mu);
  sink = std::move(s);
}

}  // namespace trawl
