#pragma once
#include <string>

namespace trawl {

// Registers every component type of the game with the registry.
void RegisterGameComponents();
// Clones the main scene ("Scenes/Main") into the live scene; the boot starts
// on the next frame. False (with the reason) when the scene cannot be loaded.
bool StartGame(std::string* error);
// Set when the boot stopped on missing content (empty while all is well).
std::string BootError();

}  // namespace trawl
