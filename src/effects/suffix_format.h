#pragma once
// Whole numbers in short form: 1234 -> "1.23K", 123456789 -> "123.45M".
// At most two digits after the point, truncated, trailing zeros dropped.
// Thousands are "K", "M", "B", "T"; beyond that come generated suffixes
// ("a".."z" without "k", then "aa".."az", "ba".."bz", ...).
//
// The suffix list is built on first use and grown block by block; like the
// sign flag it is shared by all callers, so use it from the main thread only.
#include <string>
#include <vector>

namespace trawl {

class SuffixFormat {
 public:
  static std::string FormatWithSuffix(int num);

  // The steps behind it, open for tools and tests.
  // Formats a string of decimal digits (no sign).
  static std::string FormatNumberWithSuffix(const std::string& num);
  // The suffix for 1000 to the power `suffixID`; empty for units, for a
  // negative index and past the last two-letter block ("zz").
  static std::string GetSuffixForNumber(int suffixID);

  static std::vector<std::string> suffixList;
  static int generationCount;
  static bool negative;

 private:
  static void CreateFirstSuffix();
  static void IncreaseSuffixList(std::vector<std::string>& list, int index);
};

}  // namespace trawl
