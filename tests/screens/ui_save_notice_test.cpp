// The save-failure toast: shown once per failure streak, never in the way.
#include "screens/ui_save_notice.h"

#include <fstream>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/player_prefs.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class SaveNotice : public test::EngineTest {
 protected:
  SaveNotice() {
    // A data dir below a plain file: every save fails, even for root.
    blocked = test::MakeTempDir("trawl-notice");
    std::ofstream(blocked / "file") << "x";
    options.dataDir = blocked / "file" / "data";
  }
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    auto t = engine->Service<ResourceStore>().LoadTemplate("Prefabs/UI/SaveNotice");
    ASSERT_TRUE(t);
    notice = Instantiate(*t->root(), canvas->transform())->GetComponent<UISaveNotice>();
    ASSERT_TRUE(notice);
    Frames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(blocked);
  }
  float Alpha() { return notice->group->alpha; }
  std::filesystem::path blocked;
  UISaveNotice* notice = nullptr;
};

TEST_F(SaveNotice, OneToastPerFailureStreakThatFadesAway) {
  EXPECT_EQ(Alpha(), 0);
  PlayerPrefs::Store().SetInt("coins", 1);
  EXPECT_FALSE(PlayerPrefs::SaveNow());
  const std::string reason = PlayerPrefs::Store().SaveError();
  EXPECT_NE(reason.find("is a file"), std::string::npos) << reason;
  Frames(20);
  EXPECT_TRUE(notice->Showing());
  EXPECT_EQ(notice->label->text, "Progress could not be saved: " + reason);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FALSE(notice->group->blocksRaycasts);

  // The same streak goes on: no second toast.
  EXPECT_FALSE(PlayerPrefs::SaveNow());
  Seconds(5);
  EXPECT_FALSE(notice->Showing());
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_FALSE(PlayerPrefs::SaveNow());
  Seconds(0.5);
  EXPECT_FALSE(notice->Showing());

  // Saving works again, then fails again: a new streak, a new toast.
  std::filesystem::remove(blocked / "file");
  EXPECT_TRUE(PlayerPrefs::SaveNow());
  std::filesystem::remove_all(blocked / "file");
  std::ofstream(blocked / "file") << "x";  // blocked again
  PlayerPrefs::Store().SetInt("coins", 2);
  EXPECT_FALSE(PlayerPrefs::SaveNow());
  Frames(20);
  EXPECT_TRUE(notice->Showing());
}

TEST_F(SaveNotice, TimeScaleDoesNotHoldItUp) {
  Time::SetTimeScale(0);
  PlayerPrefs::Store().SetInt("coins", 1);
  Frames(1);  // the end-of-frame save fails
  EXPECT_TRUE(engine->Service<PlayerPrefs>().Failing());
  Frames(1);
  EXPECT_TRUE(notice->Showing());
  Seconds(5);
  EXPECT_FALSE(notice->Showing());
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace trawl
