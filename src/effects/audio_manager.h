#pragma once
// Plays every sound of the game: effects as overlapping one-shots on one
// source, the music looping on another.
#include <memory>
#include <string>
#include <vector>

#include "core/const.h"
#include "core/singleton_component.h"
#include "platform/audio/audio_source.h"
#include "platform/resources.h"
#include "platform/sequence.h"

namespace trawl {

class AudioManager : public SingletonComponent<AudioManager> {
 public:
  std::vector<std::shared_ptr<AudioClip>> SFXClip;
  std::vector<std::shared_ptr<AudioClip>> BGMClip;
  Ref<AudioSource> audioSourceBGM;
  Ref<AudioSource> audioSourceSFX;

  Sequence Preload();
  void PlaySFX(SFX sfx);
  void PlayBGM(BGM bgm);
  void MuteSound(bool sound);
  void MuteBGM(bool sound);

  static std::string SBSFX(int tag);
  static std::string BGMName(int tag);  // the music's clip names, under Const::SFX_PATH
  static void Fields(FieldTable<AudioManager>& t);
};

}  // namespace trawl
