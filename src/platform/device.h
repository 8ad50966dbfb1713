#pragma once
// The device and application facade: vibration, frame rate, multi-touch,
// sleep time-out, screen, quit. Headless, requests are only recorded.
#include <functional>
#include <vector>

#include "platform/engine.h"

namespace trawl {

class Device : public EngineService {
 public:
  // Vibration. Requests while disabled are dropped (and not recorded).
  bool vibrationEnabled = true;
  void Vibrate(int ms);
  const std::vector<int>& vibrations() const { return vibrations_; }
  std::function<void(int ms)> vibrateBackend;  // set by the windowed program

  int targetFrameRate = -1;
  bool multiTouchEnabled = true;
  bool neverSleep = false;

  // Resolution requests (the frame-rate governor lowers the render size).
  void SetResolution(int width, int height, bool fullscreen);
  glm::ivec2 requestedResolution{0, 0};
  bool requestedFullscreen = false;
  std::function<void(int, int, bool)> resolutionBackend;

  void Quit();
  bool quitRequested() const { return quit_; }

 private:
  std::vector<int> vibrations_;
  bool quit_ = false;
};

}  // namespace trawl
