// The SDL2_mixer backend, run on SDL's dummy audio driver (no speakers needed),
// the silent backend used when there is no device at all, and the backend
// that plays silently while the device is still being probed.
#include "backend/mixer_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/master_bus.h"
#include "platform/wav.h"

namespace trawl::backend {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit sine, `seconds` long.
void WriteSine(const fs::path& path, double seconds) {
  // At 44100 samples a second, 3.0 seconds makes 132300 samples.
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
  // A step of 0.05 radians per sample is a tone of about 351 Hz, and the peak of 8000 stays well
  // inside the 16-bit range.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
  ASSERT_TRUE(WriteWav(path, 44100, samples));
}

// The sound files are shared by a whole suite, while each test opens its own MixerAudio.
class MixerAudioTest : public ::testing::Test {
 protected:
  // This runs once for every suite built on the fixture, the derived one included, so the files
  // are written again after an earlier suite's teardown has removed them.
  static void SetUpTestSuite() {
    // SDL reads the driver name when audio is opened, so this must come before any Open call. The
    // last argument replaces a value already in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes running side by side from deleting each other's files.
    dir = fs::temp_directory_path() / ("trawl_mixer_audio_test." + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteSine(dir / "long.wav", 3.0);
    WriteSine(dir / "blip.wav", 0.02);
    // The file exists and starts like a WAV but holds no valid chunks, so it fails in decoding and
    // not in opening.
    std::ofstream(dir / "broken.wav") << "RIFF but not really";
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  void SetUp() override {
    std::string warning;
    // The second argument lets the dummy driver count as a device. Without it Open returns null
    // here, as TheDummyDriverCountsAsNoDevice checks.
    audio = MixerAudio::Open(&warning, true);
    if (!audio) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver: " << warning;
  }
  // The file is not looked up here, so a test can pass a name that does not exist.
  static AudioClipData Clip(const char* name) { return {std::string("Audio/") + name, (dir / name).string(), 0}; }

  static fs::path dir;
  std::unique_ptr<MixerAudio> audio;
};
fs::path MixerAudioTest::dir;

TEST_F(MixerAudioTest, OneShotsOverlapAndNeverCutEachOther) {
  const int before = audio->ChannelCount();
  std::vector<VoiceId> voices;
  // Eight more voices than there are channels forces the backend to add some. The clips last 3
  // seconds, so none should run out before the checks, and a voice that has stopped must have been
  // cut.
  for (int i = 0; i < before + 8; ++i) voices.push_back(audio->Play(Clip("long.wav"), false, 1, false));
  for (VoiceId v : voices) EXPECT_TRUE(audio->IsPlaying(v)) << "voice " << v;
  EXPECT_GT(audio->ChannelCount(), before) << "more channels were added instead of cutting a sound";
  audio->Stop(voices[3]);
  EXPECT_FALSE(audio->IsPlaying(voices[3]));
  EXPECT_TRUE(audio->IsPlaying(voices[4]));
}

// Two dozen loud voices at once sum to six times full scale; what reaches the
// device stays under the ceiling and is still loud.
TEST_F(MixerAudioTest, APileOfLoudVoicesReachesTheDeviceUnclipped) {
  std::mutex lock;
  std::vector<float> heard;
  audio->SetOutputTap([&](const float* samples, size_t frames, int channels) {
    std::lock_guard<std::mutex> hold(lock);
    heard.insert(heard.end(), samples, samples + frames * static_cast<size_t>(channels));
  });
  for (int i = 0; i < 24; ++i) audio->Play(Clip("long.wav"), false, 1, false);
  for (int i = 0; i < 100; ++i) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (heard.size() >= 2 * 44100 / 4) break;  // a quarter of a second
    }
    SDL_Delay(10);
  }
  audio->SetOutputTap(nullptr);
  ASSERT_GE(heard.size(), 2u * 44100 / 4) << "the device never played";
  float peak = 0;
  for (float s : heard) peak = std::max(peak, std::fabs(s));
  EXPECT_LE(peak, MasterBus::kCeiling);
  EXPECT_GT(peak, 0.3f) << "the pile is still heard";
}

TEST_F(MixerAudioTest, MusicLoopsOnItsOwnChannelAndMuteKeepsItRunning) {
  VoiceId music = audio->Play(Clip("blip.wav"), true, 0.8f, true);
  // The count is taken once, before the loop, because ChannelCount can grow while the effects are
  // started.
  const int effects = audio->ChannelCount() + 4;  // more than there are channels
  for (int i = 0; i < effects; ++i) audio->Play(Clip("long.wav"), false, 1, false);
  EXPECT_TRUE(audio->IsPlaying(music)) << "effects never take the music's channel";
  audio->SetVolume(music, 0);
  // In 100 ms a 20 ms clip plays five times over, so a clip that did not loop would have ended by
  // now.
  SDL_Delay(100);  // several loops of a 20 ms clip
  EXPECT_TRUE(audio->IsPlaying(music)) << "muted is volume 0, not stopped";
  VoiceId next = audio->Play(Clip("long.wav"), true, 1, true);
  EXPECT_FALSE(audio->IsPlaying(music)) << "new music replaces the old";
  EXPECT_TRUE(audio->IsPlaying(next));
  audio->Stop(next);
  EXPECT_FALSE(audio->IsPlaying(next));
}

TEST_F(MixerAudioTest, AOneShotEndsOnItsOwn) {
  VoiceId blip = audio->Play(Clip("blip.wav"), false, 1, false);
  // Polling for up to 5 seconds (500 times 10 ms) tolerates a slow machine and still leaves as
  // soon as the clip ends.
  for (int i = 0; i < 500 && audio->IsPlaying(blip); ++i) SDL_Delay(10);
  EXPECT_FALSE(audio->IsPlaying(blip));
}

// A failed Play still hands out an id of its own, so a caller may pass it to Stop or SetVolume
// without checking it first.
TEST_F(MixerAudioTest, BadOrMissingFilesPlayNothingAndDoNotThrowOff) {
  VoiceId broken = audio->Play(Clip("broken.wav"), false, 1, false);
  VoiceId missing = audio->Play(Clip("missing.wav"), true, 1, true);
  EXPECT_NE(broken, missing);
  EXPECT_FALSE(audio->IsPlaying(broken));
  EXPECT_FALSE(audio->IsPlaying(missing));
  audio->Stop(broken);
  audio->SetVolume(missing, 0.5f);
  audio->Stop(12345);  // never issued
  // A good clip must still play after all the calls on ids with no sound behind them.
  EXPECT_TRUE(audio->IsPlaying(audio->Play(Clip("long.wav"), false, 1, false)));
}

TEST_F(MixerAudioTest, PauseHoldsEveryVoiceIncludingNewOnes) {
  VoiceId v = audio->Play(Clip("long.wav"), false, 1, false);
  audio->PauseAll(true);
  EXPECT_TRUE(audio->Paused());
  // This voice starts while everything is paused. It must count as playing, or code that waits for
  // a sound to finish would think it was already over.
  VoiceId later = audio->Play(Clip("long.wav"), false, 1, false);
  EXPECT_TRUE(audio->IsPlaying(v)) << "paused is not stopped";
  EXPECT_TRUE(audio->IsPlaying(later));
  audio->PauseAll(false);
  EXPECT_FALSE(audio->Paused());
  EXPECT_TRUE(audio->IsPlaying(v));
}

TEST(MixerAudioDevice, TheDummyDriverCountsAsNoDevice) {
  // This suite does not use the fixture, so it has to choose the driver itself.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string warning;
  // The dummy driver opens successfully but discards the sound, so by default it is refused and
  // the warning names it.
  EXPECT_EQ(MixerAudio::Open(&warning), nullptr);
  EXPECT_NE(warning.find("dummy"), std::string::npos) << warning;
}

// The mixer is loaded when a device is first opened: a library that is
// missing, or is not SDL_mixer, is told by name instead of failing later.
TEST(MixerLibrary, AMissingOrForeignLibraryIsToldByName) {
  struct Case {
    std::string library;
    bool usable;
    std::string told;
  };
  const Case cases[] = {
      {kMixerLibrary, true, ""},
      {"libtrawl-no-such-mixer.so.0", false, "libtrawl-no-such-mixer.so.0 cannot be loaded"},
      {"libSDL2-2.0.so.0", false, "libSDL2-2.0.so.0 has no Mix_OpenAudio"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(MixerLibraryUsable(c.library, &why), c.usable) << c.library << ": " << why;
    if (!c.usable) {
      EXPECT_NE(why.find(c.told), std::string::npos) << c.library << ": " << why;
    }
  }
}

TEST(SilentAudio, LoopsPlayUntilStoppedOneShotsEndAtOnce) {
  auto silent = MakeSilentAudioBackend();
  // The path does not exist, which the silent backend must not mind.
  AudioClipData clip{"Audio/SFX/Coin", "/nowhere/Coin.wav", 0.3f};
  VoiceId shot = silent->Play(clip, false, 1, false);
  VoiceId loop = silent->Play(clip, true, 1, true);
  EXPECT_NE(shot, loop);
  EXPECT_FALSE(silent->IsPlaying(shot));
  EXPECT_TRUE(silent->IsPlaying(loop));
  silent->SetVolume(loop, 0);
  silent->PauseAll(true);
  EXPECT_TRUE(silent->IsPlaying(loop));
  silent->Stop(loop);
  EXPECT_FALSE(silent->IsPlaying(loop));
}

// The device probe held back until the test lets it go, so that sounds can be
// started while the game is still playing silently.
class MixerAudioInBackground : public MixerAudioTest {
 protected:
  void SetUp() override {}  // the backend under test opens the device itself
  void TearDown() override {
    if (!released) release.set_value();  // a failed assertion must not leave the probe hanging
    late.reset();
  }

  // `device`: whether the probe may use the dummy driver (so it finds a device).
  void OpenLate(bool device) {
    // A plain future can only be moved. The shared one is copied into the probe's lambda, so the
    // probe waits on its own handle and not on a member of the fixture.
    std::shared_future<void> gate = release.get_future().share();
    late = MixerAudio::OpenInBackground([this](const std::string& why) { results.push_back(why); },
                                        [gate, device](std::string* warning) {
                                          gate.wait();
                                          return MixerAudio::Open(warning, device);
                                        });
  }
  // Lets the probe finish and makes calls until the backend has taken its result.
  void FinishProbe(VoiceId any) {
    release.set_value();
    // A promise can be fulfilled only once and a second set_value throws, so this flag tells
    // TearDown to leave it alone.
    released = true;
    for (int i = 0; i < 500 && results.empty(); ++i) {
      // The answer does not matter here. The call gives the backend a chance to pick up the
      // probe's result, and the loop gives up after about 5 seconds.
      late->IsPlaying(any);
      SDL_Delay(10);
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(results.size(), 1u) << "the probe never reported";
  }
  // Mix_Playing(-1) counts the busy channels, paused ones included. It asks SDL_mixer directly, so
  // it also catches sounds that the backend's own ids would not show.
  static int PlayingChannels() { return Mix_Playing(-1); }

  std::promise<void> release;
  bool released = false;
  std::unique_ptr<AudioBackend> late;
  // Each report adds one entry, so the size tells how often the callback ran.
  std::vector<std::string> results;
};

TEST_F(MixerAudioInBackground, MusicAndLoopsCarryOverOntoTheDeviceOneShotsFromTheGapDoNot) {
  OpenLate(true);
  // Four voices cover the cases: music, a loop whose volume changes, a one-shot and a loop stopped
  // before the device is ready. Only the first two may reach the device.
  const VoiceId music = late->Play(Clip("long.wav"), true, 0.8f, true);
  const VoiceId engine = late->Play(Clip("long.wav"), true, 1, false);
  late->SetVolume(engine, 0.25f);
  const VoiceId coin = late->Play(Clip("long.wav"), false, 1, false);
  const VoiceId stopped = late->Play(Clip("blip.wav"), true, 1, false);
  late->Stop(stopped);
  EXPECT_TRUE(late->IsPlaying(music));
  EXPECT_TRUE(late->IsPlaying(engine));
  EXPECT_FALSE(late->IsPlaying(stopped));
  EXPECT_EQ(MixerAudio::Current(), nullptr) << "no device before the probe ends";
  EXPECT_TRUE(results.empty());

  ASSERT_NO_FATAL_FAILURE(FinishProbe(music));
  EXPECT_EQ(results[0], "") << "the device is up";
  ASSERT_NE(MixerAudio::Current(), nullptr);
  EXPECT_TRUE(late->IsPlaying(music));
  EXPECT_TRUE(late->IsPlaying(engine));
  EXPECT_FALSE(late->IsPlaying(coin)) << "a one-shot from before the device is not replayed late";
  EXPECT_FALSE(late->IsPlaying(stopped));
  EXPECT_EQ(PlayingChannels(), 2) << "only the music and the one loop reach the device";
  // SDL_mixer volumes run from 0 to 128, so 0.8 becomes 102.4 and is cut to 102. Passing -1 reads
  // the volume without changing it.
  EXPECT_EQ(Mix_Volume(0, -1), 102) << "the music keeps its volume (0.8) on its own channel";
  int loopVolume = -1;
  // Channel 0 holds the music, so the search for the loop starts at 1. Mix_AllocateChannels(-1)
  // returns the channel count and leaves it as it is.
  for (int c = 1; c < Mix_AllocateChannels(-1); ++c) {
    if (Mix_Playing(c)) loopVolume = Mix_Volume(c, -1);
  }
  // 0.25 of 128 is 32. A value of 128 would mean that the volume given to Play was used and the
  // later SetVolume was lost.
  EXPECT_EQ(loopVolume, 32) << "the loop keeps the volume set while it was silent (0.25)";

  // From now on the device plays everything, and the ids stay the game's.
  const VoiceId later = late->Play(Clip("long.wav"), false, 1, false);
  EXPECT_TRUE(late->IsPlaying(later));
  late->Stop(engine);
  EXPECT_FALSE(late->IsPlaying(engine));
  EXPECT_TRUE(late->IsPlaying(music));
  // One voice was added and one stopped, so the count is 2 again. This shows that Stop reached the
  // device through an id given out before the device existed.
  EXPECT_EQ(PlayingChannels(), 2);
  // One more call gives a second report the chance to appear.
  late->IsPlaying(music);
  EXPECT_EQ(results.size(), 1u) << "the result is reported once";
}

TEST_F(MixerAudioInBackground, APauseDuringTheProbeHoldsWhatCarriesOver) {
  OpenLate(true);
  const VoiceId music = late->Play(Clip("long.wav"), true, 1, true);
  late->PauseAll(true);  // minimised while the device was being looked for
  ASSERT_NO_FATAL_FAILURE(FinishProbe(music));
  ASSERT_NE(MixerAudio::Current(), nullptr);
  EXPECT_TRUE(MixerAudio::Current()->Paused());
  EXPECT_TRUE(late->IsPlaying(music)) << "paused is not stopped";
  EXPECT_EQ(Mix_Paused(0), 1) << "the music arrived paused";
  late->PauseAll(false);
  // Resuming through the same backend object must reach the channel on the device, not just the
  // silent bookkeeping.
  EXPECT_EQ(Mix_Paused(0), 0);
  EXPECT_TRUE(late->IsPlaying(music));
}

TEST_F(MixerAudioInBackground, WithoutADeviceTheReasonComesOnceAndTheGameStaysSilent) {
  OpenLate(false);  // the dummy driver counts as no device
  const VoiceId music = late->Play(Clip("long.wav"), true, 1, true);
  ASSERT_NO_FATAL_FAILURE(FinishProbe(music));
  EXPECT_NE(results[0].find("dummy"), std::string::npos) << results[0];
  EXPECT_EQ(MixerAudio::Current(), nullptr);
  EXPECT_TRUE(late->IsPlaying(music)) << "loops go on playing silently";
  // After the failed probe the backend follows the silent rules: one-shots are over at once and
  // loops last until stopped.
  const VoiceId shot = late->Play(Clip("long.wav"), false, 1, false);
  EXPECT_FALSE(late->IsPlaying(shot));
  late->Stop(music);
  EXPECT_FALSE(late->IsPlaying(music));
  EXPECT_EQ(results.size(), 1u);
}

// alsa-lib writes each failed step of opening a device to stderr; the game's
// single line about it is printed elsewhere. An unknown device name fails on
// any machine, with or without a sound card.
TEST(MixerAudioDevice, AFailedAlsaDeviceLeavesStderrQuiet) {
  const char* oldDev = SDL_getenv("AUDIODEV");
  // The text is copied because setting the variable can invalidate the pointer from SDL_getenv.
  // After this, oldDev is only tested for null.
  const std::string keptDev = oldDev ? oldDev : "";
  SDL_setenv("SDL_AUDIODRIVER", "alsa", 1);
  SDL_setenv("AUDIODEV", "trawl_no_such_device", 1);
  std::string warning;
  ::testing::internal::CaptureStderr();
  std::unique_ptr<MixerAudio> audio = MixerAudio::Open(&warning);
  // The capture spans only the Open call and works on the stderr descriptor, so it also catches
  // what a C library prints.
  const std::string noise = ::testing::internal::GetCapturedStderr();
  // The environment is put back before the first check, because the skip below leaves the test
  // early and later tests need the dummy driver.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (oldDev) SDL_setenv("AUDIODEV", keptDev.c_str(), 1);
  else unsetenv("AUDIODEV");
  EXPECT_EQ(audio, nullptr);
  // This message means that the driver itself could not start, so no ALSA device was tried and the
  // quiet stderr would prove nothing.
  if (warning.find("audio does not start") != std::string::npos) {
    GTEST_SKIP() << "SDL has no ALSA driver here: " << warning;
  }
  EXPECT_NE(warning.find("no audio device"), std::string::npos) << "ALSA was tried and failed: " << warning;
  EXPECT_EQ(noise, "");
}

}  // namespace
}  // namespace trawl::backend
