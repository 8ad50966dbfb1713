#pragma once
// The engine's side of sound: which voices are running, and a record of every
// clip started since the run began (the automation driver prints it as
// `Audio.played`). The backend only makes the noise; whether a voice still
// plays is decided here from the clip length and the audio clock, so a
// headless run answers `isPlaying` the way a real device would.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio_backend.h"
#include "platform/engine.h"
#include "platform/field_table.h"

namespace trawl {

struct PlayedClip {
  std::string clip;    // resource path
  std::string source;  // object path of the AudioSource
  bool muted = false;  // the source was muted when the clip started
  bool oneShot = false;
  bool loop = false;

  static void Fields(FieldTable<PlayedClip>& t);
};

// An engine voice handle (never reused, unlike a backend's channel ids).
using VoiceHandle = uint64_t;

class AudioSystem : public EngineService {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // Voices already running on the old backend are stopped and forgotten.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  const std::vector<PlayedClip>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  // The record above is for what a script reads; a run nothing reads turns
  // it off, so a long session does not keep every clip it started.
  bool recordPlayed = true;

  struct StartRequest {
    const AudioClipData* clip = nullptr;
    bool loop = false;
    bool music = false;   // the looping background channel
    float volume = 1;     // what the backend gets now (0 while muted)
    PlayedClip record;
  };
  VoiceHandle Start(const StartRequest& r);
  void Stop(VoiceHandle v);
  void SetVolume(VoiceHandle v, float volume);
  bool IsPlaying(VoiceHandle v);

  // The window was minimised or restored: everything holds its place.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Seconds of real time the audio has been running (pauses left out).
  double clock() const;

  size_t voiceCount() const { return voices_.size(); }
  void OnPhase(Phase p) override;

 private:
  struct Voice {
    VoiceId backendId = 0;
    double start = 0;
    float length = 0;
    bool loop = false;
  };
  bool Alive(const Voice& v);

  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<VoiceHandle, Voice> voices_;
  VoiceHandle lastHandle_ = 0;
  std::vector<PlayedClip> played_;
  bool paused_ = false;
  double pausedAt_ = 0, pausedTotal_ = 0;
};

}  // namespace trawl
