#pragma once
// Where the game finds its content and keeps its saves.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trawl {

// The content dir when none is given: the source tree's content/ when the
// build tree is run in place, else the installed one, else the share dir next
// to the binary (a relocated install).
std::filesystem::path DefaultContentDir();

// The data dir: `flag` when given, else $XDG_DATA_HOME/trawl when that is an
// absolute path, else $HOME/.local/share/trawl. The dir is created. Empty on
// failure, with the reason in `error`.
std::filesystem::path ResolveDataDir(const std::optional<std::string>& flag, std::string* error);

// The directory holding the running executable (empty when it cannot be told).
std::filesystem::path ExecutableDir();

// Where the desktop program looks for its window module, in order: beside the
// binary (a build tree), then the installed library dir relative to it. Only
// the binary's own place decides: no working directory, variable or flag.
std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& exeDir);

}  // namespace trawl
