/*
 * Decides from the triangle list alone whether a mesh is a closed, consistently wound surface, and
 * which way it faces.
 */
#include "backend/mesh_data.h"

#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace trawl::backend {

int ClosedWinding(const MeshData& mesh) {
  if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) return 0;
  // Flat shading splits vertices per face (their colours differ): join them by place.
  std::map<std::tuple<long, long, long>, uint32_t> placeId;
  std::vector<uint32_t> id(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    // Rounds to a grid of 0.00001 units, so 0.5 becomes 50000 and tiny float differences rarely
    // split a corner.
    const glm::vec3 p = mesh.vertices[i].position * 1e5f;
    auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
    id[i] = placeId.try_emplace(key, static_cast<uint32_t>(placeId.size())).first->second;
  }
  std::map<std::pair<uint32_t, uint32_t>, int> edges;  // directed, counted
  double volume = 0;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const uint32_t v[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
    for (uint32_t x : v)
      if (x >= mesh.vertices.size()) return 0;
    const uint32_t a = id[v[0]], b = id[v[1]], c = id[v[2]];
    if (a == b || b == c || c == a) continue;  // no area, no sides
    // Two faces running the same way along an edge disagree in winding, or more than two meet
    // there.
    for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
      if (++edges[e] > 1) return 0;
    const glm::dvec3 p0(mesh.vertices[v[0]].position), p1(mesh.vertices[v[1]].position),
        p2(mesh.vertices[v[2]].position);
    // Adds six times the signed volume of the tetrahedron from the origin to this face; only the
    // sum's sign is used.
    volume += glm::dot(p0, glm::cross(p1, p2));
  }
  if (edges.empty()) return 0;
  // An edge without its reverse borders a hole.
  for (const auto& [e, n] : edges)
    if (!edges.count({e.second, e.first})) return 0;
  if (volume > 0) return 1;
  return volume < 0 ? -1 : 0;
}

}  // namespace trawl::backend
