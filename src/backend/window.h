#pragma once
// The desktop window: SDL2 video with an OpenGL 3.3 core context, the 3D and UI
// renderers, input from mouse, touch, keyboard and gamepads, frame pacing,
// haptics, screenshots, and the SDL2_mixer sound device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backend/png_image.h"
#include "platform/audio_backend.h"
#include "platform/render_data.h"

namespace trawl::backend {

struct WindowOptions {
  int width = 540, height = 960;  // used when sizeGiven, or when nothing is remembered
  bool sizeGiven = false;          // width/height were asked for: they win over the remembered size
  bool fullscreen = false;         // start in desktop fullscreen
  bool windowed = false;           // start windowed even if the last run ended in fullscreen
  std::string contentDir;          // content/ (models, sprites)
  std::string stateFile;           // remembers the window size between runs; empty: not remembered
  bool vsync = true;
  // Anti-aliasing samples of the view; 0 turns it off. -1: 4 on a GPU, off on
  // a software rasteriser, where it would halve the frame rate.
  int msaaSamples = -1;
  bool hidden = false;             // no visible window (tests, benchmarks)
  // Keeps the part of the 3D picture that stands still between frames and
  // draws only what moves over it, and the UI while it does not change. Off
  // for benchmarks that time the drawing of one frame over and over.
  bool keepStillScene = true;
};

class Window {
 public:
  // SDL video + GL 3.3 core; null and a message on failure.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles pending window events and queues input into trawl::Input. False
  // once the user closed the window (or RequestQuit was called).
  bool PumpEvents();
  bool Minimised() const;
  // Minimised, or another window has the focus: the game should wait.
  bool Suspended() const;
  // The game's screen: the portrait view in drawable pixels (high-DPI aware;
  // see portrait_view.h). Pointer positions are relative to its top-left.
  glm::ivec2 ScreenSize() const;
  glm::ivec2 DrawableSize() const;  // the whole window, in drawable pixels

  // Render-texture cameras into their textures, screen cameras, then the UI; then shows it.
  void Render(const RenderFrame& frame);
  // Share of the view's pixels (per side, 1/16 to 1) the screen cameras draw
  // into; below 1 the scene is stretched to the view and the UI drawn on top
  // at full size. Screen size and pointer positions do not change with it.
  void SetRenderScale(glm::vec2 scale);
  // The size the screen cameras were last drawn at (0x0 before any Render).
  glm::ivec2 RenderSize() const;
  // An error dialog over the window, waiting until the player closes it:
  // for a fault a player launching from a desktop would otherwise never see.
  void ShowError(const std::string& title, const std::string& text);
  // A PNG of the last rendered frame.
  bool SaveScreenshot(const std::string& pngPath, std::string* error = nullptr);
  // The last rendered frame's pixels (rows top first); empty before any Render.
  Image CaptureLastFrame();
  int LastDrawCalls() const;
  int64_t LastTriangles() const;  // 3D triangles of the last frame
  // The last frame started from the kept picture of what stood still.
  bool LastReusedStillScene() const;
  // The last frame's UI was laid over it from the kept picture of the UI.
  bool LastReusedUi() const;

  void SetTargetFrameRate(int fps);
  void PaceFrame();   // once per frame, after Render
  double Now() const; // seconds, monotonic

  // Null with a warning when there is no sound device; use MakeSilentAudioBackend then.
  std::unique_ptr<AudioBackend> OpenAudio(std::string* warning);
  // The same without waiting for the device (see MixerAudio::OpenInBackground).
  std::unique_ptr<AudioBackend> OpenAudioInBackground(std::function<void(const std::string&)> onResult);
  // Rumbles the first haptic device or gamepad; false when there is none.
  bool Vibrate(int ms);
  void RequestQuit();

  // Window mode and size (screen units); used by the F11 / Alt+Enter keys.
  void SetFullscreen(bool on);
  bool Fullscreen() const;
  void Resize(int width, int height);
  // "vsync-adaptive", "vsync" or "sleep": how frames are being paced.
  const std::string& PacingMode() const;
  // Warnings raised while opening (a damaged state file, ...).
  const std::vector<std::string>& Warnings() const;

  struct Impl;

 private:
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace trawl::backend
