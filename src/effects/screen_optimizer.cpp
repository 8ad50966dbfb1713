#include "effects/screen_optimizer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/ui/text_label.h"

namespace trawl {

namespace {

constexpr float kSmoothing = 0.1f;
constexpr float kMeasureSeconds = 3;
// The proportional scale is ceil(fps) / 30, between 12/30 (40 %) and 30/30.
// Kept as a whole numerator so the sizes come out exact: ceil(0.4f * 1080)
// would give 433 through float rounding, where 432 is meant.
constexpr int kTargetFps = 30;
constexpr int kMinNumerator = 12;

Device& TheDevice() { return Engine::Get().Service<Device>(); }

// ceil(size * num / den) without floating point.
int ScaledSide(int size, int num, int den) {
  const long long n = static_cast<long long>(size) * num;
  return static_cast<int>((n + den - 1) / den);
}

// The smallest whole number not below `v`, as digits (inf and nan print as such).
std::string CeilText(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::ceil(v)));
  return buf;
}

// Shortest decimal that reads back as the same float: 24.5, 60, 33.333332.
std::string DecimalText(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

void Show(const Ref<TextLabel>& label, std::string text) {
  if (label) label->SetText(std::move(text));
}

std::string Size(glm::ivec2 s) { return std::to_string(s.x) + "x" + std::to_string(s.y); }

}  // namespace

void ScreenOptimizer::FirstTick() {
  const glm::ivec2 s = TheDevice().resolution();
  scrWidth = s.x;
  scrHeight = s.y;
  Show(reso, "Resolution\n" + Size(s));
}

void ScreenOptimizer::Measure(float dt) {
  t += dt;
  deltaTime += (dt - deltaTime) * kSmoothing;
  fps = 1.0f / deltaTime;
  Show(fpsText, "FPS: " + CeilText(fps));
}

void ScreenOptimizer::Tick() {
  const float dt = Time::deltaTime();
  Measure(dt);
  if (!checkFPS) return;
  // Armed frames are measured twice: the window fills twice as fast.
  Measure(dt);
  if (scrn) return;
  aFps += fps;
  ++fCount;
  if (t >= kMeasureSeconds) {
    scrn = true;
    checkFPS = false;
    ChangeScreenResolution(fps);
  }
}

void ScreenOptimizer::CheckFPS() {
  if (!firstCheck) checkFPS = true;
  firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float _fps) {
  const float avg = fCount > 0 ? aFps / static_cast<float>(fCount) : _fps;
  const float whole = std::ceil(_fps);
  int num = kMinNumerator;  // also for a rate that is not a number
  if (whole >= kTargetFps) num = kTargetFps;
  else if (whole > kMinNumerator) num = static_cast<int>(whole);
  TheDevice().SetResolution(ScaledSide(scrWidth, num, kTargetFps), ScaledSide(scrHeight, num, kTargetFps), true);
  Show(avgFpsText, "AVGFPS:\n" + DecimalText(avg));
  ShowResolutionAfter("");
}

void ScreenOptimizer::FixedStep(int num, int den, const char* percent) {
  TheDevice().SetResolution(ScaledSide(scrWidth, num, den), ScaledSide(scrHeight, num, den), true);
  ShowResolutionAfter(percent);
}

void ScreenOptimizer::ChangeResolutionTo75() { FixedStep(3, 4, "\n75%"); }
void ScreenOptimizer::ChangeResolution50() { FixedStep(1, 2, "\n50%"); }
void ScreenOptimizer::ChangeResolutionNormal() { FixedStep(1, 1, "\n100%"); }

void ScreenOptimizer::ShowResolutionAfter(const char* suffix) {
  Show(resoAfter, "ResoAfter\n" + Size(TheDevice().resolution()) + suffix);
}

Sequence ScreenOptimizer::Preload() { co_await WaitForPhysicsTick(); }

void ScreenOptimizer::Fields(FieldTable<ScreenOptimizer>& table) {
  table.Add("scrWidth", &ScreenOptimizer::scrWidth);
  table.Add("scrHeight", &ScreenOptimizer::scrHeight);
  table.Add("checkFPS", &ScreenOptimizer::checkFPS);
  table.Add("firstCheck", &ScreenOptimizer::firstCheck);
  table.Add("deltaTime", &ScreenOptimizer::deltaTime);
  table.Add("t", &ScreenOptimizer::t);
  table.Add("fps", &ScreenOptimizer::fps);
  table.Add("scrn", &ScreenOptimizer::scrn);
  table.Add("aFps", &ScreenOptimizer::aFps);
  table.Add("fCount", &ScreenOptimizer::fCount);
  table.Add("fpsText", &ScreenOptimizer::fpsText);
  table.Add("avgFpsText", &ScreenOptimizer::avgFpsText);
  table.Add("reso", &ScreenOptimizer::reso);
  table.Add("resoAfter", &ScreenOptimizer::resoAfter);
  // For a debug button's click list.
  table.Message("CheckFPS", &ScreenOptimizer::CheckFPS);
  table.Message("ChangeResolutionTo75", &ScreenOptimizer::ChangeResolutionTo75);
  table.Message("ChangeResolution50", &ScreenOptimizer::ChangeResolution50);
  table.Message("ChangeResolutionNormal", &ScreenOptimizer::ChangeResolutionNormal);
}

}  // namespace trawl
