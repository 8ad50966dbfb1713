#include "backend/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "backend/log.h"

namespace trawl::backend {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 512;

MixerAudio* current = nullptr;

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

void MixerAudio::ChunkDeleter::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string* warning, bool allowDummyDriver) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<MixerAudio> {
    if (warning) *warning = "no sound: " + why;
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("audio does not start (") + SDL_GetError() + ")");
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!allowDummyDriver && driver && std::string(driver) == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("the audio driver is 'dummy' (no device)");
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("no audio device (" + why + ")");
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  audio->channels_ = Mix_AllocateChannels(kInitialChannels);
  Mix_ReserveChannels(1);  // channel 0 is the music's
  audio->channelVoice_.assign(static_cast<size_t>(audio->channels_), 0);
  current = audio.get();
  return audio;
}

MixerAudio* MixerAudio::Current() { return current; }

MixerAudio::~MixerAudio() {
  if (current == this) current = nullptr;
  Mix_HaltChannel(-1);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the window may already be gone
}

Mix_Chunk* MixerAudio::Chunk(const AudioClipData& clip) {
  auto it = chunks_.find(clip.file);
  if (it != chunks_.end()) return it->second.get();
  Mix_Chunk* c = Mix_LoadWAV(clip.file.c_str());
  if (!c) {
    Log(LogLevel::Warning, "clip '" + clip.path + "' (" + clip.file + ") does not load: " + Mix_GetError());
  }
  // A failed file stays null so it is reported once, not on every play.
  return chunks_.emplace(clip.file, std::unique_ptr<Mix_Chunk, ChunkDeleter>(c)).first->second.get();
}

VoiceId MixerAudio::Play(const AudioClipData& clip, bool loop, float volume, bool music) {
  const VoiceId id = ++lastVoice_;
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return id;  // a voice that is simply not playing
  int channel = -1;
  if (music) {
    Mix_HaltChannel(kMusicChannel);
    channel = Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0);
  } else {
    channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channels_ < kMaxChannels) {
      // Every effect channel is busy: add more rather than cut one short.
      channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
      channelVoice_.resize(static_cast<size_t>(channels_), 0);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
  }
  if (channel < 0) {
    LogOnce(LogLevel::Warning, "mixer-full", std::string("a sound could not start: ") + Mix_GetError());
    return id;
  }
  Mix_Volume(channel, MixVolume(volume));
  if (paused_) Mix_Pause(channel);
  channelVoice_[static_cast<size_t>(channel)] = id;
  return id;
}

int MixerAudio::ChannelOf(VoiceId v) const {
  if (v == 0) return -1;
  for (size_t c = 0; c < channelVoice_.size(); ++c) {
    if (channelVoice_[c] == v) return static_cast<int>(c);
  }
  return -1;
}

void MixerAudio::Stop(VoiceId v) {
  int c = ChannelOf(v);
  if (c < 0) return;
  Mix_HaltChannel(c);
  channelVoice_[static_cast<size_t>(c)] = 0;
}

void MixerAudio::SetVolume(VoiceId v, float volume) {
  int c = ChannelOf(v);
  if (c >= 0) Mix_Volume(c, MixVolume(volume));
}

bool MixerAudio::IsPlaying(VoiceId v) {
  int c = ChannelOf(v);
  return c >= 0 && Mix_Playing(c) != 0;
}

void MixerAudio::PauseAll(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
  } else {
    Mix_Resume(-1);
  }
}

}  // namespace trawl::backend
