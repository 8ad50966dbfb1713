// Short numbers with magnitude suffixes, and the generated suffix blocks.
#include "effects/suffix_format.h"

#include <climits>
#include <string>

#include <gtest/gtest.h>

namespace trawl {
namespace {

struct Case {
  int num;
  const char* text;
};

TEST(SuffixFormat, ShortFormsTruncateToTwoDecimalsAndDropTrailingZeros) {
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1001, "1K"},        // the third decimal never shows
      {1010, "1.01K"},
      {1234, "1.23K"},
      {1999, "1.99K"},     // truncated, not rounded
      {10500, "10.5K"},
      {100000, "100K"},    // zeros before the point stay
      {999999, "999.99K"},
      {1000000, "1M"},
      {123456789, "123.45M"},
      {1000000000, "1B"},
      {INT_MAX, "2.14B"},
      {-5, "-5"},
      {-999, "-999"},
      {-1500, "-1.5K"},
      {-123456789, "-123.45M"},
      {INT_MIN, "-2.14B"},  // its magnitude does not fit an int, and still formats
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SuffixFormat::FormatWithSuffix(c.num), c.text) << c.num;
    EXPECT_EQ(SuffixFormat::negative, c.num < 0) << c.num;
  }
}

TEST(SuffixFormat, LongDigitStringsUseTheGeneratedSuffixes) {
  const struct {
    std::string digits;
    const char* text;
  } cases[] = {
      {"1234567890123", "1.23T"},
      {"1" + std::string(15, '0'), "1a"},
      {"25" + std::string(42, '0'), "25j"},   // 1000^14
      {"25" + std::string(45, '0'), "25l"},   // 1000^15: "k" is skipped
      {"123" + std::string(90, '0'), "123aa"},  // 1000^30
  };
  for (const auto& c : cases) EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(c.digits), c.text) << c.digits;
}

TEST(SuffixFormat, SuffixBlocksGrowOnDemand) {
  SuffixFormat::suffixList.clear();
  SuffixFormat::generationCount = 0;

  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(4), "T");
  EXPECT_EQ(SuffixFormat::suffixList.size(), 5u) << "the fixed entries only";
  EXPECT_EQ(SuffixFormat::generationCount, 0);

  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(30), "aa");
  EXPECT_EQ(SuffixFormat::generationCount, 2) << "blocks 0 and 1";
  ASSERT_EQ(SuffixFormat::suffixList.size(), 56u);

  const Case byIndex[] = {{0, ""},   {1, "K"},   {2, "M"},   {3, "B"},   {5, "a"},  {14, "j"},
                          {15, "l"}, {29, "z"},  {30, "aa"}, {55, "az"}, {56, "ba"}, {81, "bz"},
                          {705, "zz"}};
  for (const Case& c : byIndex) EXPECT_EQ(SuffixFormat::GetSuffixForNumber(c.num), c.text) << c.num;
  for (const std::string& s : SuffixFormat::suffixList) EXPECT_NE(s, "k");

  // Past the last two-letter block and below zero there is no suffix to give.
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(706), "");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(INT_MAX), "");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(-1), "");
  EXPECT_EQ(SuffixFormat::suffixList.size(), 706u);
}

}  // namespace
}  // namespace trawl
