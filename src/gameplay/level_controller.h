#pragma once
// Sits on every stage root. Once the stage and the player are cloned it finds
// the finish, builds the boat in the chosen skin, ties boat, net and rope
// together and scatters the stage's fish between the start and the finish.
#include <vector>

#include "gameplay/stage_session.h"
#include "platform/template_ref.h"
#include "platform/sequence.h"
#include "platform/transform.h"

namespace trawl {

class GameManager;
class PlayerControl;
class PlayerSkin;
class UIGameplay;

// The finish area's marker transforms; no behaviour of its own.
class Finish : public Component {
 public:
  Ref<Transform> finishPoint;  // where the boat glides to after the line
  Ref<Transform> sellPoint;    // where the fisherman stands to sell
  Ref<Transform> aquarium;     // sold fish jump in and become its children
  Ref<Transform> resultPoint;  // where the fisherman cheers; confetti either side
  Ref<Transform> seller;       // the trader, who reacts to the sale
  static void Fields(FieldTable<Finish>& t);
};

class LevelController : public Component {
 public:
  // What one stage may spawn: past this the stage takes minutes to play
  // headless and the frame rate sinks.
  static constexpr int kMaxFish = 1000;
  // The limit this stage holds to; only code (the frame benchmark's crowds)
  // raises it, never content.
  int fishLimit = kMaxFish;
  int fishTotal = 0;
  std::vector<TemplateRef> fishType;
  Ref<trawl::PlayerControl> playerControl;
  Ref<trawl::PlayerSkin> playerSkin;
  Ref<trawl::Finish> finish;

  // The game that loaded this stage, told before Init. A stage nobody
  // bound (one set up on its own) belongs to the game's single instance.
  void Bind(GameManager* game);
  // This stage as the things in it see it.
  StageSession Session();
  // The HUD that counts this stage's catch; looked up once it exists (the
  // first stage loads while the screens are still being built).
  UIGameplay* Hud();
  // The game's HUD, wherever it is asked from; none before the screens are built.
  static UIGameplay* GameHud();

  void Init();
  void ChangeSkin(int id);
  Sequence _ChangeSkin(int id);
  void ChangeWeapon(int /*id*/) {}

  // Fish far down the course wait below the surface until the boat comes near.
  static float SpawnY(float z) { return z < 100 ? 0.0f : -1.5f; }

  static void Fields(FieldTable<LevelController>& t);

 private:
  void SpawnFish();
  Ref<GameManager> game_;
  Ref<UIGameplay> hud_;
};

// The boat of the stage `gm` is playing: none without a stage or before its
// boat is built.
PlayerControl* StageBoat(const GameManager* gm);

}  // namespace trawl
