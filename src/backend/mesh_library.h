#pragma once
// Meshes on the GPU, built once per name and shared by every draw: the
// primitives, and models read from content/<path>.obj. A model that fails to
// load is reported once and then draws nothing. A model may come with a
// coarser twin, content/<path>.far.obj, for drawing at a distance; a twin that
// fails to load is reported and the model draws in full everywhere.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/gl.h"
#include "backend/mesh_data.h"

namespace trawl::backend {

struct GpuMesh {
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  glm::vec3 boundsMin{0}, boundsMax{0};
  int winding = 0;  // ClosedWinding of the mesh: nonzero lets the renderer cull its far faces
  // A coarser version drawn instead when the mesh is only a few pixels across
  // (null: none). It keeps the same origin and near enough the same bounds.
  const GpuMesh* far = nullptr;
};

// Per-instance data as the mesh shader reads it (attributes 2..6).
struct MeshInstance {
  glm::mat4 model;
  glm::vec4 color;
};

class MeshLibrary {
 public:
  explicit MeshLibrary(std::string contentDir);
  ~MeshLibrary();
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;

  // Null when the mesh cannot be had (unknown primitive, missing or broken file).
  const GpuMesh* Get(const std::string& name);
  // Points the instance attributes of `mesh` at `instanceBuffer`, starting at
  // instance `first`. The mesh's VAO is left bound.
  static void BindInstances(const GpuMesh& mesh, GLuint instanceBuffer, size_t first);

  // The file a model mesh name is read from, and that of its coarser twin.
  std::string ModelFile(const std::string& name) const;
  std::string FarModelFile(const std::string& name) const;

 private:
  std::unique_ptr<GpuMesh> Upload(const MeshData& data);

  std::string contentDir_;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;  // null: failed, do not retry
  std::vector<std::unique_ptr<GpuMesh>> farMeshes_;                    // the coarser twins, owned here
};

}  // namespace trawl::backend
