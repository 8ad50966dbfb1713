#pragma once
// nlohmann's DOM parser recurses on nesting; a damaged content file must not
// take the stack with it. Readers check the text with this first.
#include <string_view>

namespace trawl {

// How deep content (and anything read like it) may nest: far past what any
// template or value needs, far short of what the stack can take.
constexpr int kMaxJsonNesting = 64;

// True when objects and arrays nest deeper than `limit` (strings are skipped).
bool JsonNestingTooDeep(std::string_view text, int limit);

}  // namespace trawl
