#pragma once
// The window as the program drives it, through virtual calls only. The
// desktop program loads the window, GL and sound code from a module of its
// own only when a run needs a window, so a headless run never maps SDL, the
// GL driver or the audio libraries; this face is all it calls across.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backend/window.h"
#include "platform/audio_backend.h"
#include "platform/render_data.h"

namespace trawl::backend {

class GameWindow {
 public:
  virtual ~GameWindow() = default;
  // The calls below are Window's (see window.h).
  virtual bool PumpEvents() = 0;
  virtual bool Suspended() const = 0;
  virtual glm::ivec2 ScreenSize() const = 0;
  virtual glm::ivec2 DrawableSize() const = 0;
  virtual void Render(const RenderFrame& frame) = 0;
  virtual void SetRenderScale(glm::vec2 scale) = 0;
  virtual void ShowError(const std::string& title, const std::string& text) = 0;
  virtual bool SaveScreenshot(const std::string& pngPath, std::string* error) = 0;
  virtual void SetTargetFrameRate(int fps) = 0;
  virtual void PaceFrame() = 0;
  virtual double Now() const = 0;
  virtual std::unique_ptr<AudioBackend> OpenAudioInBackground(std::function<void(const std::string&)> onResult) = 0;
  virtual bool Vibrate(int ms) = 0;
  virtual const std::vector<std::string>& Warnings() const = 0;
  virtual int LastDrawCalls() const = 0;
};

// Window::Open behind the face above; null and a message on failure.
std::unique_ptr<GameWindow> OpenGameWindow(const WindowOptions& options, std::string* error);

// What the module exports, by these C names. The revision changes whenever
// this face or WindowOptions changes, so a program never calls into a module
// built from other sources (a stale or foreign file next to it).
inline constexpr int kGameWindowRevision = 1;
inline constexpr const char* kOpenWindowSymbol = "trawl_open_window";
inline constexpr const char* kRevisionSymbol = "trawl_window_revision";
using OpenWindowEntry = GameWindow* (*)(const WindowOptions* options, std::string* error);
using RevisionEntry = int (*)();

}  // namespace trawl::backend
