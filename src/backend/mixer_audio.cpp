#include "backend/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <map>
#include <mutex>
#include <type_traits>

#include "backend/log.h"
#include "backend/master_bus.h"

namespace trawl::backend {

namespace {
constexpr int kMusicChannel = 0;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 512;

// Set by whichever thread opened the device, read by the window's.
std::atomic<MixerAudio*> current{nullptr};

int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// alsa-lib prints every failed probe step to stderr ("ALSA lib confmisc.c:...")
// when there is no card; the one line the game prints says all of it. SDL
// loads the library itself later and gets this same, already quiet, copy.
#ifndef __EMSCRIPTEN__  // a page has neither ALSA nor dlopen
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
void SilenceAlsaLibrary() {
#ifndef __EMSCRIPTEN__
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&QuietAlsa);
    return true;  // the library stays loaded so the handler stays in place
  }();
  (void)done;
#endif
}

// SDL_mixer's functions, looked up when a device is first opened. Linked
// in, the mixer and the thirty-odd codec libraries behind it were loaded
// and bound before the window's first frame, about as long again as the rest
// of the module's libraries; opened here they load on the probe's thread
// while the window opens, and not at all in a run without a sound device.
// The browser build links its mixer in and has no dlopen.
struct MixerApi {
  decltype(&Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&Mix_SetPostMix) SetPostMix = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Playing) Playing = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
};
MixerApi api;  // complete once a load has succeeded, and never changed after
std::mutex apiMutex;
bool apiLoaded = false;

// Reads every function the game calls from `library` into `out`.
bool FindMixerApi(const std::string& library, MixerApi* out, std::string* why) {
#ifdef __EMSCRIPTEN__
  (void)library;
  (void)why;
  *out = {&Mix_OpenAudio, &Mix_CloseAudio, &Mix_QuerySpec, &Mix_SetPostMix, &Mix_AllocateChannels,
          &Mix_ReserveChannels, &Mix_LoadWAV_RW, &Mix_FreeChunk, &Mix_PlayChannelTimed, &Mix_HaltChannel,
          &Mix_Volume, &Mix_Playing, &Mix_Pause, &Mix_Resume};
  return true;
#else
  // Never closed: chunks and the device live until the program ends.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    if (why) *why = "the sound library " + library + " cannot be loaded: " + (e ? e : "unknown error");
    return false;
  }
  MixerApi found;
  const char* missing = nullptr;
  auto find = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    if (!fn && !missing) missing = name;
  };
  find(found.OpenAudio, "Mix_OpenAudio");
  find(found.CloseAudio, "Mix_CloseAudio");
  find(found.QuerySpec, "Mix_QuerySpec");
  find(found.SetPostMix, "Mix_SetPostMix");
  find(found.AllocateChannels, "Mix_AllocateChannels");
  find(found.ReserveChannels, "Mix_ReserveChannels");
  find(found.LoadWAV_RW, "Mix_LoadWAV_RW");
  find(found.FreeChunk, "Mix_FreeChunk");
  find(found.PlayChannelTimed, "Mix_PlayChannelTimed");
  find(found.HaltChannel, "Mix_HaltChannel");
  find(found.Volume, "Mix_Volume");
  find(found.Playing, "Mix_Playing");
  find(found.Pause, "Mix_Pause");
  find(found.Resume, "Mix_Resume");
  if (missing) {
    if (why) *why = "the sound library " + library + " has no " + missing;
    return false;
  }
  *out = found;
  return true;
#endif
}

// The first complete load stays for the process; a failed one keeps nothing.
bool LoadMixerApi(std::string* why) {
  std::lock_guard<std::mutex> lock(apiMutex);
  if (!apiLoaded) apiLoaded = FindMixerApi(kMixerLibrary, &api, why);
  return apiLoaded;
}

// Silent until the worker has the device, then the device's; see OpenInBackground.
class LateMixerAudio : public AudioBackend {
 public:
  LateMixerAudio(std::function<void(const std::string&)> onResult, MixerAudio::Probe open)
      : silent_(MakeSilentAudioBackend()), onResult_(std::move(onResult)) {
    probe_ = std::async(std::launch::async, [open = std::move(open)] {
      Probe p;
      p.mixer = open ? open(&p.warning) : MixerAudio::Open(&p.warning);
      return p;
    });
  }
  ~LateMixerAudio() override {
    if (probe_.valid()) probe_.wait();  // the device closes on this thread, after the probe
  }

  VoiceId Play(const AudioClipData& clip, bool loop, float volume, bool music) override {
    Poll();
    // Callers hold this id, not the backend's, so it stays valid when the voice moves to the
    // device.
    const VoiceId id = ++lastVoice_;
    Voice v{clip, loop, music, volume, 0};
    if (mixer_) v.id = mixer_->Play(clip, loop, volume, music);
    else v.id = silent_->Play(clip, loop, volume, music);
    // One-shots started before the device are gone by the time it is up;
    // loops and music are what a player would miss.
    if (loop || mixer_) voices_[id] = v;
    else silentOneShots_[id] = v.id;
    return id;
  }
  void Stop(VoiceId id) override {
    Poll();
    if (auto it = voices_.find(id); it != voices_.end()) {
      Current().Stop(it->second.id);
      voices_.erase(it);
    } else if (auto s = silentOneShots_.find(id); s != silentOneShots_.end()) {
      silent_->Stop(s->second);
      silentOneShots_.erase(s);
    }
  }
  void SetVolume(VoiceId id, float volume) override {
    Poll();
    if (auto it = voices_.find(id); it != voices_.end()) {
      // The volume is stored as well as forwarded, so a loop restarted on the device gets its
      // latest value.
      it->second.volume = volume;
      Current().SetVolume(it->second.id, volume);
    }
  }
  bool IsPlaying(VoiceId id) override {
    Poll();
    if (auto it = voices_.find(id); it != voices_.end()) {
      if (Current().IsPlaying(it->second.id)) return true;
      voices_.erase(it);
      return false;
    }
    if (auto s = silentOneShots_.find(id); s != silentOneShots_.end()) {
      if (mixer_ || !silent_->IsPlaying(s->second)) {
        silentOneShots_.erase(s);
        return false;
      }
      return true;
    }
    return false;
  }
  void PauseAll(bool paused) override {
    Poll();
    // Remembered here so that a pause requested before the device is up can be applied to it
    // later.
    paused_ = paused;
    Current().PauseAll(paused);
  }

 private:
  struct Probe {
    std::unique_ptr<MixerAudio> mixer;
    std::string warning;
  };
  struct Voice {
    AudioClipData clip;
    bool loop = false, music = false;
    float volume = 1;
    VoiceId id = 0;  // on the backend that plays it now
  };

  AudioBackend& Current() { return mixer_ ? static_cast<AudioBackend&>(*mixer_) : *silent_; }

  void Poll() {
    // get() below leaves the future invalid, so the switch and the callback happen once and later
    // polls return at this test.
    if (!probe_.valid() || probe_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    Probe p = probe_.get();
    if (p.mixer) {
      mixer_ = std::move(p.mixer);
      // Pausing comes before the loops restart, because Play pauses a new channel only if the
      // mixer is already paused.
      if (paused_) mixer_->PauseAll(true);
      for (auto& [id, v] : voices_) {
        silent_->Stop(v.id);
        // Only the inner id changes: a loop the caller knows as 5 may become voice 1 on the mixer,
        // and calls with 5 still reach it.
        v.id = mixer_->Play(v.clip, v.loop, v.volume, v.music);
      }
      for (auto& [id, silentId] : silentOneShots_) silent_->Stop(silentId);
      silentOneShots_.clear();
    }
    // p.mixer is empty after the move above, so mixer_ is what shows success.
    if (onResult_) onResult_(p.mixer || mixer_ ? std::string() : p.warning);
  }

  std::unique_ptr<AudioBackend> silent_;
  std::unique_ptr<MixerAudio> mixer_;
  std::future<Probe> probe_;
  std::function<void(const std::string&)> onResult_;
  std::map<VoiceId, Voice> voices_;
  std::map<VoiceId, VoiceId> silentOneShots_;
  VoiceId lastVoice_ = 0;
  bool paused_ = false;
};

}  // namespace

bool MixerLibraryUsable(const std::string& library, std::string* why) {
  MixerApi found;
  return FindMixerApi(library, &found, why);
}

std::unique_ptr<AudioBackend> MixerAudio::OpenInBackground(std::function<void(const std::string&)> onResult,
                                                           Probe probe) {
  return std::make_unique<LateMixerAudio>(std::move(onResult), std::move(probe));
}

void MixerAudio::ChunkDeleter::operator()(Mix_Chunk* c) const { api.FreeChunk(c); }

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string* warning, bool allowDummyDriver) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<MixerAudio> {
    if (warning) *warning = "no sound: " + why;
    return nullptr;
  };
  SilenceAlsaLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(std::string("audio does not start (") + SDL_GetError() + ")");
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!allowDummyDriver && driver && std::string(driver) == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("the audio driver is 'dummy' (no device)");
  }
  std::string why;
  if (!LoadMixerApi(&why)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(why);
  }
  // Float mixing: the voices enter at MasterBus::kHeadroom and lose no
  // precision there; SDL converts to whatever the device takes.
  if (api.OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
    why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("no audio device (" + why + ")");
  }
  std::unique_ptr<MixerAudio> audio(new MixerAudio());
  int rate = 44100, outChannels = 2;
  Uint16 format = AUDIO_F32SYS;
  api.QuerySpec(&rate, &format, &outChannels);
  audio->floatMix_ = format == AUDIO_F32SYS;
  audio->outChannels_ = std::max(1, outChannels);
  audio->bus_ = std::make_unique<MasterBus>(audio->outChannels_, rate);
  if (!audio->floatMix_) audio->block_.assign(static_cast<size_t>(4096 * audio->outChannels_), 0.0f);
  api.SetPostMix(&MixerAudio::PostMix, audio.get());
  audio->channels_ = api.AllocateChannels(kInitialChannels);
  api.ReserveChannels(1);  // channel 0 is the music's
  audio->channelVoice_.assign(static_cast<size_t>(audio->channels_), 0);
  current = audio.get();
  return audio;
}

MixerAudio* MixerAudio::Current() { return current; }

void MixerAudio::PostMix(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<MixerAudio*>(self);
  const size_t channels = static_cast<size_t>(audio->outChannels_);
  if (audio->floatMix_) {
    auto* samples = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / sizeof(float) / channels;
    audio->bus_->Process(samples, frames);
    if (audio->tap_) audio->tap_(samples, frames, audio->outChannels_);
    return;
  }
  // A device that would not mix in float: the voices are summed at full
  // level in 16 bits (so a pile-up may still saturate there), and the bus
  // still levels and limits what comes out.
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const size_t count = static_cast<size_t>(bytes) / sizeof(int16_t);
  std::vector<float>& block = audio->block_;  // sized at open; a larger buffer goes in pieces
  const size_t piece = block.size() / channels * channels;
  for (size_t at = 0; at < count; at += piece) {
    const size_t n = std::min(piece, count - at);
    for (size_t i = 0; i < n; ++i) block[i] = samples[at + i] / 32768.0f * MasterBus::kHeadroom;
    audio->bus_->Process(block.data(), n / channels);
    for (size_t i = 0; i < n; ++i) samples[at + i] = static_cast<int16_t>(std::lround(block[i] * 32767.0f));
    if (audio->tap_) audio->tap_(block.data(), n / channels, audio->outChannels_);
  }
}

void MixerAudio::SetOutputTap(Tap tap) {
  // Unhooking takes the device's lock, so the callback is not running while
  // the tap changes.
  api.SetPostMix(nullptr, nullptr);
  tap_ = std::move(tap);
  api.SetPostMix(&MixerAudio::PostMix, this);
}

MixerAudio::~MixerAudio() {
  MixerAudio* self = this;
  current.compare_exchange_strong(self, nullptr);
  api.SetPostMix(nullptr, nullptr);
  api.HaltChannel(-1);
  chunks_.clear();
  api.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // the window may already be gone
}

Mix_Chunk* MixerAudio::Chunk(const AudioClipData& clip) {
  auto it = chunks_.find(clip.file);
  if (it != chunks_.end()) return it->second.get();
  Mix_Chunk* c = api.LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1);
  if (!c) {
    Log(LogLevel::Warning, "clip '" + clip.path + "' (" + clip.file + ") does not load: " + Mix_GetError());
  } else if (floatMix_) {
    // The chunk is already in the device's format; scaling it once here is
    // the per-voice headroom the bus expects.
    auto* samples = reinterpret_cast<float*>(c->abuf);
    for (size_t i = 0; i < c->alen / sizeof(float); ++i) samples[i] *= MasterBus::kHeadroom;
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
    api.HaltChannel(kMusicChannel);
    channel = api.PlayChannelTimed(kMusicChannel, chunk, loop ? -1 : 0, -1);
  } else {
    channel = api.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 && channels_ < kMaxChannels) {
      // Every effect channel is busy: add more rather than cut one short.
      channels_ = api.AllocateChannels(std::min(channels_ * 2, kMaxChannels));
      channelVoice_.resize(static_cast<size_t>(channels_), 0);
      channel = api.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    }
  }
  if (channel < 0) {
    LogOnce(LogLevel::Warning, "mixer-full", std::string("a sound could not start: ") + Mix_GetError());
    return id;
  }
  api.Volume(channel, MixVolume(volume));
  if (paused_) api.Pause(channel);
  channelVoice_[static_cast<size_t>(channel)] = id;
  return id;
}

int MixerAudio::ChannelOf(VoiceId v) const {
  // Zero marks an unused slot, so without this test voice 0 would match an idle channel.
  if (v == 0) return -1;
  for (size_t c = 0; c < channelVoice_.size(); ++c) {
    if (channelVoice_[c] == v) return static_cast<int>(c);
  }
  return -1;
}

void MixerAudio::Stop(VoiceId v) {
  int c = ChannelOf(v);
  if (c < 0) return;
  api.HaltChannel(c);
  channelVoice_[static_cast<size_t>(c)] = 0;
}

void MixerAudio::SetVolume(VoiceId v, float volume) {
  int c = ChannelOf(v);
  if (c >= 0) api.Volume(c, MixVolume(volume));
}

bool MixerAudio::IsPlaying(VoiceId v) {
  int c = ChannelOf(v);
  return c >= 0 && api.Playing(c) != 0;
}

void MixerAudio::PauseAll(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    api.Pause(-1);
  } else {
    api.Resume(-1);
  }
}

}  // namespace trawl::backend
