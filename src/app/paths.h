#pragma once
// Where the game finds its content and keeps its saves.
#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace trawl
