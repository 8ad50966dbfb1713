#pragma once
// A headless engine with every game type registered and debug logging off,
// as the game starts; for tests of the game's own components.
#include "app/game_setup.h"
#include "core/debug_util.h"
#include "core/ui_manager.h"
#include "platform/player_prefs.h"
#include "support/engine_fixture.h"

namespace trawl::test {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    DebugUtil::isDebugBuild = false;
  }
  void TearDown() override {
    DebugUtil::isDebugBuild = false;
    EngineTest::TearDown();
  }
  // A screen manager that does not boot: the tests drive it by hand.
  static UIManager* QuietUi(const char* name = "ui") {
    auto* ui = GameObject::Create(name)->AddComponent<UIManager>();
    ui->SetEnabled(false);
    return ui;
  }
  Prefs& store() { return PlayerPrefs::Store(); }
  // A fresh store reading what is on disk now, as the next run would.
  Prefs Reload() {
    Prefs p(dataDir);
    p.SetLogger([](LogLevel, const std::string&) {});
    p.Load();
    return p;
  }
};

}  // namespace trawl::test
