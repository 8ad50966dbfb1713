#include "platform/device.h"

#include <string>

#include "platform/log.h"

namespace trawl {

void Device::Vibrate(int ms) {
  if (!vibrationEnabled || ms <= 0) return;
  vibrations_.push_back(ms);
  if (vibrateBackend) vibrateBackend(ms);
}

void Device::SetResolution(int width, int height, bool fullscreen) {
  requestedResolution = {width, height};
  requestedFullscreen = fullscreen;
  if (resolutionBackend) resolutionBackend(width, height, fullscreen);
}

void Device::Quit() { quit_ = true; }

}  // namespace trawl
