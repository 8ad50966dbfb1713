#pragma once
// The composition root of the game: every folder's component types go into
// the registry here, and the game's scene is started from here.
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/engine.h"

namespace trawl {

// The engine options of a run of the game: every way of running it (a
// window, a script, the bot, a replay, the content check) starts here.
EngineOptions SessionOptions(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir,
                             uint64_t seed = EngineOptions{}.seed, glm::ivec2 screen = EngineOptions{}.screen,
                             bool headless = true);

// Registers every component type of the game with the running engine; each
// engine needs it once (calling it again changes nothing).
void RegisterGameComponents();
// Registers the game's types and clones a scene template (the game's is
// "Scenes/Main") into the live scene; the boot starts on the next frame.
// False (with the reason) when the scene cannot be loaded.
bool StartGame(const std::string& scene, std::string* error);
inline bool StartGame(std::string* error) { return StartGame("Scenes/Main", error); }
// Set when the boot stopped on missing content (empty while all is well).
std::string BootError();

// For a run no script reads (play in a window, the bot's stages): the engine
// keeps no record of the clips played and vibrations asked for.
void KeepNoPlayRecords(Engine& engine);

}  // namespace trawl
