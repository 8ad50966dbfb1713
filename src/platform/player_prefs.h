#pragma once
// The engine's one preferences store. The engine makes the service with the
// others; the store reads the data dir only when first asked for, so an
// engine that never touches preferences never reads (or moves aside) a file.
//
// Nothing set through the store stays only in memory: whatever is still
// unsaved at the end of a frame is saved then, and a quit request or the end
// of the engine saves what is pending. A save that fails is retried at the
// end of later frames, less and less often while it keeps failing.
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/prefs.h"

namespace trawl {

class PlayerPrefs : public EngineService {
 public:
  PlayerPrefs();
  ~PlayerPrefs() override;
  PlayerPrefs(const PlayerPrefs&) = delete;
  PlayerPrefs& operator=(const PlayerPrefs&) = delete;

  static Prefs& Store() { return Engine::Get().Service<PlayerPrefs>().Loaded(); }
  // Saves the store now (whether or not anything changed); false when it failed.
  static bool SaveNow() { return Engine::Get().Service<PlayerPrefs>().Save(); }

  // Saves what is pending, if anything. True when nothing is left unsaved.
  bool Flush();
  void OnPhase(Phase phase) override;

  // The reason of a failed save the player has not been told about, handed
  // out once per failure streak: the first failure after a good save (or
  // after the start) sets it, taking it clears it, and it is set again only
  // after a save has worked and another one failed.
  std::optional<std::string> TakeSaveFailure();
  // Whether the last save failed.
  bool Failing() const { return failing_; }
  // How many times the store was written to disk since the start.
  int Writes() const { return writes_; }

 private:
  Prefs& Loaded();
  bool Save();

  Prefs prefs_;
  bool loaded_ = false;
  bool failing_ = false;
  int writes_ = 0;
  std::optional<std::string> untold_;
  double retryAt_ = 0;     // real time of the next end-of-frame retry
  double retryDelay_ = 0;  // grows while saves keep failing
};

}  // namespace trawl
