#pragma once
// The frame-rate governor. It measures a smoothed frame rate every frame and,
// once armed, lowers the rendering resolution in proportion to how far the
// rate falls below 30 frames per second: once per run at most, three seconds
// into the run (or on the first armed frame when armed later). It also offers
// three fixed steps (75 %, 50 %, 100 %) for a debug control, and writes its
// numbers on optional debug labels.
//
// Nothing in the game arms it; content can (`checkFPS`), and so can
// --auto-resolution, which calls CheckFPS when the first game starts.
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/sequence.h"

namespace trawl {

class TextLabel;

class ScreenOptimizer : public Component {
 public:
  int scrWidth = 0;   // native size, read on the first tick
  int scrHeight = 0;
  bool checkFPS = false;   // armed
  bool firstCheck = false; // CheckFPS has run once
  float deltaTime = 0;     // smoothed frame time, seconds
  float t = 0;             // time measured since the first tick (never reset)
  float fps = 0;           // 1 / deltaTime
  bool scrn = false;       // the resolution has been changed
  float aFps = 0;          // sum of the rates sampled while armed
  int fCount = 0;          // frames sampled while armed
  Ref<TextLabel> fpsText;
  Ref<TextLabel> avgFpsText;
  Ref<TextLabel> reso;
  Ref<TextLabel> resoAfter;

  void FirstTick() override;
  void Tick() override;

  // Arms the governor; only the first call of a run does.
  void CheckFPS();
  void ChangeResolutionTo75();
  void ChangeResolution50();
  void ChangeResolutionNormal();
  // The proportional change for a frame rate of `_fps`.
  void ChangeScreenResolution(float _fps);
  Sequence Preload();

  static void Fields(FieldTable<ScreenOptimizer>& t);

 private:
  void Measure(float dt);
  // Sets ceil(scr * num / den) on both sides and labels it with `percent`.
  void FixedStep(int num, int den, const char* percent);
  void ShowResolutionAfter(const char* suffix);
};

}  // namespace trawl
