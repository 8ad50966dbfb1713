/*
 * Parses and writes RIFF/WAVE sound. Each pair of overloads meets in one body: the path reader
 * opens the file and hands it to the stream reader, and the 16-bit sample writer turns its samples
 * into bytes for the raw-data writer. Reading walks the chunk list up to the data chunk and copies
 * the samples only for WavRead::Data, so Seconds works after a header read while Samples16 needs
 * the data too. Header numbers are assembled and split byte by byte, so they do not depend on the
 * machine's byte order.
 */
#include "platform/wav.h"

#include <cstring>
#include <fstream>
#include <istream>

namespace trawl {

float WavFile::Seconds() const {
  // In 64 bits: a header's rate and channels multiply past 32.
  const uint64_t perSecond = uint64_t{fmt.rate} * fmt.channels * (fmt.bits / 8u);
  // A rate or channel count of zero, or fewer than 8 bits, makes perSecond 0, and the length is
  // then reported as 0 instead of dividing by it. Mono 16-bit at 44100 is 88200 bytes a second, so
  // 44100 data bytes last 0.5 s.
  return perSecond ? static_cast<float>(static_cast<double>(dataBytes) / static_cast<double>(perSecond)) : 0.0f;
}

std::vector<double> WavFile::Samples16() const {
  std::vector<double> out;
  if (fmt.bits != 16) return out;
  out.reserve(data.size() / 2);
  // Stops before a lone last byte. The cast to int16_t brings back the sign: bytes 00 80 form
  // 0x8000, which is -32768 and gives -1.0. Channels stay interleaved.
  for (size_t i = 0; i + 1 < data.size(); i += 2)
    out.push_back(static_cast<int16_t>(data[i] | (data[i + 1] << 8)) / 32768.0);
  return out;
}

namespace {
uint16_t U16(const unsigned char* b) { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
uint32_t U32(const unsigned char* b) {
  // The top byte is widened to unsigned first, because a value of 0x80 or more shifted by 24 does
  // not fit a signed int.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
}  // namespace

bool ReadWav(const std::filesystem::path& file, WavFile* out, std::string* error, WavRead what) {
  *out = {};
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return false;
  }
  return ReadWav(in, out, error, what);
}

bool ReadWav(std::istream& in, WavFile* out, std::string* error, WavRead what) {
  *out = {};
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  // tellg reports -1 on failure, which counts as size 0 here.
  out->fileSize = end > 0 ? static_cast<uint64_t>(end) : 0;
  in.seekg(0);

  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    *error = "not a RIFF/WAVE file";
    return false;
  }
  out->riffSize = U32(head + 4);

  bool haveFmt = false, haveData = false;
  unsigned char chunk[8];
  // Ends at the data chunk, at a fmt chunk that is too short, or when fewer than 8 bytes are left
  // for a chunk header.
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    const uint32_t size = U32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char f[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) break;
      out->fmt.format = U16(f);
      out->fmt.channels = U16(f + 2);
      out->fmt.rate = U32(f + 4);
      out->fmt.byteRate = U32(f + 8);
      out->fmt.blockAlign = U16(f + 12);
      out->fmt.bits = U16(f + 14);
      // Steps over any extension of the fmt chunk and its pad byte: a size of 18 skips 2 bytes,
      // and so does a size of 17.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      out->dataBytes = size;
      haveData = true;
      const std::streamoff at = in.tellg();
      const uint64_t left = at >= 0 && static_cast<uint64_t>(at) <= out->fileSize ? out->fileSize - at : 0;
      out->truncated = size > left;
      if (what == WavRead::Data) {
        // Sized by what the file still holds, so a header that claims more than that cannot force
        // a huge allocation.
        out->data.resize(static_cast<size_t>(size > left ? left : size));
        in.read(reinterpret_cast<char*>(out->data.data()), static_cast<std::streamsize>(out->data.size()));
      }
      // Nothing after the data chunk is looked at, so the fmt chunk has to come before it.
      break;
    } else {
      // Odd-sized chunks are followed by a pad byte: a 5-byte chunk takes 6.
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  if (!haveFmt || !haveData) {
    *error = "WAV without fmt or data chunk";
    return false;
  }
  return true;
}

bool WriteWav(const std::filesystem::path& file, const WavFormat& format, const void* data, size_t bytes) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  const uint16_t blockAlign = static_cast<uint16_t>(format.channels * (format.bits / 8));
  const uint32_t dataBytes = static_cast<uint32_t>(bytes);
  out.write("RIFF", 4);
  // 36 is "WAVE" (4), the whole fmt chunk (24) and the data chunk's header (8). The pad byte
  // counts here but not in the data chunk's own size: 3 data bytes give 40 here and 3 there.
  u32(36 + dataBytes + (dataBytes & 1));
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(format.format);
  u16(format.channels);
  u32(format.rate);
  u32(format.rate * blockAlign);
  u16(blockAlign);
  u16(format.bits);
  out.write("data", 4);
  u32(dataBytes);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
  if (dataBytes & 1) out.put(0);  // chunks are padded to an even size
  // Stream errors stick, so a failed open or an earlier failed write still shows here.
  return static_cast<bool>(out);
}

bool WriteWav(const std::filesystem::path& file, uint32_t rate, const std::vector<int16_t>& samples) {
  std::vector<unsigned char> bytes;
  bytes.reserve(samples.size() * 2);
  for (int16_t s : samples) {
    // Splitting the unsigned bit pattern keeps the sign intact: -2 is 0xFFFE and goes out as FE
    // FF.
    const auto u = static_cast<uint16_t>(s);
    bytes.push_back(static_cast<unsigned char>(u & 0xFF));
    bytes.push_back(static_cast<unsigned char>(u >> 8));
  }
  WavFormat format;
  format.rate = rate;
  return WriteWav(file, format, bytes.data(), bytes.size());
}

}  // namespace trawl
