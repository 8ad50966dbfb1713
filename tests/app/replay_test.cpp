// Recordings: the writer's lines read back to the same frames, and every
// kind of damage is refused naming its line.
#include "app/replay.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trawl {
namespace {

const char* kHeader = R"({"format":"trawl-recording","version":1,"game":"0.1.0","seed":7,"screen":[540,960],"scene":"Scenes/Main","save":{}})";

// Leaves kind at its default and fills in only the pointer part of the event.
InputEvent Pointer(PointerEvent::Type t, float x, float y) {
  InputEvent e;
  e.pointer = {t, {x, y}};
  return e;
}

// Writes six frames to a file, reads them back and compares them with exact equality,
// floating-point values included. The values are picked to be awkward in text, so a writer that
// rounds its numbers would fail.
TEST(Recording, WrittenFramesReadBackExactly) {
  auto dir = test::MakeTempDir("trawl-recording");
  auto file = dir / "run.jsonl";
  Recording header;
  header.game = "9.9";
  // Larger than 32 bits can hold, so a seed cut down on its way through the file would show.
  header.seed = 12345678901234ull;
  header.screen = {540, 960};
  // The quotes and the line break have to be escaped in the header, since a raw line break would
  // split it into two lines.
  header.save["prefs.json"] = "{\"money\": 5}\n";
  std::vector<InputFrame> frames;
  auto frame = [](double dt, glm::ivec2 screen, std::vector<InputEvent> events) {
    return InputFrame{dt, screen, std::move(events)};
  };
  InputEvent key, pad, all;
  key.kind = InputEvent::Kind::KeyTap;
  key.key = Key::Back;
  pad.kind = InputEvent::Kind::Gamepad;
  pad.padRight = true;
  pad.stickX = -0.3f;
  all.kind = InputEvent::Kind::AllKeysUp;
  frames.push_back(frame(1.0 / 60, {540, 960}, {}));
  frames.push_back(frame(1.0 / 60, {540, 960}, {}));
  frames.push_back(frame(0.1, {540, 960}, {}));
  // Neither this dt nor the coordinates 183.6 and 1/3 are exact in binary, so they match only if
  // enough digits are written. Two events in one frame also check that their order is kept.
  frames.push_back(frame(0.0123456789, {540, 960}, {Pointer(PointerEvent::Type::Press, 183.6f, 1.0f / 3), key}));
  // The screen changes size here, so a frame must bring its own size back and not just the one in
  // the header.
  frames.push_back(frame(1.0 / 60, {800, 600}, {pad, all, Pointer(PointerEvent::Type::Release, 0, 0)}));
  frames.push_back(frame(1.0 / 60, {800, 600}, {}));
  {
    // The block ends the writer's life before the file is read. Close is called by hand because
    // its result and error text are checked.
    RecordingWriter w;
    std::string error;
    ASSERT_TRUE(w.Open(file, header, &error)) << error;
    for (const InputFrame& f : frames) w.Add(f);
    ASSERT_TRUE(w.Close(&error)) << error;
  }
  Recording back;
  std::string error;
  ASSERT_TRUE(ReadRecording(file, &back, &error)) << error;
  EXPECT_TRUE(back.complete);
  EXPECT_EQ(back.seed, header.seed);
  EXPECT_EQ(back.game, "9.9");
  EXPECT_EQ(back.screen, header.screen);
  EXPECT_EQ(back.save, header.save);
  // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
  ASSERT_EQ(back.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(back.frames[i].dt, frames[i].dt) << i;
    EXPECT_EQ(back.frames[i].screen, frames[i].screen) << i;
    ASSERT_EQ(back.frames[i].events.size(), frames[i].events.size()) << i;
    for (size_t j = 0; j < frames[i].events.size(); ++j) {
      const InputEvent &a = back.frames[i].events[j], &b = frames[i].events[j];
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.pointer.type, b.pointer.type);
      EXPECT_EQ(a.pointer.position, b.pointer.position);
      EXPECT_EQ(a.key, b.key);
      EXPECT_EQ(a.padRight, b.padRight);
      EXPECT_EQ(a.stickX, b.stickX);
    }
  }
  // The two quiet 1/60 s frames share a line.
  std::ifstream in(file);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) ++lines;
  // Seven lines: the header, five for the six frames, and the end line. Only the first two frames
  // merge. The third differs in dt, the next two carry input, and the last is quiet but follows a
  // frame with input.
  EXPECT_EQ(lines, 1 + 4 + 1 + 1);
}

struct Broken {
  std::string text;
  std::string message;  // the error must hold it, after "run.jsonl:LINE: "
};

TEST(Recording, DamageIsNamedWithItsLine) {
  // A std::string, so that the cases can join it to literals with +.
  const std::string h = kHeader;
  const Broken cases[] = {
      {"", "run.jsonl:1: the recording is empty"},
      {"{\"dt\": 0.1}\n", "run.jsonl:1: not a recording"},
      {"not json\n", "run.jsonl:1: not a line of JSON"},
      {R"({"format":"trawl-recording","version":2,"seed":1,"screen":[1,1]})", "run.jsonl:1: header: recording version 2"},
      {R"({"format":"trawl-recording","version":1,"screen":[1,1]})", "run.jsonl:1: header: \"seed\" is missing"},
      {R"({"format":"trawl-recording","version":1,"seed":1,"screen":[0,5]})", "run.jsonl:1: header: \"screen\""},
      {R"({"format":"trawl-recording","version":1,"seed":1,"screen":[5,5],"scene":"../x"})", "header: \"scene\""},
      {R"({"format":"trawl-recording","version":1,"seed":1,"screen":[5,5],"save":{"passwd":""}})", "not a save file"},
      {R"({"format":"trawl-recording","version":1,"seed":1,"screen":[5,5],"colour":1})", "unknown key \"colour\""},
      {h + "\n{\"n\": 3}\n", "run.jsonl:2: frame: \"dt\" is missing"},
      {h + "\n{\"dt\": -0.01}\n", "run.jsonl:2: frame: \"dt\" must be a number of seconds from 0 to 0.1"},
      {h + "\n{\"dt\": 0.01, \"n\": 0}\n", "run.jsonl:2: frame: \"n\" must be a whole number 1 or more"},
      {h + "\n{\"dt\": 0.01, \"n\": 2, \"in\": [[\"press\", 1, 2]]}\n", "\"n\" repeats frames without input only"},
      {h + "\n\n{\"dt\": 0.01, \"in\": [[\"press\", 1]]}\n", "run.jsonl:3: frame: \"press\" takes 2 values"},
      {h + "\n{\"dt\": 0.01, \"in\": [[\"key\", \"Tab\"]]}\n", "\"key\": unknown key \"Tab\""},
      {h + "\n{\"dt\": 0.01, \"in\": [[\"pad\", true, false, 3]]}\n", "a stick from -1 to 1"},
      {h + "\n{\"dt\": 0.01, \"in\": [[\"jump\"]]}\n", "unknown input kind \"jump\""},
      {h + "\n{\"dt\": 0.01, \"in\": {}}\n", "\"in\" must be a list"},
      {h + "\n{\"dt\": 0.01, \"speed\": 2}\n", "unknown key \"speed\" (dt, n, screen, in)"},
      {h + "\n{\"dt\": 0.01}\n{\"end\": true, \"frames\": 2}\n", "run.jsonl:3: the end line counts 2 frames, the file holds 1"},
      {h + "\n{\"end\": true, \"frames\": 0}\n{\"dt\": 0.01}\n", "run.jsonl:3: a line after the end line"},
      {h + "\n[1, 2]\n", "run.jsonl:2: expected a frame"},
  };
  // A new Recording and error text for each case keep one failure from colouring the next.
  for (const Broken& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, "run.jsonl", &r, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n-> " << error;
  }
  Recording r;
  std::string error;
  // One line with "n" of 3 unfolds into three frames. Parsing succeeds although the end line is
  // absent, so complete is the only sign of a cut-off run and callers that care must look at it.
  ASSERT_TRUE(ParseRecording(std::string(kHeader) + "\n{\"dt\": 0.01, \"n\": 3}\n", "run.jsonl", &r, &error)) << error;
  EXPECT_FALSE(r.complete) << "a run cut short still plays, without its end line";
  EXPECT_EQ(r.frames.size(), 3u);
}

}  // namespace
}  // namespace trawl
