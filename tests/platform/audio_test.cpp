/*
 * Tests how audio sources start, mute, stop and time their sounds, and what they do with clips
 * given by path. A source's calls go through the engine's AudioSystem, which leaves two traces:
 * the list of played clips and the calls that reach the backend. The fixture installs a recording
 * backend that writes into a vector the tests filter by operation name and clear between phases.
 * The timing test swaps in the silent backend instead and asks the sources whether they are still
 * playing as frames go by.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/fields.h"
#include "platform/resources.h"
#include "platform/wav.h"
#include "support/engine_fixture.h"
#include "support/recording_audio_backend.h"

namespace trawl {
namespace {

using test::RecordingBackend;

// Builds the clip in memory with no file behind it, so path and length are all a test can rely on.
// The path is what the played records show.
std::shared_ptr<AudioClip> MakeClip(const std::string& path, float length) {
  auto c = std::make_shared<AudioClip>();
  c->path = path;
  c->length = length;
  return c;
}

// A minimal 8-bit mono PCM file of the given length.
void WriteSilence(const std::filesystem::path& file, float seconds) {
  std::filesystem::create_directories(file.parent_path());
  WavFormat format;
  format.rate = 8000;
  format.bits = 8;
  // One byte per sample, so the byte count is seconds times rate: 0.25 s at 8000 gives 2000 bytes.
  // Samples of 8-bit WAV are unsigned with their midpoint at 128, so zeros here would not be
  // silence.
  const std::vector<unsigned char> silence(static_cast<size_t>(seconds * format.rate), 128);
  // A failed ASSERT leaves only this helper; the calling test runs on, already marked as failed.
  ASSERT_TRUE(WriteWav(file, format, silence.data(), silence.size()));
}

class AudioTest : public test::EngineTest {
 protected:
  void SetUp() override {
    contentDir = test::MakeTempDir("trawl-audio-content");
    options.contentDir = contentDir;
    EngineTest::SetUp();
    // Must follow the base SetUp, since it needs the engine. The backend keeps the address of
    // `calls`, so tests empty that vector in place.
    engine->Service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(&calls));
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::filesystem::remove_all(contentDir, ec);
  }

  AudioSource* Source(const std::string& name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<AudioSource>();
  }
  const std::vector<PlayedClip>& played() { return engine->Service<AudioSystem>().played(); }
  // Returns copies in call order, so a result taken earlier stays usable after `calls` is cleared.
  std::vector<RecordingBackend::Call> CallsNamed(const std::string& op) const {
    std::vector<RecordingBackend::Call> out;
    for (auto& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // Replaces the recording backend, so `calls` gets no further entries and CallsNamed tells
  // nothing about what follows.
  void UseSilentBackend() { engine->Service<AudioSystem>().SetBackend(MakeSilentAudioBackend()); }

  std::filesystem::path contentDir;
  std::vector<RecordingBackend::Call> calls;
};

TEST_F(AudioTest, EveryStartIsRecordedInOrderWithItsSourceAndMuteState) {
  GameObject* manager = GameObject::Create("Managers");
  AudioSource* bgm = Source("BGM", manager->transform());
  AudioSource* sfx = Source("SFX", manager->transform());
  auto music = MakeClip("Audio/SFX/WaterStream_Loop", 8);
  auto coin = MakeClip("Audio/SFX/Coin", 0.3f);

  bgm->loop = true;
  bgm->SetClip(music);
  bgm->Play();
  sfx->PlayOneShot(coin);
  sfx->SetMute(true);
  sfx->PlayOneShot(coin);
  sfx->SetClip(coin);
  sfx->Play();

  struct Want {
    std::string clip, source;
    bool muted, oneShot, loop;
  };
  // The source is the object's path through its parents. The two coin one-shots differ only in
  // mute, because SetMute(true) falls between them; the last row comes from Play and so is no
  // one-shot.
  const std::vector<Want> want = {
      {"Audio/SFX/WaterStream_Loop", "Managers/BGM", false, false, true},
      {"Audio/SFX/Coin", "Managers/SFX", false, true, false},
      {"Audio/SFX/Coin", "Managers/SFX", true, true, false},
      {"Audio/SFX/Coin", "Managers/SFX", true, false, false},
  };
  ASSERT_EQ(played().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(played()[i].clip, want[i].clip);
    EXPECT_EQ(played()[i].source, want[i].source);
    EXPECT_EQ(played()[i].muted, want[i].muted);
    EXPECT_EQ(played()[i].oneShot, want[i].oneShot);
    EXPECT_EQ(played()[i].loop, want[i].loop);
  }
  // The driver prints the record through the field tables.
  OrderedJson printed = OpsOf<std::vector<PlayedClip>>()->print(&played());
  EXPECT_EQ(printed[2]["source"], "Managers/SFX");
  EXPECT_EQ(printed[2]["muted"], true);

  auto plays = CallsNamed("Play");
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_TRUE(plays[0].music && plays[0].loop);  // only the looping main voice takes the music channel
  EXPECT_FALSE(plays[1].music);
  EXPECT_FLOAT_EQ(plays[2].volume, 0);  // started muted
}

// A run nothing reads the records of (a window, the bot's long soaks) keeps
// none, and still makes every sound and rumble.
TEST_F(AudioTest, ARunWithoutRecordsStillPlaysAndVibrates) {
  auto& audio = engine->Service<AudioSystem>();
  auto& device = engine->Service<Device>();
  audio.recordPlayed = false;
  device.recordVibrations = false;
  int rumbles = 0;
  device.vibrateBackend = [&rumbles](int) { ++rumbles; };
  AudioSource* sfx = Source("SFX", GameObject::Create("Managers")->transform());
  auto coin = MakeClip("Audio/SFX/Coin", 0.3f);
  for (int i = 0; i < 3; ++i) {
    sfx->PlayOneShot(coin);
    device.Vibrate(40);
  }
  // The records stay empty while the backend and the rumble callback each still count three, one
  // per round of the loop.
  EXPECT_TRUE(played().empty());
  EXPECT_TRUE(device.vibrations().empty());
  EXPECT_EQ(CallsNamed("Play").size(), 3u);
  EXPECT_EQ(rumbles, 3);
}

TEST_F(AudioTest, MuteSilencesRunningVoicesWithoutStoppingThem) {
  struct Case {
    const char* name;
    bool viaSetter;  // SetMute, or a plain write to the field picked up within the frame
  };
  for (const Case& c : std::vector<Case>{{"SetMute", true}, {"field write", false}}) {
    SCOPED_TRACE(c.name);
    // The indices and counts below are relative to this round, so calls left from the previous
    // case, including the stops from its destroyed source, have to go first.
    calls.clear();
    AudioSource* src = Source(c.name);
    src->volume = 0.8f;
    src->loop = true;
    src->SetClip(MakeClip("Audio/Music", 30));
    src->Play();
    src->PlayOneShot(MakeClip("Audio/Splash", 5), 0.5f);
    VoiceId music = CallsNamed("Play")[0].voice, splash = CallsNamed("Play")[1].voice;

    auto setMute = [&](bool m) {
      if (c.viaSetter) src->SetMute(m);
      else {
        src->mute = m;
        // A plain field write makes no call by itself; a frame has to run before the voices follow
        // it.
        Frames(1);
      }
    };
    setMute(true);
    EXPECT_TRUE(CallsNamed("Stop").empty());
    auto quiet = CallsNamed("SetVolume");
    // Exactly one volume call for each of the two voices, in the order they were started.
    ASSERT_EQ(quiet.size(), 2u);
    EXPECT_EQ(quiet[0].voice, music);
    EXPECT_FLOAT_EQ(quiet[0].volume, 0);
    EXPECT_EQ(quiet[1].voice, splash);
    EXPECT_FLOAT_EQ(quiet[1].volume, 0);
    EXPECT_TRUE(src->isPlaying());

    calls.clear();
    setMute(false);
    auto loud = CallsNamed("SetVolume");
    ASSERT_EQ(loud.size(), 2u);
    // The main voice returns to the source volume of 0.8, the one-shot to 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(loud[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(loud[1].volume, 0.4f);  // the one-shot keeps its own scale
    EXPECT_TRUE(CallsNamed("Play").empty());  // unmuting resumes, it does not restart
    // Destruction is carried out at the end of a frame, hence the Frames(1) before the next case
    // makes its own source.
    Destroy(src->gameObject());
    Frames(1);
  }
}

TEST_F(AudioTest, OneShotsOverlapWhilePlayRestartsOnlyTheMainVoice) {
  AudioSource* src = Source("SFX");
  auto coin = MakeClip("Audio/SFX/Coin", 2);
  src->PlayOneShot(coin);
  src->PlayOneShot(coin);
  src->PlayOneShot(coin, 0.25f);
  src->SetClip(MakeClip("Audio/SFX/Win", 2));
  src->Play();
  src->Play();

  auto plays = CallsNamed("Play");
  // Three one-shots and two calls to Play; the restart counts as a new start with its own voice.
  ASSERT_EQ(plays.size(), 5u);
  auto stops = CallsNamed("Stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].voice, plays[3].voice);  // the first Win, cut by the second
  EXPECT_FLOAT_EQ(plays[2].volume, 0.25f);

  // Stop ends everything the source is playing.
  calls.clear();
  src->Stop();
  // Three one-shots and the second Win. The first Win was already stopped by the restart and is
  // not stopped again.
  EXPECT_EQ(CallsNamed("Stop").size(), 4u);
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioTest, HeadlessIsPlayingFollowsClipLengthOnTheRealClock) {
  UseSilentBackend();
  AudioSource* sfx = Source("SFX");
  AudioSource* bgm = Source("BGM");
  sfx->PlayOneShot(MakeClip("Audio/SFX/Coin", 0.5f));
  bgm->loop = true;
  bgm->SetClip(MakeClip("Audio/Music", 2));
  bgm->Play();

  engine->timeScale = 0;  // sound runs on, paused game or not
  Seconds(0.25);
  EXPECT_TRUE(sfx->isPlaying());
  // 0.25 + 0.35 = 0.6 s in all, past the coin's 0.5 s.
  Seconds(0.35);
  EXPECT_FALSE(sfx->isPlaying());
  // Five times the length of the 2 s music, which still plays because it loops.
  Seconds(10);
  EXPECT_TRUE(bgm->isPlaying());
  bgm->Stop();
  EXPECT_FALSE(bgm->isPlaying());
  // The coin that ran out has given up its voice too, though nobody called Stop on it.
  EXPECT_EQ(engine->Service<AudioSystem>().voiceCount(), 0u);

  // A non-looping main voice ends as well.
  bgm->loop = false;
  bgm->Play();
  EXPECT_TRUE(bgm->isPlaying());
  Seconds(2.1);
  EXPECT_FALSE(bgm->isPlaying());
}

TEST_F(AudioTest, DisablingStopsVoicesAndEnablingPlaysOnAwakeAgain) {
  GameObject* go = GameObject::Create("Ambience");
  // Deactivated before the component is added, so clip, loop and playOnAwake are all set by the
  // time the source is first enabled.
  go->SetActive(false);
  auto* src = go->AddComponent<AudioSource>();
  src->SetClip(MakeClip("Audio/Waves", 4));
  src->loop = true;
  src->playOnAwake = true;
  EXPECT_TRUE(played().empty());

  go->SetActive(true);
  ASSERT_EQ(played().size(), 1u);
  go->SetActive(false);
  ASSERT_EQ(CallsNamed("Stop").size(), 1u);
  src->Play();  // ignored on an inactive object
  src->PlayOneShot(MakeClip("Audio/Click", 1));
  // The refused Play and PlayOneShot leave no record, so the count stays at the one start from
  // activation.
  EXPECT_EQ(played().size(), 1u);
  EXPECT_TRUE(Logged("disabled or inactive", LogLevel::Warning));

  go->SetActive(true);
  EXPECT_EQ(played().size(), 2u);
  // Switching off the component alone has the same effect as deactivating its object: the voice
  // stops, and playOnAwake starts a new one on return.
  src->SetEnabled(false);
  EXPECT_EQ(CallsNamed("Stop").size(), 2u);
  src->SetEnabled(true);
  EXPECT_EQ(played().size(), 3u);

  Destroy(go);
  Frames(1);
  EXPECT_EQ(CallsNamed("Stop").size(), 3u);
  EXPECT_EQ(engine->Service<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioTest, ClipPathsLoadFromContentAndMissingOnesWarnOnce) {
  // The file carries the .wav extension, while the clip paths below leave it out.
  WriteSilence(contentDir / "Audio/SFX/Coin.wav", 0.25f);
  AudioSource* src = Source("SFX");
  src->clip = "Audio/SFX/Coin";
  src->Play();
  src->PlayOneShot("Audio/SFX/Coin");
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].clip, "Audio/SFX/Coin");
  ASSERT_NE(src->clipData(), nullptr);
  EXPECT_NEAR(src->clipData()->length, 0.25f, 1e-3f);

  Log::Clear();
  src->clip = "Audio/SFX/Nope";
  src->Play();
  src->Play();
  src->PlayOneShot("Audio/SFX/Nope");
  // None of the three failed attempts is recorded; the two are the earlier Coin starts.
  EXPECT_EQ(played().size(), 2u);
  int warnings = 0;
  for (auto& e : Log::entries())
    if (e.text.find("\"Audio/SFX/Nope\"") != std::string::npos) ++warnings;
  // Two Plays and a one-shot asked for the missing clip, yet its quoted path appears in one log
  // entry.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Logged("SFX:AudioSource", LogLevel::Warning));
}

}  // namespace
}  // namespace trawl
