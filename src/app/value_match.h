#pragma once
// How the driver compares a printed value with the one a script wants.
#include <nlohmann/json.hpp>

namespace trawl {

// Numbers match within 1e-4 (also inside arrays and objects); strings,
// booleans and null match exactly; arrays element by element; objects key by key.
constexpr double kValueTolerance = 1e-4;
bool ValuesMatch(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected);

// Floats that came from single-precision fields print as their shortest
// single-precision text (0.3, not 0.30000001192092896).
nlohmann::ordered_json TidyFloats(nlohmann::ordered_json j);

}  // namespace trawl
