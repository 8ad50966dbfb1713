/*
 * Turns play requests on an object into voices of the AudioSystem and keeps their handles in
 * voices_, so later stops and volume changes can reach them. Play and both PlayOneShot overloads
 * end in Start, which stores the handle with its own volume scale. Changes of volume and mute pass
 * through ApplyVolume, which compares the fields with the pair applied last and so notices direct
 * writes as well.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/log.h"

namespace trawl {

namespace {
AudioSystem* System() { return Engine::Exists() ? &Engine::Get().Service<AudioSystem>() : nullptr; }
// Teardown must not bring a service back to life just to stop nothing.
AudioSystem* ExistingSystem() { return Engine::Exists() ? Engine::Get().FindService<AudioSystem>() : nullptr; }
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> c) {
  clip_ = std::move(c);
  // Keeps the public path in step with the clip, because clipData loads again when the two differ.
  clip = clip_ ? clip_->path : std::string();
}

std::shared_ptr<AudioClip> AudioSource::Load(const std::string& path) {
  if (path.empty() || !Engine::Exists()) return nullptr;
  auto c = Engine::Get().Service<ResourceStore>().LoadClip(path);
  if (!c && missingReported_ != path) {
    // Once per name: a missing clip on a looping source would flood the log.
    missingReported_ = path;
    Log::Warning(transform()->Path() + ":AudioSource: no audio clip \"" + path + "\"");
  }
  return c;
}

std::shared_ptr<AudioClip> AudioSource::clipData() {
  // A new path written to the clip field takes effect here. A failed load leaves clip_ null, so
  // the next call tries again.
  if (clip_ && clip_->path == clip) return clip_;
  clip_ = Load(clip);
  return clip_;
}

float AudioSource::Effective(float scale) const {
  // The product is clamped, not the scale: at volume 0.5 a scale of 1.5 gives 0.75, while a scale
  // of 3 gives 1.5 and is cut to 1.
  return mute ? 0.0f : std::clamp(volume * scale, 0.0f, 1.0f);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(transform()->Path() + ":AudioSource: " + what + " on a disabled or inactive source is ignored");
  return false;
}

void AudioSource::Start(const std::shared_ptr<AudioClip>& c, bool loopVoice, float scale, bool main) {
  AudioSystem* sys = System();
  if (!sys) return;
  ApplyVolume();  // pick up field writes made since the last frame first
  AudioSystem::StartRequest r;
  r.clip = c.get();
  r.loop = loopVoice;
  r.music = main && loopVoice;
  r.volume = Effective(scale);
  r.record = {c->path, transform()->Path(), mute, !main, loopVoice};
  VoiceHandle h = sys->Start(r);
  // Handle 0 means no voice was started, so there is nothing to keep.
  if (h) voices_.push_back({h, scale, main});
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  auto c = clipData();
  if (!c) return;
  if (AudioSystem* sys = System()) {
    // The old main voice is stopped only once the new clip is in hand: a missing clip returns
    // above and leaves it sounding. One-shots are passed over.
    for (auto& v : voices_)
      if (v.main) sys->Stop(v.handle);
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; }),
                  voices_.end());
  }
  Start(c, loop, 1.0f, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c || !CanPlay("PlayOneShot")) return;
  Start(c, false, volumeScale, false);
}

void AudioSource::PlayOneShot(const std::string& path, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  // Goes through Load rather than clipData, so a one-shot does not change which clip Play starts.
  if (auto c = Load(path)) Start(c, false, volumeScale, false);
}

void AudioSource::StopAll() {
  if (AudioSystem* sys = ExistingSystem())
    for (auto& v : voices_) sys->Stop(v.handle);
  voices_.clear();
}

void AudioSource::Stop() { StopAll(); }

bool AudioSource::isPlaying() const {
  AudioSystem* sys = ExistingSystem();
  if (!sys) return false;
  // Drops ended voices while answering, which is why voices_ is mutable in a const method.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [sys](const Voice& v) { return !sys->IsPlaying(v.handle); }),
                voices_.end());
  return !voices_.empty();
}

void AudioSource::ApplyVolume() {
  // Makes the call in every late tick cheap while neither field has changed.
  if (appliedMute_ == mute && appliedVolume_ == volume) return;
  appliedMute_ = mute;
  appliedVolume_ = volume;
  if (AudioSystem* sys = ExistingSystem())
    for (auto& v : voices_) sys->SetVolume(v.handle, Effective(v.scale));
}

void AudioSource::SetMute(bool m) {
  mute = m;
  ApplyVolume();
}

void AudioSource::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { StopAll(); }
void AudioSource::OnDestroy() { StopAll(); }
void AudioSource::LateTick() { ApplyVolume(); }

void AudioSource::Fields(FieldTable<AudioSource>& t) {
  t.Add("clip", &AudioSource::clip);
  t.Add("loop", &AudioSource::loop);
  t.Add("mute", &AudioSource::mute);
  t.Add("volume", &AudioSource::volume);
  t.Add("playOnAwake", &AudioSource::playOnAwake);
  t.Property("isPlaying", [](AudioSource& s) { return s.isPlaying(); });
  t.Message("Play", &AudioSource::Play);
  t.Message("Stop", &AudioSource::Stop);
}

}  // namespace trawl
