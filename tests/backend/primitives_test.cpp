#include "backend/primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace trawl::backend {
namespace {

struct Bounds {
  glm::vec3 lo{1e9f}, hi{-1e9f};
};

Bounds Measure(const MeshData& m) {
  Bounds b;
  for (const auto& v : m.vertices) {
    b.lo = glm::min(b.lo, v.position);
    b.hi = glm::max(b.hi, v.position);
  }
  return b;
}

struct PrimitiveCase {
  const char* name;
  glm::vec3 lo, hi;
};

void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveSizes : public ::testing::TestWithParam<PrimitiveCase> {};

// Content is authored against these sizes (a scale of 1 is a 1 m box, a
// sphere of diameter 1, a 2 m cylinder), so they must not drift.
TEST_P(PrimitiveSizes, AreUnitSizedAndWellFormed) {
  const PrimitiveCase& c = GetParam();
  auto mesh = MakePrimitive(c.name);
  ASSERT_TRUE(mesh.has_value());
  Bounds b = Measure(*mesh);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.lo[i], c.lo[i], 0.02f) << c.name << " axis " << i;
    EXPECT_NEAR(b.hi[i], c.hi[i], 0.02f) << c.name << " axis " << i;
  }
  ASSERT_FALSE(mesh->indices.empty());
  EXPECT_EQ(mesh->indices.size() % 3, 0u);
  for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());
  // No degenerate triangles: every face has an area and so a normal.
  for (size_t i = 0; i < mesh->indices.size(); i += 3) {
    glm::vec3 a = mesh->vertices[mesh->indices[i]].position, bb = mesh->vertices[mesh->indices[i + 1]].position,
              cc = mesh->vertices[mesh->indices[i + 2]].position;
    ASSERT_GT(glm::length(glm::cross(bb - a, cc - a)), 1e-6f) << c.name << " triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveSizes,
    ::testing::Values(PrimitiveCase{"prim:box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"prim:sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"prim:icosphere", {-0.47f, -0.47f, -0.47f}, {0.47f, 0.47f, 0.47f}},
                      PrimitiveCase{"prim:cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"prim:cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      PrimitiveCase{"prim:capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      PrimitiveCase{"prim:plane", {-5, 0, -5}, {5, 0, 5}},
                      PrimitiveCase{"prim:torus", {-0.5f, -0.15f, -0.5f}, {0.5f, 0.15f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name).substr(5); });

TEST(Primitives, SphereVerticesLieOnItsSurface) {
  for (const auto& v : MakeSphere().vertices) EXPECT_NEAR(glm::length(v.position), 0.5f, 1e-5f);
}

TEST(Primitives, PlaneIsFineEnoughForWaves) {
  // Waves are a few units long; the plane must have vertices well inside that.
  MeshData plane = MakePlane();
  EXPECT_GE(plane.vertices.size(), 41u * 41u);
}

// Only a closed, consistently wound mesh may lose its far faces; the sign
// says which side is out.
MeshData Reversed(MeshData m) {
  for (size_t i = 0; i < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
  return m;
}
MeshData Mirrored(MeshData m) {
  for (auto& v : m.vertices) v.position.x = -v.position.x;
  return m;
}
MeshData WithoutLastFace(MeshData m) {
  m.indices.resize(m.indices.size() - 3);
  return m;
}
MeshData LastFaceFlipped(MeshData m) {
  std::swap(m.indices[m.indices.size() - 2], m.indices.back());
  return m;
}
// Every triangle on vertices of its own, as a flat-shaded model file has them.
MeshData Split(const MeshData& m) {
  MeshData out;
  for (uint32_t i : m.indices) out.indices.push_back(out.AddVertex(m.vertices[i].position));
  return out;
}

TEST(Primitives, ClosedWindingTellsClosedMeshesAndTheirOutside) {
  const int box = ClosedWinding(MakeBox());
  ASSERT_NE(box, 0);
  struct Case {
    const char* what;
    MeshData mesh;
    int winding;
  };
  const Case cases[] = {
      {"sphere, wound as the box", MakeSphere(), box},
      {"icosphere", MakeIcosphere(), box},
      {"box turned inside out", Reversed(MakeBox()), -box},
      {"box mirrored", Mirrored(MakeBox()), -box},
      {"box split per face", Split(MakeBox()), box},
      {"box missing a face", WithoutLastFace(MakeBox()), 0},
      {"box with one face wound wrong", LastFaceFlipped(MakeBox()), 0},
      {"plane", MakePlane(4), 0},
      {"nothing", MeshData{}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ClosedWinding(c.mesh), c.winding) << c.what;
}

TEST(Primitives, UnknownNamesGiveNothing) {
  EXPECT_FALSE(MakePrimitive("prim:teapot").has_value());
  EXPECT_FALSE(MakePrimitive("Models/Boat1").has_value());
}

}  // namespace
}  // namespace trawl::backend
