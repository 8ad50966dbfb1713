#pragma once
// Reading a content file's JSON text. Nothing in the text may throw out of a
// loader: a syntax error, a number too big for a double or nesting past the
// limit all come back as a message with the JSON pointer of the place.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

namespace trawl {

struct JsonTextError {
  std::string pointer;  // "/transform/position/0"; "" for the document itself
  std::string what;     // "number overflow parsing '1e400'"
  bool keyTwice = false;  // the text is JSON, but an object gives a key twice

  // "/transform/position/0: not valid JSON: number overflow parsing '1e400'",
  // "/components/0/type: the key \"type\" is given twice in this object".
  std::string Message() const;
};

// Parses `text` into `out`. False with `error` filled when the text is not
// JSON a loader can take (objects and arrays nest at most `maxDepth` deep).
bool ParseJsonText(std::string_view text, nlohmann::json* out, JsonTextError* error,
                   int maxDepth = kMaxJsonNesting);

// One JSON pointer step for an object member: '~' and '/' escaped.
std::string JsonPointerStep(std::string_view key);

}  // namespace trawl
