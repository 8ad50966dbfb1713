#pragma once
// The stage being played, as the things in it see it: the game that loaded
// it, its boat, the catch and the HUD that counts it. The stage's
// LevelController hands it to what it builds, so the boat, a fish or a shark
// answers to its own stage; none of them asks the game which stage is
// current, and a caught fish goes to the boat of the net it touched.
//
// A session is a view of live objects, taken when needed and never kept: the
// stage it names can go with the next stage load.

namespace trawl {

class CameraMovement;
class Component;
class GameManager;
class LevelController;
class PlayerControl;
class Transform;

class StageSession {
 public:
  StageSession() = default;
  StageSession(GameManager* game, LevelController* stage) : game_(game), stage_(stage) {}

  // The session of the stage `c` lies in. Something outside every stage (a
  // boat or a fish set up on its own) belongs to the stage the game plays.
  static StageSession Of(const Component& c);
  // The stage the game plays now; no stage (but still the game) between stages.
  static StageSession Current();

  GameManager* game() const { return game_; }
  LevelController* stage() const { return stage_; }
  // The boat of the stage's current skin; none before the skin is built.
  PlayerControl* Boat() const;
  // What the camera and the fish watch: the boat while it sails, the
  // fisherman once he is ashore. None between stages.
  Transform* Player() const;
  CameraMovement* Camera() const;
  bool Playing() const;
  int NetCapacity() const;
  // Ends the game this stage belongs to (only its first call counts).
  void FinishGame(bool win) const;
  // The HUD's catch counter shows `fish`.
  void TellHud(int fish) const;

  // Ashore, the fisherman is who the camera and the fish watch.
  void SetPlayer(Transform* man) const;
  // Where the stage's own things go (the fisherman, the confetti); the
  // boat's root when it sails outside every stage.
  Transform* Root(const Component& boat) const;
  // The buyer at the stage's stall; none without a stall.
  Transform* Seller() const;
  // One more fish sold: its price joins this game's coins.
  void SellOneFish() const;
  bool TraderFailed() const;
  bool TraderPleased() const;

 private:
  GameManager* game_ = nullptr;
  LevelController* stage_ = nullptr;
};

}  // namespace trawl
