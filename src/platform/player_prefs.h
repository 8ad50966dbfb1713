#pragma once
// The engine's one preferences store. The engine makes the service with the
// others; the store reads the data dir only when first asked for, so an
// engine that never touches preferences never reads (or moves aside) a file.
#include "platform/engine.h"
#include "platform/prefs.h"

namespace trawl {

class PlayerPrefs : public EngineService {
 public:
  PlayerPrefs();
  static Prefs& Store() { return Engine::Get().Service<PlayerPrefs>().Loaded(); }

 private:
  Prefs& Loaded();
  Prefs prefs_;
  bool loaded_ = false;
};

}  // namespace trawl
