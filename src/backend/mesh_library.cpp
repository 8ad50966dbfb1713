/*
 * Turns mesh names into GPU buffers on first use and keeps them until the library is destroyed.
 * Get builds a primitive or loads a model file, uploads it, and links a coarser far version when
 * there is one. Upload records the vertex layout in a vertex array but leaves the per-instance
 * attributes without a source, so BindInstances has to run before each batch is drawn.
 */
#include "backend/mesh_library.h"

#include <cstddef>
#include <filesystem>

#include "backend/log.h"
#include "backend/obj_loader.h"
#include "backend/primitives.h"

namespace trawl::backend {

MeshLibrary::MeshLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

// Deletes GL objects, so the context that made them must still be current.
MeshLibrary::~MeshLibrary() {
  auto release = [](const std::unique_ptr<GpuMesh>& mesh) {
    if (!mesh) return;
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
    glDeleteVertexArrays(1, &mesh->vao);
  };
  for (auto& [name, mesh] : meshes_) release(mesh);
  for (auto& mesh : farMeshes_) release(mesh);
}

std::string MeshLibrary::ModelFile(const std::string& name) const {
  std::string dir = contentDir_.empty() ? std::string("content") : contentDir_;
  return dir + "/" + name + ".obj";
}

std::string MeshLibrary::FarModelFile(const std::string& name) const {
  std::string file = ModelFile(name);
  // Cuts the four characters of ".obj" that ModelFile always appends: "content/crate.obj" becomes
  // "content/crate.far.obj".
  return file.substr(0, file.size() - 4) + ".far.obj";
}

const GpuMesh* MeshLibrary::Get(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  std::unique_ptr<GpuMesh> gpu, far;
  if (name.rfind("prim:", 0) == 0) {
    if (auto data = MakePrimitive(name)) {
      gpu = Upload(*data);
      if (auto coarse = MakeFarPrimitive(name)) far = Upload(*coarse);
    } else {
      Log(LogLevel::Error, "unknown primitive mesh '" + name + "'; it draws nothing");
    }
  } else if (!name.empty()) {
    MeshData data;
    std::string error;
    if (LoadObjFile(ModelFile(name), &data, &error)) {
      gpu = Upload(data);
      const std::string farFile = FarModelFile(name);
      std::error_code ec;
      // A model without a far file is normal and logs nothing; one that exists but fails to load
      // is logged, and the full mesh still draws.
      if (std::filesystem::exists(farFile, ec)) {
        MeshData coarse;
        if (LoadObjFile(farFile, &coarse, &error)) {
          far = Upload(coarse);
        } else {
          Log(LogLevel::Error, "model '" + name + "' draws in full at every distance: " + error);
        }
      }
    } else {
      Log(LogLevel::Error, "model '" + name + "' draws nothing: " + error);
    }
  }
  // The full mesh holds a plain pointer while farMeshes_ owns the far one. Growing that vector
  // moves only the unique_ptrs, so the pointer stays valid.
  if (gpu && far) {
    gpu->far = far.get();
    farMeshes_.push_back(std::move(far));
  }
  // A failed name is stored as null too, so later calls return null without reading the disk or
  // logging again.
  return meshes_.emplace(name, std::move(gpu)).first->second.get();
}

std::unique_ptr<GpuMesh> MeshLibrary::Upload(const MeshData& data) {
  auto mesh = std::make_unique<GpuMesh>();
  glGenVertexArrays(1, &mesh->vao);
  glGenBuffers(1, &mesh->vertexBuffer);
  glGenBuffers(1, &mesh->indexBuffer);
  glBindVertexArray(mesh->vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh->vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  // Attributes 2 to 6 advance once per instance instead of once per vertex.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // The vertex array records the index buffer binding, so this must happen while it is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh->indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  mesh->indexCount = static_cast<GLsizei>(data.indices.size());
  if (!data.vertices.empty()) {
    mesh->boundsMin = mesh->boundsMax = data.vertices.front().position;
    for (const auto& v : data.vertices) {
      mesh->boundsMin = glm::min(mesh->boundsMin, v.position);
      mesh->boundsMax = glm::max(mesh->boundsMax, v.position);
    }
  }
  mesh->winding = ClosedWinding(data);
  TRAWL_GL_CHECK("MeshLibrary::Upload");
  return mesh;
}

// Points the instance attributes at element `first` by byte offset, since GL 3.3 and ES 3.0 have
// no base-instance draw call. The vertex array stays bound for the draw that follows.
void MeshLibrary::BindInstances(const GpuMesh& mesh, GLuint instanceBuffer, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint c = 0; c < 4; ++c) {
    // A matrix attribute takes one location per column: column 0 goes to location 2, column 3 to
    // location 5.
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
}

}  // namespace trawl::backend
