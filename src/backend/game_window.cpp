/*
 * Puts a concrete Window behind the virtual GameWindow interface and exports that through two C
 * entry points. OpenGameWindow opens the Window and wraps it in an adapter that owns it; from then
 * on each call is passed straight to the Window. The C functions hand the same adapter over as a
 * raw pointer and report the interface revision, which a loader has to compare before it makes any
 * virtual call.
 */
#include "backend/game_window.h"

#include <utility>

namespace trawl::backend {
namespace {

class WindowFace final : public GameWindow {
 public:
  // Takes sole ownership, so destroying the face destroys the window too.
  explicit WindowFace(std::unique_ptr<Window> window) : w_(std::move(window)) {}
  bool PumpEvents() override { return w_->PumpEvents(); }
  bool Suspended() const override { return w_->Suspended(); }
  glm::ivec2 ScreenSize() const override { return w_->ScreenSize(); }
  glm::ivec2 DrawableSize() const override { return w_->DrawableSize(); }
  void Render(const RenderFrame& frame) override { w_->Render(frame); }
  void SetRenderScale(glm::vec2 scale) override { w_->SetRenderScale(scale); }
  void ShowError(const std::string& title, const std::string& text) override { w_->ShowError(title, text); }
  bool SaveScreenshot(const std::string& pngPath, std::string* error) override {
    return w_->SaveScreenshot(pngPath, error);
  }
  void SetTargetFrameRate(int fps) override { w_->SetTargetFrameRate(fps); }
  void PaceFrame() override { w_->PaceFrame(); }
  double Now() const override { return w_->Now(); }
  std::unique_ptr<AudioBackend> OpenAudioInBackground(std::function<void(const std::string&)> onResult) override {
    return w_->OpenAudioInBackground(std::move(onResult));
  }
  bool Vibrate(int ms) override { return w_->Vibrate(ms); }
  const std::vector<std::string>& Warnings() const override { return w_->Warnings(); }
  int LastDrawCalls() const override { return w_->LastDrawCalls(); }

 private:
  std::unique_ptr<Window> w_;
};

}  // namespace

std::unique_ptr<GameWindow> OpenGameWindow(const WindowOptions& options, std::string* error) {
  std::unique_ptr<Window> window = Window::Open(options, error);
  // A failed open gives null here, so a WindowFace is never built around a null Window and its
  // methods need no check.
  if (!window) return nullptr;
  return std::make_unique<WindowFace>(std::move(window));
}

}  // namespace trawl::backend

// The module's entry points (see kOpenWindowSymbol); unused in a program that
// links the window directly.
extern "C" __attribute__((visibility("default"))) trawl::backend::GameWindow* trawl_open_window(
    const trawl::backend::WindowOptions* options, std::string* error) {
  // Ownership passes to the caller, who must delete the pointer; GameWindow's virtual destructor
  // makes that destroy the WindowFace. `options` is dereferenced and must not be null.
  return trawl::backend::OpenGameWindow(*options, error).release();
}
extern "C" __attribute__((visibility("default"))) int trawl_window_revision() {
  return trawl::backend::kGameWindowRevision;
}
