#pragma once
// A headless engine with the game's component types, a quiet screen manager
// and small hand-built stage pieces: a boat, a stage with its finish markers,
// tagged things to bump into, templates made from JSON in the test.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "gameplay/camera_movement.h"
#include "gameplay/fish_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_gameplay.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl::test {

class GameplayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    gm = GameManager::Instance();
    // Screens are not booted here; the finish still asks for WIN and LOSE.
    auto* ui = GameObject::Create("ui")->AddComponent<UIManager>();
    ui->SetEnabled(false);
    hudLabel = GameObject::Create("hud")->AddComponent<RichTextLabel>();
    hud = hudLabel->gameObject()->AddComponent<UIGameplay>();
    hud->fishCount = hudLabel;
    ui->uiGameplay = hud;
  }

  std::shared_ptr<Template> MakeTemplate(const std::string& path, const Json& json) {
    auto t = Engine::Get().Service<ResourceStore>().BuildTemplate(path, json, path + ".json");
    EXPECT_TRUE(t) << path;
    return t;
  }
  static TemplateRef Ref(std::shared_ptr<Template> t) { return TemplateRef{t ? t->path() : "", t}; }

  // A boat as a skin carries it: body, health bar (hidden), water plane, net.
  PlayerControl* MakeBoat(Vec3 at = {0, 0, 0}) {
    GameObject* go = GameObject::Create("Boat");
    go->tag = "Player";
    go->transform()->SetPosition(at);
    Rigidbody* body = go->AddComponent<Rigidbody>();
    // As the boat skins set it: it sails on the water line and only the
    // controller turns it (its heading is pitched, so without the freeze it
    // would climb).
    body->useGravity = false;
    body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    PlayerControl* pc = go->AddComponent<PlayerControl>();
    GameObject* bar = GameObject::Create("HpBar", go->transform());
    pc->hpFill = GameObject::Create("Fill", bar->transform())->AddComponent<Image>();
    pc->hpFillWhite = GameObject::Create("White", bar->transform())->AddComponent<Image>();
    bar->SetActive(false);
    pc->water = GameObject::Create("Water")->transform();
    GameObject* net = GameObject::Create("Net");
    net->tag = "Net";
    net->transform()->SetPosition(at + Vec3(0, 0, -5));
    Rigidbody* netBody = net->AddComponent<Rigidbody>();
    netBody->useGravity = false;
    pc->net = netBody;
    return pc;
  }

  // A stage root with its controller and a finish area with all five markers.
  LevelController* MakeStage(float finishZ) {
    GameObject* root = GameObject::Create("Stage");
    LevelController* lc = root->AddComponent<LevelController>();
    GameObject* area = GameObject::Create("FinishArea", root->transform());
    area->transform()->SetPosition({0, 0, finishZ});
    Finish* f = area->AddComponent<Finish>();
    auto marker = [&](const char* name, Vec3 local) {
      Transform* t = GameObject::Create(name, area->transform())->transform();
      t->localPosition = local;
      return t;
    };
    f->finishPoint = marker("FinishPoint", {0, 0, 5});
    f->sellPoint = marker("SellPoint", {-2, 0.5f, 8});
    f->aquarium = marker("Aquarium", {4, 1, 9});
    f->resultPoint = marker("ResultPoint", {0, 0.5f, 11});
    f->seller = marker("Seller", {-4, 0.5f, 9});
    return lc;
  }

  // Makes the boat the stage's boat, as the skin sequence does.
  void Hook(LevelController* lc, PlayerControl* pc) {
    gm->LevelController = lc;
    lc->finish = lc->GetComponentInChildren<Finish>(true);
    lc->playerControl = pc;
    gm->Player = pc->transform();
    gm->Finish = lc->finish->transform();
    pc->transform()->SetParent(lc->transform());
    pc->finishPoint = lc->finish->finishPoint;
    pc->sellPoint = lc->finish->sellPoint;
    pc->aquarium = lc->finish->aquarium;
    pc->resultPoint = lc->finish->resultPoint;
  }

  GameObject* Tagged(const char* tag, Vec3 at = {0, 0, 0}, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(tag, parent);
    go->tag = tag;
    go->transform()->SetPosition(at);
    return go;
  }

  // A fish as the level setup leaves it: FishMovement told the finish's z.
  FishMovement* MakeFish(Vec3 at, float maxZ = 300) {
    GameObject* go = GameObject::Create("Fish");
    go->transform()->SetPosition(at);
    FishMovement* f = go->AddComponent<FishMovement>();
    f->SetPos(maxZ);
    return f;
  }

  // The live clones of a named effect (each is cloned under its template's name).
  std::vector<GameObject*> Effects(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& o : engine->scene().objects())
      if (!o->IsDestroyed() && o->name == name) out.push_back(o.get());
    return out;
  }

  GameManager* gm = nullptr;
  UIGameplay* hud = nullptr;
  RichTextLabel* hudLabel = nullptr;
};

}  // namespace trawl::test
