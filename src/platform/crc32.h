#pragma once
// CRC-32 as zlib computes it, for the checksums the game writes into its
// files (the prefs store, recordings). zlib stays inside the engine layer.
#include <cstdint>
#include <string>
#include <string_view>

namespace trawl {

// Continues `crc` over `bytes`; start from 0.
std::uint32_t Crc32(std::uint32_t crc, std::string_view bytes);
// "crc32:" and eight lowercase hex digits.
std::string Crc32Text(std::uint32_t crc);

}  // namespace trawl
