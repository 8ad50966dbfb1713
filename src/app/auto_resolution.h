#pragma once
// --auto-resolution: the frame-rate governor ships in the scene unarmed. This
// arms it when the first game starts, so a slow machine drops to a render
// size it can keep up with while the stage is on screen.
#include <string>

namespace trawl {

// Call after the game's scene is in place. False (with the reason) when the
// scene has no governor to arm.
bool ArmAutoResolution(std::string* error);

}  // namespace trawl
