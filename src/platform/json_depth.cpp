/*
 * Counts open brackets in a single pass without recursion, so checking deep text costs no stack.
 */
#include "platform/json_depth.h"

namespace trawl {

bool JsonNestingTooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false, escape = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote doesn't end the
      // string.
      if (escape) escape = false;
      else if (c == '\\') escape = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

}  // namespace trawl
