#include "app/quit_signals.h"

#include <cstdio>

namespace trawl {
namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t g_pending = 0;

extern "C" void OnQuitSignal(int sig) { g_pending = sig; }

const char* SignalName(int sig) {
  switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace

QuitSignals::QuitSignals() {
  g_pending = 0;
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  // One-shot: if quitting cleanly hangs, the next signal ends the process.
  // Restarted calls keep a read or write from failing half-way.
  sa.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &sa, &previous_[i]);
}

QuitSignals::~QuitSignals() {
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
}

int QuitSignals::Pending() { return g_pending; }

void QuitSignals::ThrowIfPending() {
  if (int sig = g_pending) throw QuitSignalled{sig};
}

int QuitSignals::Report(int code) const {
  const int sig = g_pending;
  if (!sig) return code;
  std::fprintf(stderr, "trawl: stopped by %s\n", SignalName(sig));
  return 128 + sig;
}

}  // namespace trawl
