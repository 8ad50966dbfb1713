#pragma once
// A sound emitter on an object. It has one main voice (Play restarts it) and
// any number of one-shots (PlayOneShot never cuts a sound that is playing).
//
// - The clip is a resource path ("Audio/SFX/Coin"), loaded on first use, or
//   set directly with SetClip.
// - A looping main voice goes to the backend's music channel.
// - mute is volume 0: running voices keep their place, so unmuting music
//   resumes where it is rather than from the start. SetMute / SetVolume apply
//   at once; plain writes to the fields are picked up in the late tick.
// - Disabling the source (or its object) stops its voices; enabling it again
//   plays the clip when playOnAwake is set. Destroying it stops them too.
// - Stop ends the one-shots as well as the main voice, and isPlaying is true
//   while any of them still sounds.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/resources.h"

namespace trawl {

class AudioSource : public Component {
 public:
  std::string clip;  // resource path
  bool loop = false;
  bool mute = false;
  float volume = 1;  // 0..1
  bool playOnAwake = false;

  void SetClip(std::shared_ptr<AudioClip> c);
  // The clip that Play would start (loads it when needed); null when there is none.
  std::shared_ptr<AudioClip> clipData();

  void Play();
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
  void PlayOneShot(const std::string& path, float volumeScale = 1);
  bool isPlaying() const;

  void SetMute(bool m);
  void SetVolume(float v);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateTick() override;

  static void Fields(FieldTable<AudioSource>& t);

 private:
  struct Voice {
    VoiceHandle handle = 0;
    float scale = 1;  // one-shot volume scale
    bool main = false;
  };
  bool CanPlay(const char* what) const;
  std::shared_ptr<AudioClip> Load(const std::string& path);
  void Start(const std::shared_ptr<AudioClip>& c, bool loopVoice, float scale, bool main);
  void ApplyVolume();
  void StopAll();
  float Effective(float scale) const;

  std::shared_ptr<AudioClip> clip_;
  std::string missingReported_;
  mutable std::vector<Voice> voices_;
  bool appliedMute_ = false;
  float appliedVolume_ = 1;
};

}  // namespace trawl
