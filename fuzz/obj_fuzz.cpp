// Model files as an attacker would write them: any text through the OBJ
// reader. It must never crash or throw; a model it accepts indexes only its
// own vertices, with finite positions and colours in 0..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/mesh_data.h"
#include "backend/obj_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trawl::backend;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MeshData mesh;
  std::string error;
  bool ok = false;
  try {
    ok = ParseObj(text, "fuzz.obj", &mesh, &error);
  } catch (...) {
    std::abort();
  }
  if (!ok) {
    if (error.rfind("fuzz.obj", 0) != 0) std::abort();
    return 0;
  }
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) std::abort();
  for (uint32_t i : mesh.indices)
    if (i >= mesh.vertices.size()) std::abort();
  for (const MeshVertex& v : mesh.vertices) {
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(v.position[k])) std::abort();
    for (int k = 0; k < 4; ++k)
      if (!(v.color[k] >= 0 && v.color[k] <= 1)) std::abort();
  }
  return 0;
}
