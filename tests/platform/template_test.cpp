// Templates built from JSON: every problem names the file and the JSON pointer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class TemplateTest : public test::RecorderTest {};

TEST_F(TemplateTest, TemplateErrorsNameFileAndPointer) {
  auto& store = engine->Service<ResourceStore>();
  struct Case {
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"name":"x","components":[{"type":"Recorder","fields":{"buddy":{"ref":"Nope"}}}]})",
       "t.json: /components/0/fields/buddy: reference \"Nope\" names no object"},
      {R"({"name":"x","components":[{"type":"Recorder","fields":{"tag":5}}]})",
       "t.json: /components/0/fields/tag: expected a string"},
      {R"({"name":"x","components":[{"type":"Nobody"}]})", "t.json: /components/0/type: unknown component type"},
      {R"({"name":"x","children":[{"instance":"Missing/Thing"}]})", "t.json: /children/0/instance: template"},
      {R"({"name":"x","colour":1})", "t.json: /colour: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // One store serves the whole table, so the count is taken just before each build. Without it,
    // a problem left by an earlier case could pass for this one's.
    size_t before = store.problems().size();
    EXPECT_EQ(store.BuildTemplate(c.json, Json::parse(c.json), "t.json"), nullptr);
    ASSERT_GT(store.problems().size(), before);
    // The match is on a substring, so a case may give only the start of a message, as the missing
    // instance does with "template". Only the newest problem is read, so the one a case expects
    // must be the last that its build reports.
    EXPECT_NE(store.problems().back().find(c.expect), std::string::npos) << store.problems().back();
  }
}

}  // namespace
}  // namespace trawl
