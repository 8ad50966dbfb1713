#pragma once
// Sound through SDL2_mixer. Effects take any free channel (more channels are
// added when all are busy, so a one-shot never cuts another); music has a
// channel of its own, reserved so effects never land on it, and loops there
// as a chunk so that muting (volume 0) keeps its position.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_backend.h"

struct Mix_Chunk;

namespace trawl::backend {

class MixerAudio : public AudioBackend {
 public:
  // Null with a reason when there is no usable device. SDL's "dummy" driver
  // counts as no device unless `allowDummyDriver` (tests use it to exercise
  // the mixer without speakers).
  static std::unique_ptr<MixerAudio> Open(std::string* warning, bool allowDummyDriver = false);
  // Probing for a device can take a tenth of a second (longer when there is
  // none), so the window opens it on a worker: until the device is up the
  // returned backend plays silently, and loops started meanwhile carry over
  // onto the device. `onResult` runs on the caller's thread, from a later
  // call, with an empty string once the device is up or the reason there is
  // none. Call nothing else of SDL's Init/Quit family while the probe runs.
  static std::unique_ptr<AudioBackend> OpenInBackground(std::function<void(const std::string&)> onResult,
                                                        bool allowDummyDriver = false);
  ~MixerAudio() override;

  VoiceId Play(const AudioClipData& clip, bool loop, float volume, bool music) override;
  void Stop(VoiceId v) override;
  void SetVolume(VoiceId v, float volume) override;
  bool IsPlaying(VoiceId v) override;
  void PauseAll(bool paused) override;

  // The open mixer, if any: SDL_mixer is one per process, and the window
  // pauses it while minimised.
  static MixerAudio* Current();

  int ChannelCount() const { return channels_; }
  bool Paused() const { return paused_; }

 private:
  MixerAudio() = default;
  Mix_Chunk* Chunk(const AudioClipData& clip);
  int ChannelOf(VoiceId v) const;

  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const;
  };
  std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice last started on each channel
  int channels_ = 0;
  VoiceId lastVoice_ = 0;
  bool paused_ = false;
};

}  // namespace trawl::backend
