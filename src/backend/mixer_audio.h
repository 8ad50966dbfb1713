#pragma once
// Sound through SDL2_mixer. Effects take any free channel (more channels are
// added when all are busy, so a one-shot never cuts another); music has a
// channel of its own, reserved so effects never land on it, and loops there
// as a chunk so that muting (volume 0) keeps its position. Everything the
// channels sum goes through one MasterBus on its way out, so a pile-up of
// effects never clips.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_backend.h"

struct Mix_Chunk;

namespace trawl::backend {

class MasterBus;

// SDL_mixer's library, loaded when a sound device is first opened.
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
// Whether `library` loads and has every SDL_mixer function the game calls;
// if not, why (naming the file, or the function it lacks). Open loads the
// mixer itself, from kMixerLibrary, when it first finds a device.
bool MixerLibraryUsable(const std::string& library, std::string* why);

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
  // `probe` stands in for Open (on the worker): tests hold it back to play
  // sounds while the device is still being looked for.
  using Probe = std::function<std::unique_ptr<MixerAudio>(std::string* warning)>;
  static std::unique_ptr<AudioBackend> OpenInBackground(std::function<void(const std::string&)> onResult,
                                                        Probe probe = {});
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

  // Called on the audio thread with every finished block (interleaved
  // frames, -1..1) as it goes to the device; for tests. Null removes it.
  using Tap = std::function<void(const float* samples, size_t frames, int channels)>;
  void SetOutputTap(Tap tap);

 private:
  MixerAudio() = default;
  Mix_Chunk* Chunk(const AudioClipData& clip);
  static void PostMix(void* self, uint8_t* stream, int bytes);
  int ChannelOf(VoiceId v) const;

  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const;
  };
  std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::vector<VoiceId> channelVoice_;  // the voice last started on each channel
  int channels_ = 0;
  VoiceId lastVoice_ = 0;
  bool paused_ = false;
  // Audio thread state: the bus, the block in float when the device mixes
  // in 16-bit, and the tap (swapped under the device lock).
  std::unique_ptr<MasterBus> bus_;
  bool floatMix_ = false;
  int outChannels_ = 2;
  std::vector<float> block_;
  Tap tap_;
};

}  // namespace trawl::backend
