#pragma once
// Draws one camera's view: opaque meshes grouped into one instanced draw per
// mesh and material, then transparent meshes back to front, then particles
// as camera-facing billboards, all lit by one sun plus ambient and faded into
// linear fog.
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "backend/gl.h"
#include "backend/mesh_library.h"
#include "backend/shader.h"
#include "platform/render_data.h"

namespace trawl::backend {

class SpriteAtlas;

// Left-handed world to GL's right-handed eye space: the inverse camera
// transform followed by a z flip, so +z forward becomes GL's -z.
glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera, float targetAspect);

// A mesh's bounds placed by `model`, as a sphere that holds them: xyz the
// centre, w the radius.
glm::vec4 WorldSphere(const glm::mat4& model, glm::vec3 boundsMin, glm::vec3 boundsMax);

// Below this radius on screen, in pixels, a mesh with a coarser twin draws as
// the twin: its facets are then a pixel or two and read the same.
inline constexpr float kFarBelowPixels = 16.0f;

// The mesh to draw for one instance whose bounds are `sphere`, seen from
// `eye` by a view that spans `pixelsPerUnit` pixels per unit at unit distance.
const GpuMesh* PickDetail(const GpuMesh& mesh, const glm::vec4& sphere, glm::vec3 eye, float pixelsPerUnit);

// The six planes of a camera's view volume, for leaving out what it cannot see.
struct Frustum {
  explicit Frustum(const glm::mat4& viewProj);
  // False only when the mesh's bounds (grown by `margin` world units), placed
  // by `model`, lie wholly outside one plane.
  bool MayShow(const glm::mat4& model, glm::vec3 boundsMin, glm::vec3 boundsMax, float margin = 0) const;
  bool MayShow(const glm::vec4& sphere, float margin = 0) const;
  glm::vec4 planes[6];  // xyz: unit normal pointing in; w: offset
};

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(MeshLibrary* meshes, std::string* error);
  // The texture particles take their sprites from (0: none yet).
  void SetSpriteAtlas(const SpriteAtlas* atlas, GLuint texture) {
    atlas_ = atlas;
    atlasTexture_ = texture;
  }

  // Draws into whatever framebuffer is bound; `target` is its size in pixels.
  // Clearing is the caller's (it knows whether the target is shared).
  void DrawCamera(const CameraView& camera, const Lighting& lighting, glm::ivec2 target, int* drawCalls);
  // Triangles drawn since the last call (meshes and particle quads), for benchmarks.
  int64_t TakeTriangles() { return std::exchange(triangles_, 0); }

 private:
  struct Group {
    const GpuMesh* mesh;
    MaterialKind material;
    size_t first, count;
    int handedness;  // 1 or -1 when every instance is (un)mirrored alike, else 0
  };
  void SetCommonUniforms(Shader& s, const glm::mat4& viewProj, const CameraView& camera, const Lighting& lighting);
  void DrawParticles(const CameraView& camera, const Lighting& lighting, const glm::mat4& viewProj, int* drawCalls);

  MeshLibrary* meshes_ = nullptr;
  static constexpr int kMaterials = 4;
  Shader meshShaders_[kMaterials];  // by MaterialIndex
  Shader particleShader_;
  GLuint instanceBuffer_ = 0, particleBuffer_ = 0, particleVao_ = 0;
  const SpriteAtlas* atlas_ = nullptr;
  GLuint atlasTexture_ = 0;
  std::vector<MeshInstance> instances_;
  std::vector<Group> groups_;
  struct ParticleKey {
    float distance2;
    uint32_t batch, index;
  };
  std::vector<ParticleKey> particleOrder_;
  std::vector<glm::vec4> batchUv_;
  std::vector<float> particleData_;
  int64_t triangles_ = 0;
};

}  // namespace trawl::backend
