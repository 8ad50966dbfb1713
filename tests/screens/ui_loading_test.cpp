// The loading screen's text modes and its bar, which aims one step ahead.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/slider.h"
#include "screens/ui_loading.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Builds a UILoading by hand under a canvas with only a text label and a slider attached, then
// steps time and reads back the label, the bar and currValue. The screen starts its text and
// resets its bar on the first tick, so each test runs one frame before it checks the running
// screen.
class Loading : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    root = GameObject::Create("Loading", canvas->transform(), true);
    screen = root->AddComponent<UILoading>();
    screen->loading = GameObject::Create("Text", root->transform(), true)->AddComponent<RichTextLabel>();
    screen->loading->text = "from content";
    screen->loadingBar = GameObject::Create("Bar", root->transform(), true)->AddComponent<Slider>();
  }
  std::string Text() { return screen->loading->text; }
  GameObject* root = nullptr;
  UILoading* screen = nullptr;
};

TEST_F(Loading, DotsCycleEveryThreeQuartersOfASecond) {
  Frames(1);  // the first tick starts the text
  const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading"};
  // Each text is read before the 0.75 s step, so the fifth check falls 3 s in and proves the wrap
  // back to no dots.
  for (const char* e : expected) {
    EXPECT_EQ(Text(), e);
    Seconds(0.75);
  }
}

TEST_F(Loading, PercentModeShowsTheBarCutToAWholeNumber) {
  screen->isPercent = true;
  screen->loadingBar->SetValue(0.5f);
  Frames(1);
  EXPECT_EQ(Text(), "from content");  // the first text comes 0.1 s later
  EXPECT_EQ(screen->loadingBar->value, 0);   // the first tick resets the bar
  screen->loadingBar->SetValue(0.5f);
  Seconds(0.12);
  EXPECT_EQ(Text(), "LOADING...50%");
  // Rounding would give 100%, so 99% proves the cut.
  screen->loadingBar->SetValue(0.999f);
  Seconds(0.1);
  EXPECT_EQ(Text(), "LOADING...99%");
}

TEST_F(Loading, EachAdditionAimsOneIncrementAheadAndTheSliderClamps) {
  Frames(1);
  screen->AddLoadingBar(0.1f);
  screen->AddLoadingBar(0.1f);
  EXPECT_FLOAT_EQ(screen->currValue, 0.2f);
  Seconds(0.5);
  EXPECT_NEAR(screen->loadingBar->value, 0.3f, 1e-4);  // the later tween heads for 0.2 + 0.1
  // currValue goes from 0.2 to 0.9 and the bar aims at 1.6, which the slider holds at 1.
  screen->AddLoadingBar(0.7f);
  Seconds(0.5);
  EXPECT_FLOAT_EQ(screen->loadingBar->value, 1.0f);  // 0.9 + 0.7 is past the end
}

TEST_F(Loading, TextStopsWhenTheScreenIsHiddenAndTheCloseHidesIt) {
  Frames(1);
  screen->FadeAnimation();
  Seconds(0.7);
  EXPECT_FALSE(root->activeSelf());
  std::string frozen = Text();
  // Two seconds span two or three dot steps, less than a full cycle of four, so a text still
  // running would differ.
  Seconds(2);
  EXPECT_EQ(Text(), frozen);
}

}  // namespace
}  // namespace trawl
