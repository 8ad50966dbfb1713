// Sound files as a damaged or hostile file would hold them: any bytes through
// the WAV reader, header only and with the data. It must never crash or
// throw; what it reports agrees with itself (the data it read is what the
// file holds of the claimed chunk; "truncated" says when that is less).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trawl;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  WavFile head, whole;
  std::string error;
  std::istringstream a(bytes), b(bytes);
  const bool okHead = ReadWav(a, &head, &error, WavRead::Header);
  const bool okWhole = ReadWav(b, &whole, &error, WavRead::Data);
  if (okHead != okWhole) std::abort();
  if (!okHead) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (head.fileSize != size || head.dataBytes != whole.dataBytes || head.truncated != whole.truncated) std::abort();
  if (whole.data.size() > whole.dataBytes || whole.data.size() > size) std::abort();
  if (whole.truncated != (whole.data.size() < whole.dataBytes)) std::abort();
  const float seconds = whole.Seconds();
  if (!std::isfinite(seconds) || seconds < 0) std::abort();
  (void)whole.Samples16();
  return 0;
}
