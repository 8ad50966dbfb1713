#include "platform/device.h"

#include <string>

#include <glm/glm.hpp>

#include "platform/log.h"
#include "platform/player_prefs.h"

namespace trawl {

void Device::Vibrate(int ms) {
  if (!vibrationEnabled || ms <= 0) return;
  if (recordVibrations) vibrations_.push_back(ms);
  if (vibrateBackend) vibrateBackend(ms);
}

namespace {
// Below this the picture is mush; nothing asks for it, but a request must not
// make a zero-sized target.
constexpr float kMinRenderScale = 1.0f / 16.0f;
}  // namespace

void Device::SetResolution(int width, int height, bool fullscreen) {
  if (width < 1 || height < 1) {
    Log::Warning("Device: resolution " + std::to_string(width) + "x" + std::to_string(height) +
                 " is not a size; the render scale stays as it is");
    return;
  }
  requestedResolution = {width, height};
  requestedFullscreen = fullscreen;
  const glm::vec2 screen = glm::max(Engine::Get().screenSize(), glm::ivec2(1));
  renderScale = glm::clamp(glm::vec2(width, height) / screen, glm::vec2(kMinRenderScale), glm::vec2(1.0f));
  if (resolutionBackend) resolutionBackend(renderScale);
}

glm::ivec2 Device::resolution() const {
  const glm::vec2 screen = Engine::Get().screenSize();
  return glm::max(glm::ivec2(glm::round(screen * renderScale)), glm::ivec2(1));
}

void Device::Quit() {
  quit_ = true;
  // Whatever the program does after the request, nothing set is lost.
  if (auto* prefs = Engine::Get().FindService<PlayerPrefs>()) prefs->Flush();
}

}  // namespace trawl
