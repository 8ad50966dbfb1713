// Recordings as a damaged or hostile file would hold them: any text goes
// through the reader. It must never crash or throw; what it accepts holds
// only frames the engine can take, and written again reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/replay.h"

namespace {

// The writer's file for the round trip, removed when the run ends.
struct ScratchFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("trawl-recording-fuzz." + std::to_string(getpid()) + ".jsonl");
  ~ScratchFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

const std::filesystem::path& Scratch() {
  static const ScratchFile file;
  return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trawl;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Recording r;
  std::string error;
  bool ok = false;
  try {
    ok = ParseRecording(text, "fuzz.jsonl", &r, &error);
  } catch (...) {
    std::abort();
  }
  if (!ok) {
    if (error.rfind("fuzz.jsonl:", 0) != 0) std::abort();  // every refusal names its line
    return 0;
  }
  for (const InputFrame& f : r.frames)
    if (!(f.dt >= 0 && f.dt <= 0.1) || f.screen.x < 1 || f.screen.y < 1 || f.screen.x > 16384 || f.screen.y > 16384)
      std::abort();
  // A small recording round-trips through the writer.
  if (r.frames.size() > 2000) return 0;
  {
    RecordingWriter w;
    if (!w.Open(Scratch(), r, &error)) return 0;
    for (const InputFrame& f : r.frames) w.Add(f);
    if (!w.Close(&error)) return 0;
  }
  Recording back;
  if (!ReadRecording(Scratch(), &back, &error)) std::abort();
  if (!back.complete || back.frames.size() != r.frames.size() || back.seed != r.seed || back.save != r.save)
    std::abort();
  for (size_t i = 0; i < r.frames.size(); ++i)
    if (back.frames[i].dt != r.frames[i].dt || back.frames[i].events.size() != r.frames[i].events.size()) std::abort();
  return 0;
}
