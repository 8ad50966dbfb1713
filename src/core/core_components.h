#pragma once

namespace trawl {

// Registers the managers, the deferred-call runner and the screen
// interfaces (so content can refer to a screen by what the states use).
void RegisterCoreComponents();

}  // namespace trawl
