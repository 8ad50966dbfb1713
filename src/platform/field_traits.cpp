/*
 * Reads floats, float vectors and colours from JSON and prints colours as hex text, for traits too
 * long to keep in the header. A loader that meets a bad value reports it through
 * LoadContext::Error with the JSON pointer of the value or element at fault and returns, so
 * callers learn of a failure only from the context. Numbers in arrays pass through JsonToFloat,
 * which refuses them before they could become infinite.
 */
#include "platform/field_traits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace trawl {

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Reads a double first so that the range is checked before narrowing. out is written only on
// success, so a caller may pass the field itself.
bool JsonToFloat(const Json& j, float* out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  *out = static_cast<float>(d);
  return true;
}

// Components are stored as they are accepted: for [1, "a", 3] out[0] is already 1 when the error
// at /1 is reported, and the other two keep their old values.
void LoadVec(float* out, int n, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error(ptr, "expected an array of " + std::to_string(n) + " numbers, found " + JsonTypeName(j));
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      ctx.Error(ptr + "/" + std::to_string(i), "expected a number, found " + JsonTypeName(j[static_cast<size_t>(i)]));
      return;
    }
    if (!JsonToFloat(j[static_cast<size_t>(i)], &out[i])) {
      ctx.Error(ptr + "/" + std::to_string(i), "number out of range");
      return;
    }
  }
}

void FieldTraits<Color>::Load(Color& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        int comps[4] = {0, 0, 0, 255};
        bool ok = true;
        // "#FF8000" runs i = 0, 2, 4 and gives 255, 128, 0 with alpha left at 255; nine characters
        // add i = 6 for alpha.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
          int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
          if (hi < 0 || lo < 0) ok = false;
          else comps[i / 2] = hi * 16 + lo;
        }
        if (ok) {
          v = {comps[0] / 255.0f, comps[1] / 255.0f, comps[2] / 255.0f, comps[3] / 255.0f};
          return;
        }
      }
    }
    ctx.Error(ptr, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Collected locally so that a bad component leaves v untouched; with three numbers alpha stays
    // 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        ctx.Error(ptr + "/" + std::to_string(i), "expected a number");
        return;
      }
      if (!JsonToFloat(j[i], &c[i])) {
        ctx.Error(ptr + "/" + std::to_string(i), "number out of range");
        return;
      }
    }
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  ctx.Error(ptr, "expected a colour, found " + JsonTypeName(j));
}

OrderedJson FieldTraits<Color>::Print(const Color& v) {
  // Rounds to the nearest byte: 0.5 * 255 = 127.5 becomes 128 and prints as 80.
  auto b = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  char buf[16];
  if (b(v.a) == 255) std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(v.r), b(v.g), b(v.b));
  else std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(v.r), b(v.g), b(v.b), b(v.a));
  return std::string(buf);
}

}  // namespace trawl
