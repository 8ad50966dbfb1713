#include "platform/player_prefs.h"

#include "platform/log.h"

namespace trawl {

PlayerPrefs::PlayerPrefs() : prefs_(Engine::Get().options().dataDir) {
  prefs_.SetLogger([](LogLevel level, const std::string& text) { Log::Write(level, "prefs: " + text); });
}

Prefs& PlayerPrefs::Loaded() {
  if (!loaded_) {
    loaded_ = true;
    prefs_.Load();  // problems are logged through the logger above
  }
  return prefs_;
}

}  // namespace trawl
