#pragma once

namespace trawl {

// Registers the sound manager and the other effect components.
void RegisterEffectsComponents();

}  // namespace trawl
