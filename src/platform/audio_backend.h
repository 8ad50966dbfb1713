#pragma once
// What the engine's AudioSource needs from a sound device. The engine keeps its
// own record of what was played (for tests and the automation driver); a
// backend only makes the noise.
#include <cstdint>
#include <memory>
#include <string>

namespace trawl {

struct AudioClipData {
  std::string path;      // resource path, e.g. "Audio/SFX/Coin"
  std::string file;      // absolute file name of the WAV
  float length = 0;      // seconds (from the WAV header)
};

using VoiceId = uint64_t;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts a voice. `music` voices go to the dedicated looping music channel;
  // the others take a free effect channel so they overlap and are never cut.
  virtual VoiceId Play(const AudioClipData& clip, bool loop, float volume, bool music) = 0;
  virtual void Stop(VoiceId v) = 0;
  // Mute is volume 0: the voice keeps running, so music keeps its position.
  virtual void SetVolume(VoiceId v, float volume) = 0;
  virtual bool IsPlaying(VoiceId v) = 0;
  virtual void PauseAll(bool paused) = 0;  // the window was minimised / restored
};

// Plays nothing; every voice "ends" at once unless it loops.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();

}  // namespace trawl
