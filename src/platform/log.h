#pragma once
// The engine's log: message, warning and error levels. Everything is kept in
// memory (tests and the driver read it) and written to stderr unless muted.
// The level and the sink type are shared by everything that reports problems
// to someone else: the prefs store and the backend take a LogSink, and the
// program points those wherever it likes (usually here).
#include <functional>
#include <string>
#include <vector>

namespace trawl {

enum class LogLevel { Message, Warning, Error };

// "info", "warning", "error": how the level reads in a line of text.
const char* LogLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel, const std::string&)>;

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Message(const std::string& s) { Write(LogLevel::Message, s); }
  static void Warning(const std::string& s) { Write(LogLevel::Warning, s); }
  static void Error(const std::string& s) { Write(LogLevel::Error, s); }
  static void Write(LogLevel level, const std::string& s);

  static const std::vector<LogEntry>& entries();
  static void Clear();
  // Echo to stderr (on by default; tests may turn it off).
  static void SetEcho(bool echo);
  // Lowest level echoed to stderr.
  static void SetEchoLevel(LogLevel level);
  static void SetSink(LogSink sink);  // an extra listener for every entry
};

}  // namespace trawl
