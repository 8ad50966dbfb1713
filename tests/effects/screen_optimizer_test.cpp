// The frame-rate governor: its smoothed measurement, the proportional change
// and its table, arming once, the fixed steps and the debug labels; and the
// render scale it sets leaving the screen and the pointer as they were.
#include "effects/screen_optimizer.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_label.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Drives the frame-rate governor with frames of chosen length and checks both its own fields and
// the render scale that reaches the window. SetUp replaces the device's resolution backend with
// one that records each scale, so a test can count the changes made. The first frame matters: the
// governor reads the native size on it, and later sizes are shares of that size. Tests either call
// the resolution methods directly or arm the governor and let simulated frames bring the change
// about.
class Governor : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    device().resolutionBackend = [this](glm::vec2 scale) { requests.push_back(scale); };
    optimizer = GameObject::Create("ScreenOptimizer")->AddComponent<ScreenOptimizer>();
  }
  Device& device() { return engine->Service<Device>(); }
  // Frames of `seconds` each (the measurement uses the frame's scaled step).
  void FramesOf(double seconds, int n) {
    for (int i = 0; i < n; ++i) engine->Frame(seconds);
  }
  TextLabel* Label(const char* name) { return GameObject::Create(name)->AddComponent<TextLabel>(); }

  ScreenOptimizer* optimizer = nullptr;
  std::vector<glm::vec2> requests;  // what reached the window
};

TEST_F(Governor, ScalesWithTheRateBelowThirtyWithinFortyPercentAndFull) {
  TextLabel* avg = Label("AvgFps");
  TextLabel* after = Label("ResoAfter");
  optimizer->avgFpsText = avg;
  optimizer->resoAfter = after;
  FramesOf(1.0 / 60, 1);  // the first tick reads the native size
  ASSERT_EQ(optimizer->scrWidth, 1080);
  ASSERT_EQ(optimizer->scrHeight, 1920);

  // The rate is rounded up to a whole number, divided by 30 and held between 0.4 and 1. For 24.5
  // that is 25/30, so 1080x1920 becomes 900x1600; 29.01 rounds up to 30 and stays at full size; 11
  // would give 0.37 and is held at 0.4, which is 432x768.
  const struct {
    float fps;
    glm::ivec2 size;
  } rows[] = {
      {60, {1080, 1920}},  {30, {1080, 1920}}, {29.01f, {1080, 1920}}, {29, {1044, 1856}},
      {24.5f, {900, 1600}}, {15, {540, 960}},  {12.5f, {468, 832}},    {12, {432, 768}},
      {11, {432, 768}},     {5, {432, 768}},   {0, {432, 768}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fps);
    // The rows run on one governor without a reset, so each share must be taken from the native
    // size: 15 gives 540, half of 1080, although the width was 900 just before.
    optimizer->ChangeScreenResolution(row.fps);
    EXPECT_EQ(device().requestedResolution, row.size);
    EXPECT_TRUE(device().requestedFullscreen);
    EXPECT_EQ(device().resolution(), row.size);
    EXPECT_EQ(after->text, "ResoAfter\n" + std::to_string(row.size.x) + "x" + std::to_string(row.size.y));
  }
  EXPECT_EQ(requests.size(), std::size(rows)) << "native size is set again too";
  // The average is of the rates sampled while armed.
  optimizer->aFps = 49;
  // aFps is the sum of the sampled rates and fCount their number, so the label shows 49 / 2 =
  // 24.5.
  optimizer->fCount = 2;
  optimizer->ChangeScreenResolution(24.5f);
  EXPECT_EQ(avg->text, "AVGFPS:\n24.5");
}

TEST_F(Governor, MeasuresWithoutArmingAndStartsTenTimesTooHigh) {
  TextLabel* fpsLabel = Label("Fps");
  TextLabel* reso = Label("Reso");
  optimizer->fpsText = fpsLabel;
  optimizer->reso = reso;
  FramesOf(1.0 / 60, 1);
  EXPECT_EQ(reso->text, "Resolution\n1080x1920");
  // The smoothed step starts at zero and moves a tenth of the way to the real step each time.
  // After one frame it is a tenth of 1/60 s, which reads as 600 frames a second.
  EXPECT_NEAR(optimizer->deltaTime, 0.1 / 60, 1e-7);
  EXPECT_NEAR(optimizer->fps, 600, 0.1);
  EXPECT_EQ(fpsLabel->text, "FPS: " + std::to_string(static_cast<int>(std::ceil(optimizer->fps))));
  FramesOf(1.0 / 60, 299);
  EXPECT_NEAR(optimizer->fps, 60, 0.01) << "settled";
  // Settled from above, a hair over 60 shows as 61: the label never rounds down.
  EXPECT_EQ(fpsLabel->text, "FPS: " + std::to_string(static_cast<int>(std::ceil(optimizer->fps))));
  // The clock runs unarmed too: 300 frames of 1/60 s make 5 s. This is why arming late can act at
  // once.
  EXPECT_NEAR(optimizer->t, 5, 1e-3);
  EXPECT_EQ(optimizer->fCount, 0);
  EXPECT_TRUE(requests.empty()) << "unarmed, it never changes anything";
}

TEST_F(Governor, ArmedAtStartChangesOnceAfterThreeMeasuredSeconds) {
  // No labels at all: it still measures and changes.
  optimizer->CheckFPS();
  EXPECT_TRUE(optimizer->checkFPS);
  optimizer->CheckFPS();  // a second call before the change changes nothing
  EXPECT_TRUE(optimizer->checkFPS);

  // 24.5 frames a second; armed frames count twice, so 3 s pass after 37 frames.
  int frames = 0;
  // The bound of 100 frames makes a governor that never changes fail the count below instead of
  // looping forever.
  while (!optimizer->scrn && frames < 100) {
    FramesOf(1.0 / 24.5, 1);
    ++frames;
  }
  // Each armed frame adds 2/24.5 s: 36 frames reach 2.94 s and 37 reach 3.02 s.
  EXPECT_EQ(frames, 37);
  EXPECT_EQ(optimizer->fCount, 37);
  EXPECT_FALSE(optimizer->checkFPS);
  // The smoothing also runs twice per armed frame. After 74 steps the rate reads about 24.51,
  // which rounds up to 25 and gives 900x1600; 37 steps would leave it near 25.01 and give 26/30
  // instead.
  EXPECT_NEAR(optimizer->fps, 24.5, 0.05);
  EXPECT_EQ(device().resolution(), glm::ivec2(900, 1600));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NEAR(requests[0].x, 900.0f / 1080, 1e-6);
  EXPECT_NEAR(requests[0].y, 1600.0f / 1920, 1e-6);

  // Slower still, and asked again: never a second change.
  FramesOf(1.0 / 10, 50);
  // Ignored because CheckFPS arms on its first call only, and that was used up at the start of
  // this test.
  optimizer->CheckFPS();
  FramesOf(1.0 / 10, 50);
  EXPECT_FALSE(optimizer->checkFPS);
  EXPECT_NEAR(optimizer->fps, 10, 0.01) << "it keeps measuring";
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(device().resolution(), glm::ivec2(900, 1600));
}

TEST_F(Governor, ArmedLateChangesOnTheFirstArmedFrame) {
  TextLabel* avg = Label("AvgFps");
  optimizer->avgFpsText = avg;
  // Four seconds, so the clock is already past the 3 s mark when the governor is armed and the
  // average rests on a single sample.
  FramesOf(1.0 / 60, 240);
  optimizer->CheckFPS();
  FramesOf(1.0 / 60, 1);
  EXPECT_TRUE(optimizer->scrn);
  EXPECT_EQ(optimizer->fCount, 1);
  EXPECT_FLOAT_EQ(optimizer->aFps, optimizer->fps);
  EXPECT_EQ(avg->text.rfind("AVGFPS:\n", 0), 0u);
  // The heading "AVGFPS:" and its line break take 8 characters; the number follows.
  EXPECT_NEAR(std::stof(avg->text.substr(8)), optimizer->fps, 1e-3);
  ASSERT_EQ(requests.size(), 1u) << "a fast machine gets its native size set again";
  EXPECT_EQ(requests[0], glm::vec2(1, 1));
}

TEST_F(Governor, ArmedByContentItChangesAndALaterCheckOnlyDoublesTheMeasuring) {
  // Setting the flag directly bypasses CheckFPS, whose one arming call is still unused after the
  // change.
  optimizer->checkFPS = true;
  FramesOf(1.0 / 14.5, 30);  // smoothed to a little over 14.5 when the 3 s are up
  ASSERT_TRUE(optimizer->scrn);
  EXPECT_EQ(device().resolution(), glm::ivec2(540, 960));
  optimizer->CheckFPS();  // the first call still arms...
  EXPECT_TRUE(optimizer->checkFPS);
  const float t = optimizer->t;
  FramesOf(1.0 / 14.5, 3);
  EXPECT_NEAR(optimizer->t - t, 6.0 / 14.5, 1e-4) << "two steps a frame";
  EXPECT_EQ(requests.size(), 1u) << "...but the change was made";
}

struct StepCase {
  glm::ivec2 screen;
  std::function<void(ScreenOptimizer&)> step;
  glm::ivec2 size;
  const char* label;
};

class FixedSteps : public Governor, public ::testing::WithParamInterface<StepCase> {
 protected:
  // The screen size has to be in the options before SetUp starts the engine, hence the
  // constructor.
  FixedSteps() { options.screen = GetParam().screen; }
};

TEST_P(FixedSteps, SetTheirShareOfTheNativeSizeAndLeaveTheGovernorAlone) {
  const StepCase& c = GetParam();
  TextLabel* after = Label("ResoAfter");
  optimizer->resoAfter = after;
  FramesOf(1.0 / 60, 10);
  // No frame runs between this copy and the checks, so the values must match exactly.
  const float t = optimizer->t, fps = optimizer->fps;
  c.step(*optimizer);
  EXPECT_EQ(device().resolution(), c.size);
  EXPECT_TRUE(device().requestedFullscreen);
  EXPECT_EQ(after->text, "ResoAfter\n" + std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + c.label);
  EXPECT_FALSE(optimizer->checkFPS);
  EXPECT_FALSE(optimizer->scrn);
  EXPECT_EQ(optimizer->t, t);
  EXPECT_EQ(optimizer->fps, fps);
  // And back: the native size is the one read on the first tick.
  optimizer->ChangeResolutionNormal();
  EXPECT_EQ(device().resolution(), c.screen);
  EXPECT_EQ(device().renderScale, glm::vec2(1, 1));
}

// The odd screen shows the rounding: 75% of 1081 is 810.75 and becomes 811, and 50% is 540.5 and
// becomes 541.
INSTANTIATE_TEST_SUITE_P(
    Governor, FixedSteps,
    ::testing::Values(StepCase{{1080, 1920}, [](ScreenOptimizer& o) { o.ChangeResolutionTo75(); }, {810, 1440}, "\n75%"},
                      StepCase{{1080, 1920}, [](ScreenOptimizer& o) { o.ChangeResolution50(); }, {540, 960}, "\n50%"},
                      StepCase{{1080, 1920}, [](ScreenOptimizer& o) { o.ChangeResolutionNormal(); }, {1080, 1920}, "\n100%"},
                      // Odd sides round up.
                      StepCase{{1081, 1921}, [](ScreenOptimizer& o) { o.ChangeResolutionTo75(); }, {811, 1441}, "\n75%"},
                      StepCase{{1081, 1921}, [](ScreenOptimizer& o) { o.ChangeResolution50(); }, {541, 961}, "\n50%"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Governor, ALowerRenderScaleKeepsTheScreenAndThePointerInWindowPixels) {
  GameObject* go = GameObject::Create("Canvas", nullptr, true);
  Canvas* canvas = go->AddComponent<Canvas>();
  FramesOf(1.0 / 60, 1);
  const float scaleBefore = canvas->scaleFactor();
  const glm::vec2 point{900, 1500};
  const glm::vec2 canvasBefore = canvas->ScreenToCanvas(point);

  optimizer->ChangeScreenResolution(12);
  Input::QueuePointer({PointerEvent::Type::Press, point});
  FramesOf(1.0 / 60, 1);
  EXPECT_EQ(device().resolution(), glm::ivec2(432, 768));
  EXPECT_EQ(engine->screenSize(), glm::ivec2(1080, 1920));
  EXPECT_EQ(Input::PointerPosition(), point);
  EXPECT_EQ(Input::UiPointerPosition(), point);
  EXPECT_EQ(canvas->scaleFactor(), scaleBefore);
  EXPECT_EQ(canvas->ScreenToCanvas(point), canvasBefore);

  // A window resized afterwards keeps the same share of its pixels.
  engine->SetScreenSize({540, 960});
  // The scale is kept, not the pixel size: 0.4 of 540x960 is 216x384.
  EXPECT_EQ(device().resolution(), glm::ivec2(216, 384));
}

TEST_F(Governor, ResolutionRequestsOutsideTheViewAreKeptInIt) {
  // Each side is limited on its own: 4000 is held at the full width, while 960 of 1920 gives one
  // half.
  device().SetResolution(4000, 960, true);
  EXPECT_EQ(device().renderScale, glm::vec2(1, 0.5f)) << "never more pixels than the view has";
  device().SetResolution(0, 100, false);
  EXPECT_TRUE(Logged("0x100", LogLevel::Warning));
  EXPECT_EQ(device().renderScale, glm::vec2(1, 0.5f)) << "a size of nothing changes nothing";
  EXPECT_EQ(requests.size(), 1u);
  device().SetResolution(1, 1, true);
  // The scale has a floor of 1/16 per side; 1080 / 16 = 67.5 rounds up to 68.
  EXPECT_EQ(device().renderScale, glm::vec2(1.0f / 16));
  EXPECT_EQ(device().resolution(), glm::ivec2(68, 120));
}

TEST_F(Governor, PreloadWaitsOnePhysicsTick) {
  const int64_t ticks = engine->physicsTickCount();
  SequenceHandle h = StartSequence(optimizer, optimizer->Preload());
  EXPECT_TRUE(h.running());
  while (h.running()) FramesOf(1.0 / 60, 1);
  // A frame of 1/60 s is shorter than a physics tick, so no frame can run two ticks and the count
  // is exact.
  EXPECT_EQ(engine->physicsTickCount(), ticks + 1);
}

}  // namespace
}  // namespace trawl
