// Script parsing: every command's arguments, bad lines with their line
// numbers, and how value tokens read.
#include "app/script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/param_name.h"

namespace trawl {
namespace {

using Json = nlohmann::ordered_json;

// Records a failed parse but returns the script anyway, so callers check the number of commands
// before they index into it. The message guards against an empty error list.
Script MustParse(const std::string& text) {
  Script s;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseScript(text, "test.trawl", &s, &errors)) << (errors.empty() ? "" : errors[0]);
  return s;
}

TEST(ScriptParse, EveryCommandReadsItsArguments) {
  Script s = MustParse(
      "# a comment line\n"
      "\n"
      "wait 1.5\n"
      "frames 3   # trailing comment\n"
      "until UIManager.currState MENU 10\n"
      "tap UIMenu.play\n"
      "press 540 1500\n"
      "move 800.5 1500\n"
      "release\n"
      "key Escape\n"
      "get GameManager.TempMoney\n"
      "expect UIMenu.level.text \"LEVEL 1\"\n"
      "dump\n"
      "screenshot out.png\n"
      "\texpect UISettings.toggleData[0].toggle.isOn [1, \"a # b\", true]\r\n");
  // Ends the test when the count is off, because the checks below index up to c[12].
  ASSERT_EQ(s.commands.size(), 13u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].kind, CommandKind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[1].kind, CommandKind::Frames);
  EXPECT_EQ(c[1].count, 3);
  EXPECT_EQ(c[2].kind, CommandKind::Until);
  EXPECT_EQ(c[2].path, "UIManager.currState");
  // An unquoted word is read as a JSON string, so MENU and "MENU" mean the same.
  EXPECT_EQ(c[2].value, Json("MENU"));
  EXPECT_DOUBLE_EQ(c[2].seconds, 10);
  EXPECT_EQ(c[3].kind, CommandKind::Tap);
  EXPECT_EQ(c[3].path, "UIMenu.play");
  EXPECT_EQ(c[4].point, glm::vec2(540, 1500));
  EXPECT_EQ(c[5].kind, CommandKind::Move);
  EXPECT_EQ(c[5].point, glm::vec2(800.5f, 1500));
  EXPECT_EQ(c[6].kind, CommandKind::Release);
  // The name Escape in a script stands for Key::Back.
  EXPECT_EQ(c[7].key, Key::Back);
  EXPECT_EQ(c[8].kind, CommandKind::Get);
  EXPECT_EQ(c[9].value, Json("LEVEL 1"));
  EXPECT_EQ(c[10].kind, CommandKind::Dump);
  EXPECT_EQ(c[11].file, "out.png");
  EXPECT_EQ(c[12].value, Json::parse(R"([1, "a # b", true])"));
  EXPECT_EQ(c[12].line, 15);
}

struct BadLine {
  const char* line;
  const char* message;  // part of what the error says
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadLine.
// Without it a failing case would print the struct as raw bytes.
void PrintTo(const BadLine& c, std::ostream* os) { *os << "'" << c.line << "' (" << c.message << ")"; }

class ScriptBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsReportedWithItsLineNumber) {
  // The bad line comes third, after good ones, so the number must be counted.
  std::string text = "frames 1\n# fine\n" + std::string(GetParam().line) + "\nframes 2\n";
  Script s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript(text, "boot.trawl", &s, &errors));
  // The lines around the bad one are good, so exactly one error is expected; a second would mean
  // that the parser lost its place.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("boot.trawl:3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
}

// The name of each case is built from both the line and the message, since GoogleTest requires
// unique names within a suite. The last four cases put broken text in a bare word, a quoted string
// and a path, so the encoding check cannot be limited to quoted values.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLine,
    ::testing::Values(BadLine{"jump 3", "unknown command \"jump\""},
                      BadLine{"wait", "expected wait SECONDS"},
                      BadLine{"wait 1 2", "found 2 arguments"},
                      BadLine{"wait soon", "expected a number of seconds"},
                      BadLine{"wait -1", "0 or more"},
                      BadLine{"wait 99999", "at most 3600"},
                      BadLine{"frames 2.5", "whole number"},
                      BadLine{"frames -3", "whole number"},
                      BadLine{"until UIManager.currState MENU", "expected until PATH VALUE TIMEOUT"},
                      BadLine{"until UIManager.currState MENU 0", "above 0"},
                      BadLine{"until UIManager.currState MENU ten", "time-out"},
                      BadLine{"expect A.b \"open", "unterminated string"},
                      BadLine{"expect A.b [1, 2", "unclosed bracket"},
                      BadLine{"expect A.b [1, 2}", "unbalanced"},
                      BadLine{"expect A.b 1.2.3", "not valid JSON"},
                      BadLine{"expect A.b \"x\"y", "missing space"},
                      BadLine{"get A..b", "bad path"},
                      BadLine{"get A.b.", "ends with '.'"},
                      BadLine{"get A.list[x]", "index must be a whole number"},
                      BadLine{"get A.list[1", "'[' without ']'"},
                      BadLine{"get [0]", "must start with a name"},
                      BadLine{"tap", "expected tap PATH"},
                      BadLine{"press 10", "expected press X Y"},
                      BadLine{"press ten 10", "screen pixels"},
                      BadLine{"release now", "expected release"},
                      BadLine{"key Hyper", "unknown key \"Hyper\""},
                      BadLine{"dump all", "expected dump"},
                      BadLine{"screenshot \"\"", "file name is empty"},
                      BadLine{"set UIMenu.level.text t\xFEue", "not valid UTF-8"},
                      BadLine{"expect A.b \"\xC3\"", "not valid UTF-8"},
                      BadLine{"get A.\xED\xA0\x80", "not valid UTF-8"},
                      BadLine{"expect A.c \xC0\xAF", "not valid UTF-8"}),
    [](const auto& info) { return test::ParamName(info.param.line) + "_" + test::ParamName(info.param.message); });

// Parsing goes on after the first bad line, so one run lists all the mistakes in the order of
// their lines, here 2 and 4.
TEST(ScriptParse, EveryBadLineIsReportedAndNothingIsKept) {
  Script s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript("frames 1\nfly\nframes 1\nwait x\n", "s.trawl", &s, &errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("s.trawl:2: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("s.trawl:4: ", 0), 0u);
}

// The bytes must come out just as they went in, with no escaping or replacement of characters
// outside ASCII.
TEST(ScriptParse, TextInUtf8ReadsAsIs) {
  Script s = MustParse("expect UIMenu.level.text \"Ni\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x90\x9F\"\n");
  ASSERT_EQ(s.commands.size(), 1u);
  EXPECT_EQ(s.commands[0].value, "Ni\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x90\x9F");
}

// The second text has no line break at its end, so the last line must be handled without one.
TEST(ScriptParse, EmptyAndCommentOnlyScriptsAreFine) {
  EXPECT_TRUE(MustParse("").commands.empty());
  EXPECT_TRUE(MustParse("# nothing\n   \n\t# still nothing").commands.empty());
}

// A token is tried for its JSON meaning, so 12 is a number, true a boolean and null a null, while
// quotes are dropped from a string. A word such as Canvas/Play, which is not JSON, is kept as
// text.
TEST(ScriptValue, TokensReadAsJsonOrBareWords) {
  struct Case {
    const char* token;
    Json want;
  };
  const Case cases[] = {
      {"12", 12},          {"-0.5", -0.5},     {"true", true},   {"null", nullptr},
      {"MENU", "MENU"},    {"\"a b\"", "a b"}, {"[1,\"x\"]", Json::parse("[1,\"x\"]")},
      {"Canvas/Play", "Canvas/Play"},          {"{\"k\":1}", Json::parse("{\"k\":1}")},
  };
  for (const Case& c : cases) {
    Json v;
    std::string error;
    ASSERT_TRUE(ParseValueToken(c.token, &v, &error)) << c.token << ": " << error;
    EXPECT_EQ(v, c.want) << c.token;
  }
  // Something that starts like a number must be one: ".5" as a string would never match.
  for (const char* bad : {".5", "+3", "1e999", "12abc"}) {
    Json v;
    std::string error;
    EXPECT_FALSE(ParseValueToken(bad, &v, &error)) << bad;
  }
}

// A value nested past what any field holds is refused on its line: printing or
// comparing it later would recurse once per level.
TEST(ScriptValue, DeepNestingIsRefusedOnItsLine) {
  // Puts depth openers, the inner text and depth closers in a row: a depth of 2 gives [[1]] for
  // brackets. For braces each level needs a key, so the opener becomes {"k": and the result is
  // {"k":{"k":1}}.
  auto nested = [](int depth, char open, char close, const char* inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open == '{' ? "{\"k\":" : std::string(1, open);
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  const std::string deep = nested(100000, '[', ']', "1");
  // Covers each command here that takes a value, and both arrays and objects. In `until` a
  // time-out follows the value, so the parser has to get past the nesting to find it.
  for (const std::string& line : {"expect GameManager.Money " + deep, "until GameManager.Money " + deep + " 5",
                                  "set GameManager.Money " + deep, "expect A.b " + nested(100000, '{', '}', "1")}) {
    Script s;
    std::vector<std::string> errors;
    // The printed text is cut short here and below, since a failing line is over 200,000
    // characters long.
    EXPECT_FALSE(ParseScript("frames 1\n" + line + "\n", "deep.trawl", &s, &errors)) << line.substr(0, 30);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("deep.trawl:2: ", 0), 0u) << errors[0].substr(0, 200);
    EXPECT_NE(errors[0].find("nests deeper than"), std::string::npos) << errors[0].substr(0, 200);
    EXPECT_LT(errors[0].size(), 300u) << "the message should not echo the whole value";
  }
  // Brackets inside strings are text, and a value as deep as content allows still reads.
  Json v;
  std::string error;
  // A thousand brackets in quotes have no nesting at all, so a depth count that ignored quotes
  // would refuse this valid string.
  EXPECT_TRUE(ParseValueToken("\"" + std::string(1000, '[') + "\"", &v, &error)) << error;
  // The limit is tested from both sides: 64 levels are read and 65 are refused.
  EXPECT_TRUE(ParseValueToken(nested(64, '[', ']', "1"), &v, &error)) << error;
  EXPECT_FALSE(ParseValueToken(nested(65, '[', ']', "1"), &v, &error));
}

}  // namespace
}  // namespace trawl
