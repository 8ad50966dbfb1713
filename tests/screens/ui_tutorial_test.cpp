// The tutorial over the stage: its words and its drag hint stand clear of the
// boat and its net, on the screens a phone is held at, so the player sees
// what they are about to steer.
#include <string>

#include <gtest/gtest.h>

#include "screens/booted_game.h"

namespace trawl {
namespace {

struct Screen {
  const char* name;
  int width, height;
};

class Tutorial : public test::BootedGame, public ::testing::WithParamInterface<Screen> {
 protected:
  Tutorial() { options.screen = {GetParam().width, GetParam().height}; }
};

TEST_P(Tutorial, HintsStandClearOfTheBoatAndTheNet) {
  UserData d;
  d.tutorial = true;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  Enter(UISTATE::TUTORIAL);
  Seconds(0.5);
  ASSERT_EQ(ui()->currState, UISTATE::TUTORIAL);
  ExpectClearOfBoat(ui()->tutorial.get(), {"Hint/Steer", "Hint/Start", "Hint/Arrows", "Hint/Hand"});
}

INSTANTIATE_TEST_SUITE_P(Phones, Tutorial,
                         ::testing::Values(Screen{"NineBySixteen", 540, 960}, Screen{"Tall", 1080, 2340},
                                           Screen{"Short", 750, 1334}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl
