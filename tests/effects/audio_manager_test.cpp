// The game's sound player on the real clips: the clip table, one-shots that
// overlap, the music loop, and muting that keeps the music's place.
#include "effects/audio_manager.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "platform/audio/audio_system.h"
#include "support/engine_fixture.h"
#include "support/recording_audio_backend.h"

namespace trawl {
namespace {

using test::RecordingBackend;

// Runs AudioManager against a recording backend, so tests can check which voices were started,
// stopped or changed in volume without listening. Two records are compared: calls holds what
// reached the backend, played() what the audio system was asked to play. Tests that need sound run
// Preload first, since the sources and clips do not exist until its sequence has finished. Effects
// are expected to overlap as separate voices, while the music keeps one looping voice until it is
// started again.
class AudioManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    // The recorder writes into calls, and it is in place before the manager exists so that no
    // playback is missed.
    engine->Service<AudioSystem>().SetBackend(std::make_unique<RecordingBackend>(&calls));
    audio = GameObject::Create("Managers")->AddComponent<AudioManager>();
  }
  void Preload() {
    // Loading spans frames, so the sequence is pumped for at most 120 of them. A fatal failure
    // leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    SequenceHandle h = StartSequence(audio, audio->Preload());
    for (int i = 0; i < 120 && h.running(); ++i) Frames(1);
    ASSERT_FALSE(h.running()) << "the clips never finished loading";
  }
  // Filters the record by operation and keeps its order. Voice 0 matches any voice, so
  // Calls("Stop") lists the stops of all of them.
  std::vector<RecordingBackend::Call> Calls(const std::string& op, VoiceId voice = 0) const {
    std::vector<RecordingBackend::Call> out;
    for (auto& c : calls)
      if (c.op == op && (voice == 0 || c.voice == voice)) out.push_back(c);
    return out;
  }
  const std::vector<PlayedClip>& played() { return engine->Service<AudioSystem>().played(); }

  std::vector<RecordingBackend::Call> calls;
  AudioManager* audio = nullptr;
};

TEST(AudioManagerClips, EveryEffectHasItsClipNameAndOtherIndexesHaveNone) {
  const std::vector<std::pair<SFX, std::string>> table = {
      {SFX::ACCEPT, "Accept"},        {SFX::BUY, "BuyButton"},
      {SFX::COIN, "Coin"},            {SFX::DECLINE, "Decline"},
      {SFX::WIN, "Win"},              {SFX::LOSE, "Lose"},
      {SFX::RANDOM, "Random"},        {SFX::GETSKIN, "GetSkin"},
      {SFX::FINISH, "Finish_Cheer"},  {SFX::FINISH_HOLE, "Finish_Hole_01"},
      {SFX::WATER_SPLASH, "WaterSplash"}, {SFX::COLLECT_FISH, "Collect_Fish"},
      {SFX::BITE, "Bite"},            {SFX::DESTROY, "Destroy"},
  };
  ASSERT_EQ(table.size(), static_cast<size_t>(Const::TOTAL_SFX));
  for (size_t i = 0; i < table.size(); ++i) {
    // Rows must stand in enum order, because the loop uses the row number as the effect index:
    // COIN is the third row and so must equal 2.
    EXPECT_EQ(static_cast<int>(table[i].first), static_cast<int>(i));
    EXPECT_EQ(AudioManager::SBSFX(static_cast<int>(i)), table[i].second) << i;
  }
  // Covers both edges, -1 and TOTAL_SFX, and the int extremes; each gives an empty name instead of
  // reading past the table.
  for (int outside : {-1, Const::TOTAL_SFX, Const::TOTAL_SFX + 1, 100, INT_MIN, INT_MAX})
    EXPECT_EQ(AudioManager::SBSFX(outside), "") << outside;
}

TEST_F(AudioManagerTest, PreloadMakesTwoSilentSourcesAndLoadsAllFifteenClips) {
  ASSERT_NO_FATAL_FAILURE(Preload());
  ASSERT_TRUE(audio->audioSourceSFX);
  ASSERT_TRUE(audio->audioSourceBGM);
  EXPECT_NE(audio->audioSourceSFX.get(), audio->audioSourceBGM.get());
  // Both sources sit on the same object, so component order is what tells them apart for code that
  // takes the first one.
  EXPECT_EQ(audio->gameObject()->GetComponents<AudioSource>().front(), audio->audioSourceSFX.get())
      << "the effects source comes first";
  ASSERT_EQ(audio->SFXClip.size(), 14u);
  for (int i = 0; i < 14; ++i) {
    ASSERT_TRUE(audio->SFXClip[static_cast<size_t>(i)]) << AudioManager::SBSFX(i);
    EXPECT_EQ(audio->SFXClip[static_cast<size_t>(i)]->path, "Audio/SFX/" + AudioManager::SBSFX(i));
    EXPECT_GT(audio->SFXClip[static_cast<size_t>(i)]->length, 0.0f) << AudioManager::SBSFX(i);
  }
  ASSERT_EQ(audio->BGMClip.size(), 1u);
  ASSERT_TRUE(audio->BGMClip[0]);
  EXPECT_EQ(audio->BGMClip[0]->path, "Audio/SFX/WaterStream_Loop") << "the music lives with the effects";
  EXPECT_TRUE(played().empty()) << "nothing plays on its own";
}

TEST_F(AudioManagerTest, EffectsInOneFrameOverlapAndNeverCutEachOther) {
  ASSERT_NO_FATAL_FAILURE(Preload());
  // A caught fish: the collect sound and the splash together, then another fish at once.
  audio->PlaySFX(SFX::COLLECT_FISH);
  audio->PlaySFX(SFX::WATER_SPLASH);
  audio->PlaySFX(SFX::COLLECT_FISH);
  auto plays = Calls("Play");
  // Collect_Fish appears twice: a repeat of the same clip gets its own voice instead of restarting
  // the first.
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].clip, "Audio/SFX/Collect_Fish");
  EXPECT_EQ(plays[1].clip, "Audio/SFX/WaterSplash");
  EXPECT_EQ(plays[2].clip, "Audio/SFX/Collect_Fish");
  for (auto& p : plays) EXPECT_FALSE(p.music) << "effects take effect channels";
  EXPECT_TRUE(Calls("Stop").empty());
  Frames(1);
  EXPECT_EQ(engine->Service<AudioSystem>().voiceCount(), 3u) << "all three still sound";
  for (const PlayedClip& p : played()) {
    EXPECT_TRUE(p.oneShot);
    EXPECT_EQ(p.source, "Managers");
  }
}

TEST_F(AudioManagerTest, MusicLoopsAndRestartsFromTheTopWhenStartedAgain) {
  audio->PlayBGM(BGM::WATER);  // before the clips exist: nothing, and no harm
  EXPECT_TRUE(played().empty());
  ASSERT_NO_FATAL_FAILURE(Preload());
  audio->PlayBGM(BGM::WATER);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, "Audio/SFX/WaterStream_Loop");
  EXPECT_TRUE(played()[0].loop);
  EXPECT_FALSE(played()[0].oneShot);
  ASSERT_EQ(Calls("Play").size(), 1u);
  EXPECT_TRUE(Calls("Play")[0].music);
  const VoiceId first = Calls("Play")[0].voice;
  // A voice that did not loop would have ended by now, so isPlaying proves the loop and not just
  // the start.
  Seconds(20);  // well past the clip's length
  EXPECT_TRUE(audio->audioSourceBGM->isPlaying());
  audio->PlayBGM(BGM::WATER);
  // Filtering by the first voice shows that the old music was stopped, not merely joined by a
  // second copy.
  ASSERT_EQ(Calls("Stop", first).size(), 1u) << "a second start restarts the music";
  EXPECT_EQ(Calls("Play").size(), 2u);
}

TEST_F(AudioManagerTest, SoundOffSilencesEverythingAndOnResumesTheMusicWhereItIs) {
  ASSERT_NO_FATAL_FAILURE(Preload());
  audio->PlayBGM(BGM::WATER);
  const VoiceId music = Calls("Play")[0].voice;
  Seconds(2);

  audio->MuteSound(true);
  EXPECT_FALSE(GameManager::Instance()->Sound()) << "saved as off";
  EXPECT_TRUE(audio->audioSourceSFX->mute);
  EXPECT_TRUE(audio->audioSourceBGM->mute);
  ASSERT_FALSE(Calls("SetVolume", music).empty());
  EXPECT_EQ(Calls("SetVolume", music).back().volume, 0.0f);
  // Muting does not skip the play call: the effect still reaches the backend, at volume 0, and is
  // logged as muted.
  audio->PlaySFX(SFX::COIN);
  EXPECT_EQ(Calls("Play").back().volume, 0.0f) << "an effect while sound is off is inaudible";
  EXPECT_TRUE(played().back().muted);
  Seconds(2);

  audio->MuteSound(false);
  EXPECT_TRUE(GameManager::Instance()->Sound());
  // Unmuting raises the volume of the voice that started before the mute, so the music is heard
  // from where it has got to, about 4 s in, not from the top.
  EXPECT_EQ(Calls("SetVolume", music).back().volume, 1.0f);
  // The same voice carried on all along: no stop, no second start of the music.
  EXPECT_TRUE(Calls("Stop", music).empty());
  int musicStarts = 0;
  // Counts music starts alone, since the muted coin effect also left a Play call in the record.
  for (auto& c : Calls("Play")) musicStarts += c.music ? 1 : 0;
  EXPECT_EQ(musicStarts, 1);
  EXPECT_TRUE(audio->audioSourceBGM->isPlaying());
}

TEST_F(AudioManagerTest, MusicSettingIsOnlyStored) {
  ASSERT_NO_FATAL_FAILURE(Preload());
  audio->PlayBGM(BGM::WATER);
  // An unchanged total rules out any backend call from MuteBGM, be it a stop or a volume change.
  // Unlike MuteSound, it leaves the source's mute flag alone.
  const size_t before = calls.size();
  audio->MuteBGM(true);
  EXPECT_FALSE(GameManager::Instance()->BGM());
  EXPECT_EQ(calls.size(), before) << "the music keeps playing audibly";
  EXPECT_FALSE(audio->audioSourceBGM->mute);
  audio->MuteBGM(false);
  EXPECT_TRUE(GameManager::Instance()->BGM());
}

// A content folder with only two of the clips.
class AudioManagerMissingClips : public AudioManagerTest {
 protected:
  // GoogleTest constructs the fixture before calling SetUp, so contentDir already points at the
  // reduced folder when EngineTest::SetUp runs.
  AudioManagerMissingClips() {
    content = test::MakeTempDir("trawl-audio-manager");
    const std::filesystem::path real = std::filesystem::path(TRAWL_SOURCE_CONTENT) / "Audio" / "SFX";
    std::filesystem::create_directories(content / "Audio" / "SFX");
    for (const char* name : {"Coin.wav", "WaterStream_Loop.wav"})
      std::filesystem::copy_file(real / name, content / "Audio" / "SFX" / name);
    options.contentDir = content;
  }
  ~AudioManagerMissingClips() override {
    // The error_code overload reports a failed removal without throwing, which matters because an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(content, ec);
  }
  std::filesystem::path content;
};

TEST_F(AudioManagerMissingClips, LeaveTheirEntriesEmptyAndPlayNothing) {
  ASSERT_NO_FATAL_FAILURE(Preload());
  // A missing file leaves a null entry rather than shortening the list, so the index of each
  // effect still matches its enum value.
  ASSERT_EQ(audio->SFXClip.size(), 14u);
  for (int i = 0; i < 14; ++i)
    EXPECT_EQ(static_cast<bool>(audio->SFXClip[static_cast<size_t>(i)]), i == static_cast<int>(SFX::COIN)) << i;
  ASSERT_TRUE(audio->BGMClip[0]);
  // BITE has no clip and adds nothing to played(), so the single entry checked below must come
  // from COIN.
  audio->PlaySFX(SFX::BITE);
  audio->PlaySFX(SFX::COIN);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, "Audio/SFX/Coin");
}

}  // namespace
}  // namespace trawl
