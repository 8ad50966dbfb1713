#pragma once
// The built-in meshes, unit sized like the usual engine primitives:
//   box       1 x 1 x 1, centred
//   sphere    diameter 1 (a low-poly icosphere)
//   cylinder  height 2 (y -1..1), radius 0.5
//   cone      height 1 (y -0.5..0.5), base radius 0.5 at the bottom
//   capsule   height 2 (y -1..1), radius 0.5
//   plane     10 x 10 on x/z at y 0, subdivided so water can wave
//   torus     outer diameter 1 around the y axis, tube radius 0.15
#include <optional>
#include <string>

#include "backend/mesh_data.h"

namespace trawl::backend {

MeshData MakeBox();
MeshData MakeSphere(int subdivisions = 1);
MeshData MakeIcosphere();  // 20 faces
MeshData MakeCylinder(int segments = 16);
MeshData MakeCone(int segments = 16);
MeshData MakeCapsule(int segments = 16, int rings = 4);
MeshData MakePlane(int cells = 40);
MeshData MakeTorus(int majorSegments = 20, int minorSegments = 8);

// "prim:box" ... "prim:torus"; nothing for any other name.
std::optional<MeshData> MakePrimitive(const std::string& name);
// The coarser stand-in a primitive draws as when it is only a few pixels
// across; nothing for those with no coarser form (box, plane).
std::optional<MeshData> MakeFarPrimitive(const std::string& name);

}  // namespace trawl::backend
