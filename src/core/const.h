/*
 * Holds resource path prefixes, totals and the enums for screens and sounds. Each enum has an
 * EnumNames specialisation beside it that lists its values' names as text, in the same order.
 */
#pragma once
// The game's shared vocabulary: resource folders, totals, screen states, sounds.
#include "platform/field_table.h"

namespace trawl {

struct Const {
  static constexpr const char* UI_PATH = "Prefabs/UI/";
  static constexpr const char* SFX_PATH = "Audio/SFX/";
  static constexpr const char* BGM_PATH = "Audio/BGM/";  // kept for content tools; the music loads from SFX_PATH
  static constexpr const char* PARTICLE_PATH = "Prefabs/VFX/";
  static constexpr const char* RENDER_PATH = "RenderTexture/Camera/";
  // Ends without a slash, unlike the folder prefixes above, so what is appended continues the name
  // itself.
  static constexpr const char* STAGE_PATH = "Prefabs/Stages/Stage";
  // Matches the SFX enum below, which runs from ACCEPT = 0 to DESTROY = 13; a new sound changes
  // both.
  static constexpr int TOTAL_SFX = 14;
  static constexpr int TOTAL_BGM = 1;
  static constexpr int TOTAL_LEVEL = 30;
};

enum class UISTATE { MENU = 0, LEAVE, INGAME, SETTINGS, WIN, LOSE, SHOP, TUTORIAL, CTA };
template <>
struct EnumNames<UISTATE> {
  static constexpr const char* names[] = {"MENU", "LEAVE", "INGAME", "SETTINGS", "WIN",
                                          "LOSE", "SHOP",  "TUTORIAL", "CTA"};
};

enum class SFX {
  ACCEPT = 0, BUY, COIN, DECLINE, WIN, LOSE, RANDOM, GETSKIN, FINISH, FINISH_HOLE, WATER_SPLASH, COLLECT_FISH, BITE, DESTROY
};
// Position is the link to the enum: FINISH_HOLE is 9 and names[9] is its text, so insert a value
// at the same place in both.
template <>
struct EnumNames<SFX> {
  static constexpr const char* names[] = {"ACCEPT", "BUY",         "COIN",         "DECLINE",      "WIN",
                                          "LOSE",   "RANDOM",      "GETSKIN",      "FINISH",       "FINISH_HOLE",
                                          "WATER_SPLASH", "COLLECT_FISH", "BITE", "DESTROY"};
};

enum class BGM { WATER = 0 };
template <>
struct EnumNames<BGM> {
  static constexpr const char* names[] = {"WATER"};
};

}  // namespace trawl
