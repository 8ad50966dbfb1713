#pragma once
// PCM WAV files: the one reader and writer shared by the engine (clip
// lengths), the sound generator and the tests. Little-endian RIFF with a
// "fmt " chunk and a "data" chunk; no SDL, so the engine layer can read clips
// headless.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace trawl {

struct WavFormat {
  uint16_t format = 1;  // 1: integer PCM
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // As stored in the file; WriteWav works them out from the fields above.
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
};

struct WavFile {
  WavFormat fmt;
  uint32_t riffSize = 0;   // what the RIFF header claims (file size - 8 when intact)
  uint64_t fileSize = 0;
  uint32_t dataBytes = 0;  // what the data chunk's header claims
  bool truncated = false;  // the data chunk runs past the end of the file
  std::vector<uint8_t> data;  // the data chunk as far as the file holds it (WavRead::Data)

  // Seconds of sound the data chunk claims to hold.
  float Seconds() const;
  // The data as 16-bit samples scaled to -1..1 (empty unless 16-bit).
  std::vector<double> Samples16() const;
};

enum class WavRead { Header, Data };

// False, with a reason ("not a RIFF/WAVE file", ...), when the file cannot be
// read or lacks a fmt or data chunk. Whether the format is one a caller can
// use is the caller's call; the header is reported as it is.
bool ReadWav(const std::filesystem::path& file, WavFile* out, std::string* error, WavRead what = WavRead::Header);
// The same from a stream open at any place (it is read from its start).
bool ReadWav(std::istream& in, WavFile* out, std::string* error, WavRead what = WavRead::Header);

// Writes `bytes` of sample data (interleaved, little-endian) in `format`.
bool WriteWav(const std::filesystem::path& file, const WavFormat& format, const void* data, size_t bytes);
// Mono 16-bit PCM at `rate`.
bool WriteWav(const std::filesystem::path& file, uint32_t rate, const std::vector<int16_t>& samples);

}  // namespace trawl
