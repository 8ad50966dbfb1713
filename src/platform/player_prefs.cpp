#include "platform/player_prefs.h"

#include "platform/log.h"

namespace trawl {

PlayerPrefs::PlayerPrefs() : prefs_(Engine::Get().options().dataDir) {
  prefs_.SetLogger([](Prefs::LogLevel level, const std::string& text) {
    Log::Write(level == Prefs::LogLevel::Error     ? LogLevel::Error
               : level == Prefs::LogLevel::Warning ? LogLevel::Warning
                                                   : LogLevel::Message,
               "prefs: " + text);
  });
  prefs_.Load();  // problems are logged through the logger above
}

}  // namespace trawl
