#pragma once
// A sound card that remembers every request and keeps loops "playing" until
// they are stopped; one-shots end by the engine's own clock.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/audio_backend.h"

namespace trawl::test {

class RecordingBackend : public AudioBackend {
 public:
  struct Call {
    std::string op;  // Play, Stop, SetVolume
    VoiceId voice = 0;
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool music = false;
    std::string file;  // the WAV behind the clip (Play only)
  };
  explicit RecordingBackend(std::vector<Call>* log) : log_(log) {}

  VoiceId Play(const AudioClipData& clip, bool loop, float volume, bool music) override {
    VoiceId v = ++last_;
    log_->push_back({"Play", v, clip.path, volume, loop, music, clip.file});
    return v;
  }
  void Stop(VoiceId v) override {
    stopped_.push_back(v);
    log_->push_back({"Stop", v, "", 0, false, false, ""});
  }
  void SetVolume(VoiceId v, float volume) override { log_->push_back({"SetVolume", v, "", volume, false, false, ""}); }
  bool IsPlaying(VoiceId v) override { return std::find(stopped_.begin(), stopped_.end(), v) == stopped_.end(); }
  void PauseAll(bool) override {}

 private:
  std::vector<Call>* log_;
  std::vector<VoiceId> stopped_;
  VoiceId last_ = 0;
};

}  // namespace trawl::test
