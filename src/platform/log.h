#pragma once
// The one log: message, warning and error levels. Every layer writes here
// (the backend's and the debug utility's front doors forward to it), and
// only this writes log lines to stderr. Everything is kept in memory (tests
// read it) and echoed to stderr unless muted. The entries belong to one run:
// each engine starts the log afresh. The prefs store takes a LogSink, so that
// a tool may point it elsewhere; by default it writes here too.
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
  // Writes only the first time `key` is seen in this run: a missing sprite
  // drawn every frame is told once.
  static void WriteOnce(LogLevel level, const std::string& key, const std::string& s);

  static const std::vector<LogEntry>& entries();
  static void Clear();
  // A new run: no entries and no keys seen (each engine does it as it starts).
  static void Reset();
  // Echo to stderr (on by default; tests may turn it off).
  static void SetEcho(bool echo);
  // Lowest level echoed to stderr.
  static void SetEchoLevel(LogLevel level);
  static void SetSink(LogSink sink);  // an extra listener for every entry
};

}  // namespace trawl
