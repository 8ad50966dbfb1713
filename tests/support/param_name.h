#pragma once
// Names for the cases of parameterised tests. gtest accepts only [A-Za-z0-9_]
// in a case's name, and without a name of their own the cases show up in
// ctest as dumps of their bytes (pointers included, so they change between
// runs). A case's description becomes its name: "a burst at the start, in the
// first frame" -> "ABurstAtTheStartInTheFirstFrame", "wait 1 2" -> "Wait1_2",
// "frames -3" -> "FramesMinus3".
#include <cctype>
#include <string>
#include <string_view>

namespace trawl::test {

inline std::string ParamName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (size_t i = 0; i < description.size(); ++i) {
    const auto c = static_cast<unsigned char>(description[i]);
    if (!std::isalnum(c)) {
      const bool sign = c == '-' && (i == 0 || description[i - 1] == ' ') && i + 1 < description.size() &&
                        std::isdigit(static_cast<unsigned char>(description[i + 1]));
      if (sign) name += "Minus";
      wordStart = true;
      continue;
    }
    // Numbers either side of a gap stay apart, or "1 2" and "12" would meet.
    if (wordStart && std::isdigit(c) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
      name += '_';
    }
    name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
    wordStart = false;
  }
  return name.empty() ? "Blank" : name;
}

}  // namespace trawl::test
