#pragma once
// The engine's one preferences store, loaded from the data dir on first use.
#include "platform/engine.h"
#include "platform/prefs.h"

namespace trawl {

class PlayerPrefs : public EngineService {
 public:
  PlayerPrefs();
  static Prefs& Store() { return Engine::Get().Service<PlayerPrefs>().prefs_; }

 private:
  Prefs prefs_;
};

}  // namespace trawl
