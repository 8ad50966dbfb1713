#pragma once
// trawl --check-content: everything the game would trip over in a content
// folder, found without running it.
#include <filesystem>
#include <string>
#include <vector>

namespace trawl {

// Every problem in `contentDir`, each naming its file (and the JSON pointer
// where there is one): templates, clips and animation sets that do not load;
// the scene `scene` and, when it boots the game, the screens, sounds, stages
// and rigs the boot loads; names in templates of animation sets, clips,
// models and sprites that are not there; a broken sprite atlas; a second
// single-instance manager (GameManager, UIManager, ...) anywhere. Needs an
// engine over `contentDir` with the game's components registered.
std::vector<std::string> ContentProblems(const std::filesystem::path& contentDir, const std::string& scene);

// The same checks for one template (and what it instances), on a store and
// animation library of their own: what loading it finds and what its fields
// name that is not there. No folder walk, no boot resources, no stages.
std::vector<std::string> TemplateProblems(const std::filesystem::path& contentDir, const std::string& path);

// The whole check as a program: prints the problems, returns 0 or 1.
int CheckContent(const std::filesystem::path& contentDir, const std::string& scene);

}  // namespace trawl
