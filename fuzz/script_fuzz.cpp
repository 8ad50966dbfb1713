// Automation scripts as anyone could write them: each input is a script.
// It is parsed, and every value it holds is then printed, compared and
// tidied the way the driver's expect, until, set and dump do, and every
// path split. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scene_path.h"
#include "app/script.h"
#include "app/value_match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trawl;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Script script;
  std::vector<std::string> errors;
  ParseScript(text, "fuzz.trawl", &script, &errors);
  for (const ScriptCommand& c : script.commands) {
    std::vector<PathSegment> segments;
    std::string error;
    if (!c.path.empty()) SplitPath(c.path, &segments, &error);
    const std::string printed = c.value.dump();
    ValuesMatch(c.value, c.value);
    ValuesMatch(TidyFloats(c.value), c.value);
    // set hands the value over as plain JSON, read back from its text.
    nlohmann::json plain = nlohmann::json::parse(printed, nullptr, false);
    (void)plain.dump();
  }
  return 0;
}
