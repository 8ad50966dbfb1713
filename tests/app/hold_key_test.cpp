// `hold NAME SECONDS` and `key NAME` in a script: what a component steering
// from the raw pointer sees while the driver holds or taps a steering key.
#include <sstream>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/script.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Polls the input once per tick, as a steering component would, and counts press edges, release
// edges and held frames. Key::Left is counted apart from the pointer, so a test can tell the key
// itself from the drag made out of it.
class DragRecorder : public Component {
 public:
  int downs = 0, ups = 0, heldFrames = 0, keyFrames = 0;
  // Both start at -1, which matches neither expected position (540 or 0), so a recorder that never
  // saw a press cannot pass by chance.
  float downX = -1, lastX = -1;
  void Tick() override {
    if (Input::GetPointerDown()) {
      ++downs;
      downX = Input::PointerPosition().x;
    }
    if (Input::GetPointer()) ++heldFrames;
    if (Input::GetPointerUp()) ++ups;
    if (Input::GetKey(Key::Left)) ++keyFrames;
    lastX = Input::PointerPosition().x;
  }
  static void Fields(FieldTable<DragRecorder>& t) { t.Add("downs", &DragRecorder::downs); }
};

class HoldKeyTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    Registry::Get().Register<DragRecorder>("DragRecorder");
    rec = GameObject::Create("Boat")->AddComponent<DragRecorder>();
  }
  // A script that does not parse is reported here and returns kExitBadLine, so the caller's check
  // for kExitOk stops the test before it reads the counters.
  int Run(const std::string& text) {
    Script s;
    std::vector<std::string> errors;
    if (!ParseScript(text, "test.trawl", &s, &errors)) {
      ADD_FAILURE() << errors[0];
      return kExitBadLine;
    }
    std::ostringstream out, err;
    return Driver(out, err).Run(s);
  }
  DragRecorder* rec = nullptr;
};

TEST_F(HoldKeyTest, HoldKeepsTheKeyDownForItsSecondsThenLetsGo) {
  // Half a second at 60 frames a second gives the 30 frames. The press frame counts as held too,
  // so heldFrames is 30 and not 29; the release frame adds only to ups.
  ASSERT_EQ(Run("hold Left 0.5\n"), kExitOk);
  EXPECT_EQ(Engine::Get().frameCount(), 31) << "30 frames held, one more for the release";
  EXPECT_EQ(rec->keyFrames, 30);
  EXPECT_EQ(rec->downs, 1);
  EXPECT_FLOAT_EQ(rec->downX, 540) << "the drag starts at the screen centre";
  EXPECT_EQ(rec->heldFrames, 30);
  EXPECT_EQ(rec->ups, 1) << "let go before the next command";
  EXPECT_FLOAT_EQ(rec->lastX, 0) << "held long enough for a full turn to the left";
}

TEST_F(HoldKeyTest, KeyIsAOneFramePress) {
  // D steers without being Key::Left, hence 0 key frames beside one press. The extra frames leave
  // room for the release to be seen.
  ASSERT_EQ(Run("key D\nframes 2\n"), kExitOk);
  EXPECT_EQ(rec->keyFrames, 0);
  EXPECT_EQ(rec->downs, 1);
  EXPECT_EQ(rec->heldFrames, 1);
  EXPECT_EQ(rec->ups, 1);
}

TEST(ScriptParse, HoldReadsAKeyAndSeconds) {
  Script s;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseScript("hold Right 1.5\nhold a 0.1\n", "t", &s, &errors)) << errors[0];
  EXPECT_EQ(s.commands[0].kind, CommandKind::Hold);
  EXPECT_EQ(s.commands[0].key, Key::Right);
  EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
  EXPECT_EQ(s.commands[1].key, Key::A);
  struct Bad {
    const char* line;
    const char* message;
  };
  // Zero is outside the range, and 4000 passes the upper limit of 3600.
  for (const Bad& b : {Bad{"hold Left", "expected hold NAME SECONDS"}, Bad{"hold Jump 1", "hold: unknown key \"Jump\""},
                       Bad{"hold Left 0", "hold: expected a number of seconds above 0"},
                       Bad{"hold Left soon", "expected a number of seconds"}, Bad{"hold Left 4000", "at most 3600"}}) {
    // Cleared each time so that the size check counts this line's error alone.
    errors.clear();
    EXPECT_FALSE(ParseScript(b.line, "t", &s, &errors)) << b.line;
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(b.message), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace trawl
