/*
 * Keeps a table of voices on top of a replaceable backend and times one-shots by its own clock,
 * which stands still during a pause. Start hands out the handle by which Stop, SetVolume and
 * IsPlaying find a voice; one that has left the table is ignored or reads as not playing.
 */
#include "platform/audio/audio_system.h"

#include "platform/fields.h"

namespace trawl {

void PlayedClip::Fields(FieldTable<PlayedClip>& t) {
  t.Add("clip", &PlayedClip::clip);
  t.Add("source", &PlayedClip::source);
  t.Add("muted", &PlayedClip::muted);
  t.Add("oneShot", &PlayedClip::oneShot);
  t.Add("loop", &PlayedClip::loop);
}

AudioSystem::AudioSystem() : backend_(MakeSilentAudioBackend()) {}

AudioSystem::~AudioSystem() {
  for (auto& [h, v] : voices_) backend_->Stop(v.backendId);
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  for (auto& [h, v] : voices_) backend_->Stop(v.backendId);
  voices_.clear();
  backend_ = std::move(backend);
  // The pause was announced to the old backend only, so the new one must be told.
  if (paused_) backend_->PauseAll(true);
}

double AudioSystem::clock() const {
  double now = Engine::Exists() ? Engine::Get().unscaledTime() : 0.0;
  // Paused at 10 and resumed at 14, the clock reads 10 throughout the pause and 16 at time 20.
  return (paused_ ? pausedAt_ : now) - pausedTotal_;
}

VoiceHandle AudioSystem::Start(const StartRequest& r) {
  // Recorded before the null check, so a request without a clip is listed too.
  if (recordPlayed) played_.push_back(r.record);
  if (!r.clip) return 0;
  Voice v;
  v.backendId = backend_->Play(*r.clip, r.loop, r.volume, r.music);
  v.start = clock();
  v.length = r.clip->length;
  v.loop = r.loop;
  // Counting up before use keeps 0 free to mean no voice.
  VoiceHandle h = ++lastHandle_;
  voices_[h] = v;
  return h;
}

void AudioSystem::Stop(VoiceHandle h) {
  auto it = voices_.find(h);
  if (it == voices_.end()) return;
  backend_->Stop(it->second.backendId);
  voices_.erase(it);
}

void AudioSystem::SetVolume(VoiceHandle h, float volume) {
  auto it = voices_.find(h);
  if (it != voices_.end()) backend_->SetVolume(it->second.backendId, volume);
}

bool AudioSystem::Alive(const Voice& v) {
  // A loop runs until stopped, unless the device never got it going; a
  // one-shot runs for its length on the audio clock.
  if (v.loop) return backend_->IsPlaying(v.backendId);
  return clock() - v.start < static_cast<double>(v.length);
}

bool AudioSystem::IsPlaying(VoiceHandle h) {
  auto it = voices_.find(h);
  if (it == voices_.end()) return false;
  if (Alive(it->second)) return true;
  voices_.erase(it);
  return false;
}

void AudioSystem::SetPaused(bool paused) {
  // A repeated pause would otherwise move pausedAt_ forward, and a repeated resume would add the
  // same gap twice.
  if (paused == paused_) return;
  double now = Engine::Exists() ? Engine::Get().unscaledTime() : 0.0;
  if (paused) pausedAt_ = now;
  else pausedTotal_ += now - pausedAt_;
  paused_ = paused;
  backend_->PauseAll(paused);
}

void AudioSystem::OnPhase(Phase p) {
  if (p != Phase::EndOfFrame) return;
  // Forget finished one-shots so the table stays the size of what is audible.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (Alive(it->second)) ++it;
    else it = voices_.erase(it);
  }
}

}  // namespace trawl
