#pragma once
// Paths into the running game, as the automation driver reads them:
// `UISettings.toggleData[0].toggle.isOn`. The first segment names a
// component type found in the scene (inactive objects included) or one of the
// roots Time, Audio and Device; the rest follow fields, properties and
// indexes through the field tables.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace trawl {

class Object;

struct PathSegment {
  std::string name;
  std::vector<size_t> indexes;  // `[i]` after the name, in order
};

// Syntax only: names separated by dots, each followed by any number of [i].
bool SplitPath(std::string_view path, std::vector<PathSegment>* out, std::string* error);

struct PathValue {
  bool ok = false;
  nlohmann::ordered_json value;  // as printed: enums by name, empty refs null
  Object* object = nullptr;      // the object or component reached, if any
  std::string error;             // "path P: no member \"x\" of P'" when not ok
};

// Resolves `path` in the running engine's scene.
PathValue ResolvePath(std::string_view path);

}  // namespace trawl
