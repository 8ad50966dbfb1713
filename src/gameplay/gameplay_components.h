#pragma once

namespace trawl {

// Registers the component types of the gameplay folder with the registry.
void RegisterGameplayComponents();

}  // namespace trawl
