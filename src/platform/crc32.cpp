#include "platform/crc32.h"

#include <algorithm>
#include <cstdio>

#include <zlib.h>

namespace trawl {

std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes) {
  uLong c = crc;
  // zlib takes a uInt length; feed it in slices so no size can truncate.
  for (std::size_t at = 0; at < bytes.size(); at += 1u << 30) {
    std::size_t n = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    c = crc32(c, reinterpret_cast<const Bytef*>(bytes.data() + at), static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(c & 0xffffffffUL);
}

std::string Crc32Text(std::uint32_t crc) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(crc));
  return std::string("crc32:") + buf;
}

}  // namespace trawl
