/*
 * Loads a layer mask from any of its three JSON spellings and prints it as one signed integer.
 * Both list forms go through LayerBits, and a mask is assigned only after its whole value has been
 * checked, so a rejected value leaves the previous mask in place.
 */
#include "platform/render/layer_mask.h"

#include "platform/fields.h"

namespace trawl {

namespace {
// Reads a list of layer indices into bits; false after reporting a problem.
bool LayerBits(const Json& list, LoadContext& ctx, const std::string& ptr, uint32_t* bits) {
  if (!list.is_array()) {
    ctx.Error(ptr, "expected an array of layer numbers, found " + JsonTypeName(list));
    return false;
  }
  uint32_t out = 0;
  bool ok = true;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& e = list[i];
    if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() >= kLayerCount) {
      ctx.Error(ptr + "/" + std::to_string(i), "expected a layer number from 0 to 31");
      ok = false;
      // Carrying on lets one load report each bad entry under its own index.
      continue;
    }
    out |= 1u << static_cast<unsigned>(e.get<int>());
  }
  if (ok) *bits = out;
  return ok;
}
}  // namespace

// All bits set prints as -1, which Load reads back to the same mask.
OrderedJson FieldTraits<LayerMask>::Print(const LayerMask& v) { return static_cast<int32_t>(v.bits); }

void FieldTraits<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_number_integer()) {
    // Values past the int64_t range must be caught before the signed read; 2^64 - 1 could
    // otherwise turn into -1 and select every layer.
    const bool huge = j.is_number_unsigned() && j.get<uint64_t>() > UINT32_MAX;
    const int64_t x = huge ? 0 : j.get<int64_t>();
    if (huge || x < INT32_MIN || x > static_cast<int64_t>(UINT32_MAX)) {
      ctx.Error(ptr, "layer mask out of range");
      return;
    }
    v.bits = static_cast<uint32_t>(x);
    return;
  }
  if (j.is_array()) {
    uint32_t bits = 0;
    if (LayerBits(j, ctx, ptr, &bits)) v.bits = bits;
    return;
  }
  if (j.is_object()) {
    if (j.size() != 1 || !j.contains("except")) {
      ctx.Error(ptr, "expected {\"except\": [layers]} as the only member");
      return;
    }
    uint32_t bits = 0;
    // [5] sets 0x20, so the mask becomes 0xFFFFFFDF; an empty list leaves nothing out.
    if (LayerBits(j["except"], ctx, ptr + "/except", &bits)) v.bits = ~bits;
    return;
  }
  ctx.Error(ptr, "expected a layer mask (an integer, a list of layers or {\"except\": [...]}), found " +
                     JsonTypeName(j));
}

}  // namespace trawl
