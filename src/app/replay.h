#pragma once
// Recordings: what a run needs to be played again exactly. A JSON-lines file
// (see the README): a header line (format version, game version, seed,
// screen, scene and the save the run started from), one line per frame (its
// real time step, the screen when it changed, and the raw input calls the
// platform's input took in that frame; runs of frames without input share a
// line) and an end line with the number of frames and a checksum of every
// line before it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/command_line.h"
#include "platform/input.h"

namespace trawl {

struct Recording {
  static constexpr int kVersion = 2;  // 1: written without a checksum
  int version = kVersion;
  std::string game;                         // the version of the game that wrote it
  uint64_t seed = 1;
  glm::ivec2 screen{1080, 1920};
  std::string scene = "Scenes/Main";
  std::map<std::string, std::string> save;  // data-dir file name -> its text at the start
  std::vector<InputFrame> frames;
  bool complete = false;                    // the end line was there
};

// The save files a recording keeps: those the game reads at start.
const std::vector<std::string>& RecordedSaveFiles();

// Reads and checks a whole recording. Errors name the file and line:
// "run.jsonl:12: frame: dt must be a number from 0 to 0.1".
bool ReadRecording(const std::filesystem::path& file, Recording* out, std::string* error);
bool ParseRecording(const std::string& text, const std::string& name, Recording* out, std::string* error);

// CRC-32 of a recording's lines, each taken with one '\n' (a file whose line
// ends were turned into "\r\n" still checks), as "crc32:0123abcd".
class LineChecksum {
 public:
  void Add(std::string_view line);
  std::string Text() const;

 private:
  std::uint32_t crc_ = 0;
};

// Writes a recording as the run goes: the header at Open, the frames from the
// input's recorder, the end line at Close.
class RecordingWriter {
 public:
  ~RecordingWriter();
  bool Open(const std::filesystem::path& file, const Recording& header, std::string* error);
  void Add(const InputFrame& frame);
  bool Close(std::string* error);
  int64_t frames() const { return frames_; }

 private:
  void FlushPending();
  void Write(const std::string& line);

  std::ofstream out_;
  std::filesystem::path file_;
  glm::ivec2 screen_{0};
  // Frames without input wait here, so a run of them takes one line.
  bool pending_ = false;
  double pendingDt_ = 0;
  int64_t pendingCount_ = 0;
  int64_t frames_ = 0;
  int64_t linesSinceFlush_ = 0;
  bool failed_ = false;
  LineChecksum sum_;
};

// Starts recording a run into `cl.record` (nothing when it is empty): reads
// the save the run starts from in `dataDir` and hooks the input's recorder.
// Stopping writes the end line.
class RunRecorder {
 public:
  bool Start(const CommandLine& cl, const std::filesystem::path& dataDir, uint64_t seed, glm::ivec2 screen,
             std::string* error);
  bool Stop(std::string* error);
  ~RunRecorder();

 private:
  RecordingWriter writer_;
  bool active_ = false;
};

// `trawl --replay FILE [--headless]`: plays a recording back on a private
// copy of the save it started from, then prints the final `dump` line.
// Exit codes: 0 played, 1 the game cannot start or the window cannot open,
// 2 the recording is unreadable or broken.
int RunReplay(const CommandLine& cl, const std::filesystem::path& contentDir);

}  // namespace trawl
