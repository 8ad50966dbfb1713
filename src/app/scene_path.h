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

// Resolves `path` in the running engine's scene. A type root takes an index
// too: `FishMovement[3]` is the fourth of that type in scene order, inactive
// objects included.
PathValue ResolvePath(std::string_view path);

// Sets the field or property `path` reaches to `value` (JSON, loaded as
// content is). False with the reason when the path does not resolve, reaches
// something that cannot be set (an object, a reference, a read-only property,
// a part of a computed value) or the value does not fit.
bool SetPath(std::string_view path, const nlohmann::ordered_json& value, std::string* error);

}  // namespace trawl
