/*
 * Routes each write through Save, which records failure streaks and the retry time that OnPhase
 * waits for, while Flush tries at once.
 */
#include "platform/player_prefs.h"

#include <algorithm>

#include "platform/log.h"

namespace trawl {
namespace {
constexpr double kFirstRetry = 1.0;
constexpr double kLongestRetry = 30.0;
}  // namespace

PlayerPrefs::PlayerPrefs() : prefs_(Engine::Get().options().dataDir) {}

PlayerPrefs::~PlayerPrefs() {
  // The last chance for anything set after the final frame.
  Flush();
}

Prefs& PlayerPrefs::Loaded() {
  if (!loaded_) {
    loaded_ = true;
    prefs_.Load();  // problems are logged through the logger above
  }
  return prefs_;
}

bool PlayerPrefs::Save() {
  Prefs& p = Loaded();
  if (p.Save()) {
    ++writes_;
    failing_ = false;
    retryDelay_ = 0;
    return true;
  }
  if (!failing_) untold_ = p.SaveError();
  failing_ = true;
  // The wait doubles from 1 to 2, 4, 8 and 16 seconds, then stays at 30; a good save resets it.
  retryDelay_ = retryDelay_ == 0 ? kFirstRetry : std::min(retryDelay_ * 2, kLongestRetry);
  retryAt_ = (Engine::Exists() ? Engine::Get().unscaledTime() : 0) + retryDelay_;
  return false;
}

bool PlayerPrefs::Flush() {
  if (!loaded_ || !prefs_.Dirty()) return true;
  return Save();
}

void PlayerPrefs::OnPhase(Phase phase) {
  if (phase != Phase::EndOfFrame || !loaded_ || !prefs_.Dirty()) return;
  if (failing_ && Engine::Get().unscaledTime() < retryAt_) return;
  Save();
}

std::optional<std::string> PlayerPrefs::TakeSaveFailure() {
  std::optional<std::string> out = std::move(untold_);
  // Moving from an optional leaves it engaged, so without the reset the next call would return a
  // value again.
  untold_.reset();
  return out;
}

}  // namespace trawl
