// How the driver compares a value it read with the one a script expects.
#include "app/value_match.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace trawl {
namespace {

using Json = nlohmann::ordered_json;

// Every row goes through the JSON parser, so text layout plays no part. The numeric limit lies
// between 0.00009, which matches, and 0.0002, which does not. It also applies inside arrays and
// objects. Key order is ignored even though Json keeps it, while a missing key, a different length
// or a different type is a mismatch.
TEST(ValueMatch, NumbersWithinTheToleranceStringsExactly) {
  struct Case {
    const char* actual;
    const char* expected;
    bool match;
  };
  const Case cases[] = {
      {"1", "1.0", true},
      {"0.30000001192092896", "0.3", true},
      {"2.00009", "2", true},
      {"2.0002", "2", false},
      {"-5", "5", false},
      {"[1.00001, 2]", "[1, 2]", true},
      {"[1, 2]", "[1, 2, 3]", false},
      {"[[0.5, 1]]", "[[0.50001, 1]]", true},
      {"{\"a\":1,\"b\":\"x\"}", "{\"b\":\"x\",\"a\":1.00001}", true},
      {"{\"a\":1}", "{\"a\":1,\"b\":2}", false},
      {"\"MENU\"", "\"MENU\"", true},
      {"\"MENU\"", "\"menu\"", false},
      {"\"1\"", "1", false},
      {"true", "1", false},
      {"null", "null", true},
      {"null", "false", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ValuesMatch(Json::parse(c.actual), Json::parse(c.expected)), c.match) << c.actual << " vs " << c.expected;
}

TEST(ValueMatch, SinglePrecisionFloatsPrintShort) {
  // Widening 0.3f to double gives 0.30000001192092896, and a plain dump would show all those
  // digits.
  EXPECT_EQ(TidyFloats(Json(static_cast<double>(0.3f))).dump(), "0.3");
  EXPECT_EQ(TidyFloats(Json::parse("[0.30000001192092896, {\"x\": 0.10000000149011612}]")).dump(),
            "[0.3,{\"x\":0.1}]");
  // A double that is not a float keeps every digit.
  EXPECT_EQ(TidyFloats(Json(0.1)).dump(), "0.1");
  // One third has no exact float, so the value must come back unchanged, which is why the
  // comparison is exact.
  EXPECT_EQ(TidyFloats(Json(1.0 / 3.0)).get<double>(), 1.0 / 3.0);
}

}  // namespace
}  // namespace trawl
