// The WAV reader and writer shared by the engine, the sound generator and the tests.
#include "platform/wav.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, and builds WAV bytes by hand where the writer would
// not produce the layout wanted.
class WavTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::MakeTempDir("trawl-wav"); }
  // The error_code overload keeps a failed removal from throwing out of the teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // test reads them. Binary mode prevents newline translation.
  void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  fs::path dir;
};

// Lowest byte first, as RIFF stores its numbers: Le(300, 2) gives the bytes 44 and 1.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
// The size field counts the body alone. No pad byte is added after an odd body, so a caller that
// needs one must append it.
std::string Chunk(const std::string& id, const std::string& body) { return id + Le(static_cast<uint32_t>(body.size()), 4) + body; }
// The extra 4 is the "WAVE" tag. The leading tag and the size field itself are not counted, which
// makes the file 8 bytes longer than the size says.
std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }
// Byte rate and block size are derived from the other fields: Fmt(1, 1, 100, 16) stores 200 and 2.
std::string Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  return Chunk("fmt ", Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * bits / 8, 4) +
                           Le(channels * bits / 8, 2) + Le(bits, 2));
}

TEST_F(WavTest, SixteenBitMonoRoundTrips) {
  const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
  ASSERT_TRUE(WriteWav(dir / "a.wav", 44100, samples));
  WavFile w;
  std::string error;
  ASSERT_TRUE(ReadWav(dir / "a.wav", &w, &error, WavRead::Data)) << error;
  EXPECT_EQ(w.fmt.format, 1);
  EXPECT_EQ(w.fmt.channels, 1);
  EXPECT_EQ(w.fmt.rate, 44100u);
  EXPECT_EQ(w.fmt.bits, 16);
  EXPECT_EQ(w.fmt.byteRate, 88200u);
  EXPECT_EQ(w.fmt.blockAlign, 2);
  EXPECT_EQ(w.riffSize + 8ull, w.fileSize);
  EXPECT_FALSE(w.truncated);
  EXPECT_EQ(w.dataBytes, samples.size() * 2);
  EXPECT_FLOAT_EQ(w.Seconds(), 6.0f / 44100);
  // Scaling by 32768 maps -32768 to exactly -1, while 32767 stays just below 1.
  const std::vector<double> read = w.Samples16();
  ASSERT_EQ(read.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_DOUBLE_EQ(read[i], samples[i] / 32768.0) << i;
}

TEST_F(WavTest, AnOddLengthIsPaddedAndTheHeaderAloneGivesTheLength) {
  WavFormat f;
  f.rate = 8000;
  f.bits = 8;
  // Samples of 8 bits are unsigned in a WAV, so silence is 128, not 0. The odd count forces a pad
  // byte, which the file size includes but dataBytes must not.
  const std::vector<unsigned char> silence(2001, 128);
  ASSERT_TRUE(WriteWav(dir / "odd.wav", f, silence.data(), silence.size()));
  WavFile w;
  std::string error;
  ASSERT_TRUE(ReadWav(dir / "odd.wav", &w, &error)) << error;
  EXPECT_EQ(w.riffSize + 8ull, w.fileSize);
  EXPECT_EQ(w.fileSize % 2, 0u);
  EXPECT_EQ(w.dataBytes, 2001u);
  EXPECT_TRUE(w.data.empty()) << "a header read leaves the samples on disk";
  EXPECT_FLOAT_EQ(w.Seconds(), 2001.0f / 8000);
}

TEST_F(WavTest, OtherChunksAreSkippedAndAShortDataChunkIsFlagged) {
  const std::string data = Le(1, 2) + Le(2, 2) + Le(3, 2) + Le(4, 2);
  // The 3-byte LIST body needs a pad byte before the next chunk. It is built with a count because
  // the literal "\0" would convert to an empty string.
  WriteBytes(dir / "list.wav", Riff(Chunk("LIST", "odd") + std::string(1, '\0') + Fmt(1, 1, 100, 16) +
                                   Chunk("data", data)));
  WavFile w;
  std::string error;
  ASSERT_TRUE(ReadWav(dir / "list.wav", &w, &error, WavRead::Data)) << error;
  EXPECT_EQ(w.Samples16().size(), 4u);
  EXPECT_FALSE(w.truncated);

  std::string cut = Riff(Fmt(1, 1, 100, 16) + Chunk("data", data));
  // Of the 8 data bytes 5 remain. The read still succeeds: data holds what was there, while
  // dataBytes keeps the size the header declared.
  cut.resize(cut.size() - 3);
  WriteBytes(dir / "cut.wav", cut);
  ASSERT_TRUE(ReadWav(dir / "cut.wav", &w, &error, WavRead::Data)) << error;
  EXPECT_TRUE(w.truncated);
  EXPECT_EQ(w.data.size(), 5u);
  EXPECT_EQ(w.dataBytes, 8u);
}

TEST_F(WavTest, FilesThatAreNotWavsSayWhy) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // The text row has the RIFF tag but no WAVE tag at offset 8. A fmt chunk too short for its
  // fields gets the same message as an absent one.
  const Case cases[] = {
      {"empty", "", "not a RIFF/WAVE file"},
      {"text", "RIFF but not really", "not a RIFF/WAVE file"},
      {"no data", Riff(Fmt(1, 1, 100, 16)), "WAV without fmt or data chunk"},
      {"no fmt", Riff(Chunk("data", "abcd")), "WAV without fmt or data chunk"},
      {"short fmt", Riff(Chunk("fmt ", "abc") + Chunk("data", "abcd")), "WAV without fmt or data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / "x.wav", c.bytes);
    WavFile w;
    std::string error;
    EXPECT_FALSE(ReadWav(dir / "x.wav", &w, &error));
    EXPECT_EQ(error, c.error);
  }
  WavFile w;
  std::string error;
  EXPECT_FALSE(ReadWav(dir / "missing.wav", &w, &error));
  EXPECT_EQ(error, "cannot be read");
}

}  // namespace
}  // namespace trawl
