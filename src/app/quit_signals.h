#pragma once
// SIGTERM, SIGINT and SIGHUP end a run the way closing its window does: the
// frame loops stop at the next frame, pending saves are written, a recording
// gets its end line and a replay's private save copy is removed; then the
// program exits with 128 + the signal's number, as a shell expects of a run
// a signal ended. A second signal while that is under way ends the process
// at once (the handler is one-shot).
#include <csignal>

namespace trawl {

// Thrown from the start of a frame once a signal has come, so every loop of
// frames (a script's waits, the bot's stages) unwinds to its run's end.
struct QuitSignalled {
  int signal;
};

class QuitSignals {
 public:
  QuitSignals();   // installs the handlers
  ~QuitSignals();  // puts the previous ones back
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The signal that came, or 0.
  static int Pending();
  // Throws QuitSignalled when a signal has come.
  static void ThrowIfPending();
  // `code` when no signal came; otherwise says which one ended the run (on
  // stderr) and returns 128 + its number.
  int Report(int code) const;

 private:
  struct sigaction previous_[3];
};

}  // namespace trawl
