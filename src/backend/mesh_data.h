#pragma once
// A mesh as the CPU builds it: positions with per-vertex colours and a
// triangle list. Normals are not stored: the renderer shades every face flat
// from screen-space derivatives, which is the look we want everywhere.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace trawl::backend {

struct MeshVertex {
  glm::vec3 position{0};
  glm::vec4 color{1};
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }
  uint32_t AddVertex(glm::vec3 p, glm::vec4 c = glm::vec4(1)) {
    vertices.push_back({p, c});
    return static_cast<uint32_t>(vertices.size() - 1);
  }
};

// How a mesh's faces are wound, for culling the faces turned away: +1 when
// it is closed (every edge shared by exactly two faces, running opposite
// ways) and its faces turn counter-clockwise seen from outside (right-handed
// sense, so the enclosed volume comes out positive), -1 closed the other way
// round, 0 when it is open or its winding is not consistent (then both sides
// of a face may show). Vertices at the same place count as one.
int ClosedWinding(const MeshData& mesh);

}  // namespace trawl::backend
