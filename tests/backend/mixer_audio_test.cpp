// The SDL2_mixer backend, run on SDL's dummy audio driver (no speakers needed),
// and the silent backend used when there is no device at all.
#include "backend/mixer_audio.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "platform/wav.h"

namespace trawl::backend {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit sine, `seconds` long.
void WriteSine(const fs::path& path, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
  ASSERT_TRUE(WriteWav(path, 44100, samples));
}

class MixerAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir = fs::temp_directory_path() / ("trawl_mixer_audio_test." + std::to_string(getpid()));
    fs::create_directories(dir);
    WriteSine(dir / "long.wav", 3.0);
    WriteSine(dir / "blip.wav", 0.02);
    std::ofstream(dir / "broken.wav") << "RIFF but not really";
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }
  void SetUp() override {
    std::string warning;
    audio = MixerAudio::Open(&warning, true);
    if (!audio) GTEST_SKIP() << "SDL_mixer cannot open even the dummy driver: " << warning;
  }
  static AudioClipData Clip(const char* name) { return {std::string("Audio/") + name, (dir / name).string(), 0}; }

  static fs::path dir;
  std::unique_ptr<MixerAudio> audio;
};
fs::path MixerAudioTest::dir;

TEST_F(MixerAudioTest, OneShotsOverlapAndNeverCutEachOther) {
  const int before = audio->ChannelCount();
  std::vector<VoiceId> voices;
  for (int i = 0; i < before + 8; ++i) voices.push_back(audio->Play(Clip("long.wav"), false, 1, false));
  for (VoiceId v : voices) EXPECT_TRUE(audio->IsPlaying(v)) << "voice " << v;
  EXPECT_GT(audio->ChannelCount(), before) << "more channels were added instead of cutting a sound";
  audio->Stop(voices[3]);
  EXPECT_FALSE(audio->IsPlaying(voices[3]));
  EXPECT_TRUE(audio->IsPlaying(voices[4]));
}

TEST_F(MixerAudioTest, MusicLoopsOnItsOwnChannelAndMuteKeepsItRunning) {
  VoiceId music = audio->Play(Clip("blip.wav"), true, 0.8f, true);
  const int effects = audio->ChannelCount() + 4;  // more than there are channels
  for (int i = 0; i < effects; ++i) audio->Play(Clip("long.wav"), false, 1, false);
  EXPECT_TRUE(audio->IsPlaying(music)) << "effects never take the music's channel";
  audio->SetVolume(music, 0);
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
  for (int i = 0; i < 500 && audio->IsPlaying(blip); ++i) SDL_Delay(10);
  EXPECT_FALSE(audio->IsPlaying(blip));
}

TEST_F(MixerAudioTest, BadOrMissingFilesPlayNothingAndDoNotThrowOff) {
  VoiceId broken = audio->Play(Clip("broken.wav"), false, 1, false);
  VoiceId missing = audio->Play(Clip("missing.wav"), true, 1, true);
  EXPECT_NE(broken, missing);
  EXPECT_FALSE(audio->IsPlaying(broken));
  EXPECT_FALSE(audio->IsPlaying(missing));
  audio->Stop(broken);
  audio->SetVolume(missing, 0.5f);
  audio->Stop(12345);  // never issued
  EXPECT_TRUE(audio->IsPlaying(audio->Play(Clip("long.wav"), false, 1, false)));
}

TEST_F(MixerAudioTest, PauseHoldsEveryVoiceIncludingNewOnes) {
  VoiceId v = audio->Play(Clip("long.wav"), false, 1, false);
  audio->PauseAll(true);
  EXPECT_TRUE(audio->Paused());
  VoiceId later = audio->Play(Clip("long.wav"), false, 1, false);
  EXPECT_TRUE(audio->IsPlaying(v)) << "paused is not stopped";
  EXPECT_TRUE(audio->IsPlaying(later));
  audio->PauseAll(false);
  EXPECT_FALSE(audio->Paused());
  EXPECT_TRUE(audio->IsPlaying(v));
}

TEST(MixerAudioDevice, TheDummyDriverCountsAsNoDevice) {
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string warning;
  EXPECT_EQ(MixerAudio::Open(&warning), nullptr);
  EXPECT_NE(warning.find("dummy"), std::string::npos) << warning;
}

TEST(SilentAudio, LoopsPlayUntilStoppedOneShotsEndAtOnce) {
  auto silent = MakeSilentAudioBackend();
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

}  // namespace
}  // namespace trawl::backend
