/*
 * Builds the built-in meshes from vertices and triangle indices alone, without normals. The round
 * shapes are mostly made of rings of consecutive vertices: AddRing lays one down and returns its
 * first index, JoinRings stitches two together, and AddCap closes one with a fan. MakePrimitive
 * maps a name to the full mesh and MakeFarPrimitive to a coarser one, both by calling the same
 * builders with different counts.
 */
#include "backend/primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/gtc/constants.hpp>

namespace trawl::backend {

namespace {

constexpr float kTau = glm::two_pi<float>();

// Two rings of `n` vertices each, joined by quads.
void JoinRings(MeshData& m, uint32_t a, uint32_t b, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t i0 = static_cast<uint32_t>(i);
    // The modulo closes the loop without a duplicate seam vertex: with n = 16, i = 15 is joined to
    // vertex 0.
    uint32_t i1 = static_cast<uint32_t>((i + 1) % n);
    m.AddTriangle(a + i0, b + i0, b + i1);
    m.AddTriangle(a + i0, b + i1, a + i1);
  }
}

// Vertex i of the ring is the returned index plus i, which JoinRings and AddCap rely on, so
// nothing else may be added while a ring is being laid down.
uint32_t AddRing(MeshData& m, float y, float radius, int n) {
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int i = 0; i < n; ++i) {
    float a = kTau * static_cast<float>(i) / static_cast<float>(n);
    m.AddVertex({radius * std::cos(a), y, radius * std::sin(a)});
  }
  return first;
}

// The centre need not lie in the ring's plane: in it the fan is a flat disc, off it the fan is the
// side of a cone.
void AddCap(MeshData& m, uint32_t ring, int n, glm::vec3 centre) {
  uint32_t c = m.AddVertex(centre);
  for (int i = 0; i < n; ++i) {
    m.AddTriangle(c, ring + static_cast<uint32_t>(i), ring + static_cast<uint32_t>((i + 1) % n));
  }
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  // Each face gets its own four corners so faces never share a vertex.
  const glm::vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : axes) {
    // Each row of axes is the outward direction and two edge directions whose cross product is
    // that outward one, so a, b, c, d run counter-clockwise seen from outside. For the first row a
    // is (0.5, -0.5, -0.5).
    glm::vec3 n = f[0] * 0.5f, u = f[1] * 0.5f, v = f[2] * 0.5f;
    uint32_t a = m.AddVertex(n - u - v);
    uint32_t b = m.AddVertex(n + u - v);
    uint32_t c = m.AddVertex(n + u + v);
    uint32_t d = m.AddVertex(n - u + v);
    m.AddTriangle(a, b, c);
    m.AddTriangle(a, c, d);
  }
  return m;
}

// Starts from an icosahedron, whose corners follow from the golden ratio t, and splits each
// triangle into four per subdivision. One subdivision gives 80 faces on 42 vertices: the 12
// corners and a midpoint for each of the 30 edges.
MeshData MakeSphere(int subdivisions) {
  MeshData m;
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const glm::vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                 {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (const auto& c : corners) m.AddVertex(glm::normalize(c) * 0.5f);
  std::vector<uint32_t> faces = {0, 11, 5, 0, 5,  1,  0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                 4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                 6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int s = 0; s < subdivisions; ++s) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> midpoints;
    auto mid = [&](uint32_t a, uint32_t b) {
      // The sorted pair makes edge (a, b) and edge (b, a) one key, so the two faces beside an edge
      // share its midpoint. minmax returns references to the lambda's own parameters, which live
      // until it returns; the map stores copies.
      auto key = std::minmax(a, b);
      auto it = midpoints.find(key);
      if (it != midpoints.end()) return it->second;
      glm::vec3 p = glm::normalize(m.vertices[a].position + m.vertices[b].position) * 0.5f;
      uint32_t i = m.AddVertex(p);
      midpoints.emplace(key, i);
      return i;
    };
    std::vector<uint32_t> next;
    next.reserve(faces.size() * 4);
    for (size_t i = 0; i < faces.size(); i += 3) {
      uint32_t a = faces[i], b = faces[i + 1], c = faces[i + 2];
      uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      // Three corner triangles and the middle one, each listed in the same turning direction as
      // the parent, so the winding survives every subdivision.
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    faces = std::move(next);
  }
  m.indices = std::move(faces);
  return m;
}

MeshData MakeIcosphere() {
  // Twenty faces for things a few pixels across (bubbles): grown so it is as
  // wide as the sphere on average, not only at its corners.
  MeshData m = MakeSphere(0);
  // The corners move out to 0.55 while the face centres lie at about 0.44, either side of the
  // sphere's radius of 0.5.
  for (auto& v : m.vertices) v.position *= 1.1f;
  return m;
}

MeshData MakeCylinder(int segments) {
  MeshData m;
  uint32_t bottom = AddRing(m, -1.0f, 0.5f, segments);
  uint32_t top = AddRing(m, 1.0f, 0.5f, segments);
  JoinRings(m, bottom, top, segments);
  AddCap(m, bottom, segments, {0, -1, 0});
  AddCap(m, top, segments, {0, 1, 0});
  return m;
}

// Both fans share the base ring: the first is the flat bottom, the second, centred on the tip, is
// the side.
MeshData MakeCone(int segments) {
  MeshData m;
  uint32_t base = AddRing(m, -0.5f, 0.5f, segments);
  AddCap(m, base, segments, {0, -0.5f, 0});
  AddCap(m, base, segments, {0, 0.5f, 0});
  return m;
}

// Rings run from the top pole to the bottom one, and each half has its own ring at the equator, at
// y 0.5 and y -0.5. Joining those two neighbours makes the straight side, so it needs no code of
// its own. With 4 rings and 16 segments that is 8 rings and 130 vertices. rings must be at least
// 1, or ringStarts is empty when front() is called.
MeshData MakeCapsule(int segments, int rings) {
  MeshData m;
  uint32_t topPole = m.AddVertex({0, 1, 0});
  std::vector<uint32_t> ringStarts;
  for (int i = 1; i <= rings; ++i) {
    float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    ringStarts.push_back(AddRing(m, 0.5f + 0.5f * std::cos(phi), 0.5f * std::sin(phi), segments));
  }
  for (int i = rings; i >= 1; --i) {
    float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    ringStarts.push_back(AddRing(m, -0.5f - 0.5f * std::cos(phi), 0.5f * std::sin(phi), segments));
  }
  uint32_t bottomPole = m.AddVertex({0, -1, 0});
  for (int i = 0; i < segments; ++i) {
    m.AddTriangle(topPole, ringStarts.front() + static_cast<uint32_t>((i + 1) % segments),
                  ringStarts.front() + static_cast<uint32_t>(i));
    m.AddTriangle(bottomPole, ringStarts.back() + static_cast<uint32_t>(i),
                  ringStarts.back() + static_cast<uint32_t>((i + 1) % segments));
  }
  for (size_t r = 0; r + 1 < ringStarts.size(); ++r) JoinRings(m, ringStarts[r], ringStarts[r + 1], segments);
  return m;
}

MeshData MakePlane(int cells) {
  MeshData m;
  const int n = cells + 1;
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      m.AddVertex({-5.0f + 10.0f * static_cast<float>(x) / static_cast<float>(cells), 0,
                   -5.0f + 10.0f * static_cast<float>(z) / static_cast<float>(cells)});
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      // Vertices are stored row by row along x, so the next row is n further on. With 40 cells n
      // is 41, and cell (0, 1) starts at vertex 41.
      uint32_t a = static_cast<uint32_t>(z * n + x);
      uint32_t b = a + 1, c = a + static_cast<uint32_t>(n), d = c + 1;
      // Alternate the diagonal so the wave facets do not all lean one way.
      if ((x + z) % 2 == 0) {
        m.AddTriangle(a, c, d);
        m.AddTriangle(a, d, b);
      } else {
        m.AddTriangle(a, c, b);
        m.AddTriangle(b, c, d);
      }
    }
  }
  return m;
}

MeshData MakeTorus(int majorSegments, int minorSegments) {
  MeshData m;
  const float major = 0.35f, minor = 0.15f;
  for (int i = 0; i < majorSegments; ++i) {
    float u = kTau * static_cast<float>(i) / static_cast<float>(majorSegments);
    for (int j = 0; j < minorSegments; ++j) {
      float v = kTau * static_cast<float>(j) / static_cast<float>(minorSegments);
      float r = major + minor * std::cos(v);
      m.AddVertex({r * std::cos(u), minor * std::sin(v), r * std::sin(u)});
    }
  }
  for (int i = 0; i < majorSegments; ++i) {
    uint32_t a = static_cast<uint32_t>(i * minorSegments);
    // Each tube circle takes minorSegments consecutive vertices, the layout JoinRings expects, and
    // the modulo joins the last circle to the first.
    uint32_t b = static_cast<uint32_t>(((i + 1) % majorSegments) * minorSegments);
    JoinRings(m, a, b, minorSegments);
  }
  return m;
}

std::optional<MeshData> MakePrimitive(const std::string& name) {
  if (name == "prim:box") return MakeBox();
  if (name == "prim:sphere") return MakeSphere();
  if (name == "prim:icosphere") return MakeIcosphere();
  if (name == "prim:cylinder") return MakeCylinder();
  if (name == "prim:cone") return MakeCone();
  if (name == "prim:capsule") return MakeCapsule();
  if (name == "prim:plane") return MakePlane();
  if (name == "prim:torus") return MakeTorus();
  return std::nullopt;
}

std::optional<MeshData> MakeFarPrimitive(const std::string& name) {
  // Fewer facets around: at the size these draw (a few dozen pixels across)
  // a ten-sided silhouette strays under a pixel from a round one.
  if (name == "prim:sphere") return MakeIcosphere();
  // Triangle counts fall from 64 to 40 for the cylinder, 32 to 20 for the cone, 256 to 64 for the
  // capsule and 320 to 100 for the torus.
  if (name == "prim:cylinder") return MakeCylinder(10);
  if (name == "prim:cone") return MakeCone(10);
  if (name == "prim:capsule") return MakeCapsule(8, 2);
  if (name == "prim:torus") return MakeTorus(10, 5);
  return std::nullopt;
}

}  // namespace trawl::backend
