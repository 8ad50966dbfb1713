#pragma once
#include <string>

namespace trawl {

// Registers every component type of the game with the registry.
void RegisterGameComponents();
// Clones a scene template (the game's is "Scenes/Main") into the live scene;
// the boot starts on the next frame. False (with the reason) when the scene
// cannot be loaded.
bool StartGame(const std::string& scene, std::string* error);
inline bool StartGame(std::string* error) { return StartGame("Scenes/Main", error); }
// Set when the boot stopped on missing content (empty while all is well).
std::string BootError();

}  // namespace trawl
