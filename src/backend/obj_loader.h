#pragma once
// Reads the OBJ subset our model tools write: `v x y z [r g b]` (colours 0..1),
// `vn`, `vt`, and `f` with three or more corners (`i`, `i/t`, `i//n`, `i/t/n`,
// negative indices count from the end). `o`, `g`, `s`, `mtllib` and `usemtl`
// are accepted and ignored. Anything else is an error naming file:line.
// tinyobjloader builds the geometry once our strict pass has checked every
// line (it would otherwise skip or zero what it cannot read).
#include <string>
#include <string_view>

#include "backend/mesh_data.h"

namespace trawl::backend {

// `sourceName` is only used in error messages. On failure returns false,
// leaves `out` empty and sets `error` to "<sourceName>:<line>: <what>".
bool ParseObj(std::string_view text, const std::string& sourceName, MeshData* out, std::string* error);
bool LoadObjFile(const std::string& path, MeshData* out, std::string* error);

}  // namespace trawl::backend
