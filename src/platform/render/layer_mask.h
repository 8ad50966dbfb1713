#pragma once
// Which layers a camera draws. Layers are bit indices 0..31 on renderers;
// content may write the mask as a plain integer (-1: every layer), as a list
// of the layers to draw ([5]) or as the layers to leave out ({"except": [5]}),
// so a scene's main camera can skip the turntable previews without anyone
// doing bit arithmetic by hand.
#include <cstdint>

#include "platform/field_table.h"

namespace trawl {

inline constexpr int kLayerCount = 32;

struct LayerMask {
  uint32_t bits = 0xFFFFFFFFu;

  static LayerMask Everything() { return {}; }
  static LayerMask Nothing() { return {0}; }
  static LayerMask Only(int layer) { return {Bit(layer)}; }
  static LayerMask Except(int layer) { return {~Bit(layer)}; }
  bool Contains(int layer) const { return (bits & Bit(layer)) != 0; }
  bool operator==(const LayerMask&) const = default;

 private:
  static uint32_t Bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? (1u << static_cast<unsigned>(layer)) : 0u;
  }
};

template <>
struct FieldTraits<LayerMask> {
  static std::string Name() { return "layer mask"; }
  static void Load(LayerMask& v, const Json& j, LoadContext& ctx, const std::string& ptr);
  static void Clone(LayerMask& d, const LayerMask& s, CloneContext&) { d = s; }
  static OrderedJson Print(const LayerMask& v);
};

}  // namespace trawl
