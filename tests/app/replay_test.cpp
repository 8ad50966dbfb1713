// Recordings: the writer's lines read back to the same frames, and every
// kind of damage is refused naming its line.
#include "app/replay.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Version 1, written before the end line carried a checksum: still read.
const char* kHeader = R"({"format":"trawl-recording","version":1,"game":"0.1.0","seed":7,"screen":[540,960],"scene":"Scenes/Main","save":{}})";

// Leaves the kind alone, so it relies on a new InputEvent being a pointer event by default.
InputEvent Pointer(PointerEvent::Type t, float x, float y) {
  InputEvent e;
  e.pointer = {t, {x, y}};
  return e;
}

TEST(Recording, WrittenFramesReadBackExactly) {
  auto dir = test::MakeTempDir("trawl-recording");
  auto file = dir / "run.jsonl";
  Recording header;
  header.game = "9.9";
  // Too large for 32 bits, so a seed narrowed on the way would not compare equal.
  header.seed = 12345678901234ull;
  header.screen = {540, 960};
  // The quotes and the line break have to be escaped to fit into the one-line JSON header and must
  // come back unchanged.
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
  // 0.1 is the longest step a frame may have; the reader refuses anything above it.
  frames.push_back(frame(0.1, {540, 960}, {}));
  // Neither 0.0123456789 nor a third is exact in binary, so these show whether enough digits are
  // written to restore the same value.
  frames.push_back(frame(0.0123456789, {540, 960}, {Pointer(PointerEvent::Type::Press, 183.6f, 1.0f / 3), key}));
  // The screen changes here and differs from the header's, so the reader must carry the new size
  // on to this frame and the next.
  frames.push_back(frame(1.0 / 60, {800, 600}, {pad, all, Pointer(PointerEvent::Type::Release, 0, 0)}));
  frames.push_back(frame(1.0 / 60, {800, 600}, {}));
  {
    // The block ends the writer's life before the file is read back, and Close is called by hand
    // so that its error can be checked.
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
  ASSERT_EQ(back.frames.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // Compared exactly, with no tolerance: a step that is off in its last digit counts as a
    // failure.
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
  // Seven lines: the header, five for the six frames, and the end line. The last quiet frame
  // cannot join the one before it, which carries input.
  EXPECT_EQ(lines, 1 + 4 + 1 + 1);
}

struct Broken {
  std::string text;
  std::string message;  // the error must hold it, after "run.jsonl:LINE: "
};

TEST(Recording, DamageIsNamedWithItsLine) {
  const std::string h = kHeader;
  const Broken cases[] = {
      {"", "run.jsonl:1: the recording is empty"},
      {"{\"dt\": 0.1}\n", "run.jsonl:1: not a recording"},
      {"not json\n", "run.jsonl:1: not a line of JSON"},
      {R"({"format":"trawl-recording","version":3,"seed":1,"screen":[1,1]})", "run.jsonl:1: header: recording version 3"},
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
      // Nesting no recording has, where a message would print it.
      {h + "\n{\"dt\": 0.01, \"in\": [" + std::string(100000, '[') + std::string(100000, ']') + "]}\n",
       "run.jsonl:2: nests deeper than 64 levels"},
      {h + "\n{\"dt\": 0.01, \"n\": " + std::string(100000, '[') + std::string(100000, ']') + "}\n",
       "run.jsonl:2: nests deeper than 64 levels"},
      {std::string(100000, '[') + std::string(100000, ']') + "\n", "run.jsonl:1: nests deeper than 64 levels"},
  };
  for (const Broken& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, "run.jsonl", &r, &error)) << c.text;
    // Looks for the message anywhere in the error, so a case may give just the part that matters
    // to it.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n-> " << error;
  }
  Recording r;
  std::string error;
  // One line with "n" 3 unfolds into three separate frames.
  ASSERT_TRUE(ParseRecording(std::string(kHeader) + "\n{\"dt\": 0.01, \"n\": 3}\n", "run.jsonl", &r, &error)) << error;
  EXPECT_FALSE(r.complete) << "a run cut short still plays, without its end line";
  EXPECT_EQ(r.frames.size(), 3u);
}

// A recording as the writer leaves it, as text.
std::string WrittenRecording() {
  auto dir = test::MakeTempDir("trawl-recording");
  auto file = dir / "run.jsonl";
  Recording header;
  header.save["prefs.json"] = "{\"money\": 5}\n";
  RecordingWriter w;
  std::string error;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this function
  // has to return a string.
  EXPECT_TRUE(w.Open(file, header, &error)) << error;
  w.Add(InputFrame{1.0 / 60, header.screen, {}});
  // The 1710 is what a later test searches for and changes, so it must first appear in this press.
  w.Add(InputFrame{1.0 / 60, header.screen, {Pointer(PointerEvent::Type::Press, 656, 1710)}});
  w.Add(InputFrame{1.0 / 60, header.screen, {Pointer(PointerEvent::Type::Release, 656, 1710)}});
  w.Add(InputFrame{0.05, header.screen, {}});
  EXPECT_TRUE(w.Close(&error)) << error;
  // Binary mode keeps the bytes as they were written, with no line ends translated.
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Recording, EveryFlippedBitIsRefused) {
  const std::string good = WrittenRecording();
  Recording base;
  std::string error;
  // The untouched text must be accepted first, or the refusals below would prove nothing.
  ASSERT_TRUE(ParseRecording(good, "run.jsonl", &base, &error)) << error;
  ASSERT_TRUE(base.complete);
  // The checksum is needed from version 2 on, and the loop below depends on it for flips that
  // still parse.
  ASSERT_EQ(base.version, 2);
  // Each bit of the file flipped on its own: every one is refused (a flip
  // that still parses fails the checksum, and a flip in the version cannot
  // make it 1, which carries none).
  for (size_t at = 0; at < good.size(); ++at)
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
      Recording r;
      EXPECT_FALSE(ParseRecording(bad, "run.jsonl", &r, &error)) << "byte " << at << " bit " << bit << ":\n" << bad;
    }
  Recording r;
  std::string flipped = good;
  flipped[good.find("1710")] = '2';  // still a press on the screen
  EXPECT_FALSE(ParseRecording(flipped, "run.jsonl", &r, &error));
  EXPECT_NE(error.find("run.jsonl:6: the checksum \"crc32:"), std::string::npos) << error;
  EXPECT_NE(error.find("does not match the recording"), std::string::npos) << error;
}

TEST(Recording, TheChecksumSurvivesLineEndsAndIsNeededFromVersionTwo) {
  const std::string good = WrittenRecording();
  std::string crlf;
  // Each line end grows by one byte, yet the text must still pass, so the checksum cannot depend
  // on which kind of line end is used.
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  Recording r;
  std::string error;
  EXPECT_TRUE(ParseRecording(crlf, "run.jsonl", &r, &error)) << error;
  EXPECT_TRUE(r.complete);

  // Version 2 without its checksum is refused; version 1 never had one.
  std::string v2 = std::string(kHeader).replace(std::string(kHeader).find("\"version\":1"), 11, "\"version\":2");
  EXPECT_FALSE(ParseRecording(v2 + "\n{\"dt\": 0.01}\n{\"end\": true, \"frames\": 1}\n", "run.jsonl", &r, &error));
  EXPECT_NE(error.find("run.jsonl:3: the end line is {\"end\": true, \"frames\": N, \"check\""), std::string::npos)
      << error;
  // The same frame and end line pass under version 1, so it is the header's version that decides
  // whether a checksum is required.
  EXPECT_TRUE(ParseRecording(std::string(kHeader) + "\n{\"dt\": 0.01}\n{\"end\": true, \"frames\": 1}\n", "run.jsonl",
                             &r, &error))
      << error;
  EXPECT_EQ(r.version, 1);
  EXPECT_TRUE(r.complete);
}

}  // namespace
}  // namespace trawl
