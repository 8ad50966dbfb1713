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
  // The record above is for what a script reads; a run nothing reads turns
  // it off, so a long session does not keep every request it made.
  bool recordVibrations = true;
  std::function<void(int ms)> vibrateBackend;  // set by the windowed program

  int targetFrameRate = -1;
  bool multiTouchEnabled = true;
  bool neverSleep = false;

  // Resolution requests (the frame-rate governor lowers the render size).
  // The view keeps its size: the screen size and pointer positions stay in
  // window pixels, so steering and taps feel the same at any resolution. What
  // changes is the render scale, the share of the view's pixels the scene is
  // drawn into before it is stretched to the view. It is kept as a scale so a
  // window resized afterwards keeps the same saving. Requests above the view
  // size draw at the view size; the window mode stays the player's choice,
  // whatever `fullscreen` asks.
  void SetResolution(int width, int height, bool fullscreen);
  glm::ivec2 requestedResolution{0, 0};
  bool requestedFullscreen = false;
  glm::vec2 renderScale{1, 1};
  // The size the scene is drawn at now: the screen size times the render scale.
  glm::ivec2 resolution() const;
  std::function<void(glm::vec2 renderScale)> resolutionBackend;  // set by the windowed program

  void Quit();
  bool quitRequested() const { return quit_; }

 private:
  std::vector<int> vibrations_;
  bool quit_ = false;
};

}  // namespace trawl
