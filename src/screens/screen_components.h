#pragma once

namespace trawl {

// Registers the screen controllers with the registry.
void RegisterScreenComponents();

}  // namespace trawl
