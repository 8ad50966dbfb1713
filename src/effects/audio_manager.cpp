/*
 * Loads the sound clips into tables indexed by tag and plays them through two audio sources.
 * Preload has to run first, because it creates the sources and sizes the tables; until then the
 * play calls return without a sound. The mute calls hand the game manager the inverse of their
 * argument, since it stores whether sound is on.
 */
#include "effects/audio_manager.h"

#include "core/game_manager.h"
#include "core/pre_loader.h"
#include "platform/audio/audio_source.h"
#include "platform/fields.h"

namespace trawl {

std::string AudioManager::SBSFX(int tag) {
  // The position is the tag: 2 gives "Coin", which Preload stores in SFXClip[2] and PlaySFX finds
  // by the enum's value, so reordering names changes which sound plays.
  static const char* names[] = {"Accept", "BuyButton", "Coin",         "Decline",        "Win",
                                "Lose",   "Random",    "GetSkin",      "Finish_Cheer",   "Finish_Hole_01",
                                "WaterSplash", "Collect_Fish", "Bite", "Destroy"};
  if (tag < 0 || tag >= static_cast<int>(std::size(names))) return "";
  return names[tag];
}

std::string AudioManager::BGMName(int tag) { return tag == 0 ? "WaterStream_Loop" : ""; }

Sequence AudioManager::Preload() {
  audioSourceSFX = gameObject()->AddComponent<AudioSource>();
  audioSourceBGM = gameObject()->AddComponent<AudioSource>();
  audioSourceSFX->playOnAwake = false;
  audioSourceBGM->playOnAwake = false;
  // Sized with null slots before the first wait, so an effect requested during loading finds an
  // empty slot and is skipped.
  SFXClip.assign(Const::TOTAL_SFX, nullptr);
  BGMClip.assign(Const::TOTAL_BGM, nullptr);
  co_await WaitForPhysicsTick();
  for (int i = 0; i < Const::TOTAL_SFX; ++i) {
    std::string name = SBSFX(i);
    // A tag without a name keeps its null slot, so later clips stay at their own index.
    if (name.empty()) continue;
    co_await PreLoader::LoadAudio(std::string(Const::SFX_PATH) + name,
                                  [this, i](std::shared_ptr<AudioClip> c) { SFXClip[static_cast<size_t>(i)] = c; });
  }
  co_await PreLoader::LoadAudio(std::string(Const::SFX_PATH) + BGMName(0),
                                [this](std::shared_ptr<AudioClip> c) { BGMClip[0] = c; });
}

void AudioManager::PlaySFX(SFX sfx) {
  auto i = static_cast<size_t>(sfx);
  // A negative value turns into a huge index in the cast, so the size check rejects it too.
  if (!audioSourceSFX || i >= SFXClip.size() || !SFXClip[i]) return;
  audioSourceSFX->PlayOneShot(SFXClip[i]);
}

void AudioManager::PlayBGM(BGM bgm) {
  auto i = static_cast<size_t>(bgm);
  if (!audioSourceBGM || BGMClip.empty() || i >= BGMClip.size()) return;
  audioSourceBGM->loop = true;
  audioSourceBGM->SetClip(BGMClip[i]);
  audioSourceBGM->Play();
}

void AudioManager::MuteSound(bool sound) {
  if (audioSourceSFX) audioSourceSFX->SetMute(sound);
  if (audioSourceBGM) audioSourceBGM->SetMute(sound);
  GameManager::Instance()->SetSound(!sound);
}

void AudioManager::MuteBGM(bool sound) { GameManager::Instance()->SetBGM(!sound); }

void AudioManager::Fields(FieldTable<AudioManager>& t) {
  t.Add("audioSourceBGM", &AudioManager::audioSourceBGM);
  t.Add("audioSourceSFX", &AudioManager::audioSourceSFX);
  t.Property("SFXClip", [](AudioManager& a) {
    std::vector<std::string> v;
    // An unloaded slot is listed as an empty string, keeping list positions equal to tags.
    for (auto& c : a.SFXClip) v.push_back(c ? c->path : "");
    return v;
  });
  t.Property("BGMClip", [](AudioManager& a) {
    std::vector<std::string> v;
    for (auto& c : a.BGMClip) v.push_back(c ? c->path : "");
    return v;
  });
}

}  // namespace trawl
