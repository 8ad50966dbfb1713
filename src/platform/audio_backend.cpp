#include "platform/audio_backend.h"

#include <unordered_set>

namespace trawl {

namespace {

// Stands in when there is no sound device: looping voices "play" until
// stopped so music state stays meaningful; one-shots are over at once.
class SilentAudioBackend : public AudioBackend {
 public:
  VoiceId Play(const AudioClipData&, bool loop, float, bool) override {
    VoiceId id = ++lastId_;
    if (loop) looping_.insert(id);
    return id;
  }
  void Stop(VoiceId v) override { looping_.erase(v); }
  void SetVolume(VoiceId, float) override {}
  bool IsPlaying(VoiceId v) override { return looping_.count(v) != 0; }
  void PauseAll(bool) override {}

 private:
  VoiceId lastId_ = 0;
  std::unordered_set<VoiceId> looping_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace trawl
