/*
 * Calls the window backend linked into the program; with no module to load, ownFault is always
 * false.
 */
#include "app/window_open.h"

namespace trawl {

std::unique_ptr<backend::GameWindow> OpenWindow(const backend::WindowOptions& options, std::string* error,
                                                bool* ownFault) {
  if (ownFault) *ownFault = false;
  return backend::OpenGameWindow(options, error);
}

}  // namespace trawl
