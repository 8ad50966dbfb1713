#pragma once

namespace trawl {

// Registers the stage, camera and skin-preview components.
void RegisterGameplayComponents();

}  // namespace trawl
