#pragma once
// The engine's log: message, warning and error levels. Everything is kept in
// memory (tests and the driver read it) and written to stderr unless muted.
#include <functional>
#include <string>
#include <vector>

namespace trawl {

enum class LogLevel { Message, Warning, Error };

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
  static void SetSink(std::function<void(const LogEntry&)> sink);  // extra listener
};

}  // namespace trawl
