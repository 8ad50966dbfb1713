#include "backend/mesh_library.h"

#include <cstddef>

#include "backend/log.h"
#include "backend/obj_loader.h"
#include "backend/primitives.h"

namespace trawl::backend {

MeshLibrary::MeshLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

MeshLibrary::~MeshLibrary() {
  for (auto& [name, mesh] : meshes_) {
    if (!mesh) continue;
    glDeleteBuffers(1, &mesh->vertexBuffer);
    glDeleteBuffers(1, &mesh->indexBuffer);
    glDeleteVertexArrays(1, &mesh->vao);
  }
}

std::string MeshLibrary::ModelFile(const std::string& name) const {
  std::string dir = contentDir_.empty() ? std::string("content") : contentDir_;
  return dir + "/" + name + ".obj";
}

const GpuMesh* MeshLibrary::Get(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  std::unique_ptr<GpuMesh> gpu;
  if (name.rfind("prim:", 0) == 0) {
    if (auto data = MakePrimitive(name)) {
      gpu = Upload(*data);
    } else {
      Log(LogLevel::Error, "unknown primitive mesh '" + name + "'; it draws nothing");
    }
  } else if (!name.empty()) {
    MeshData data;
    std::string error;
    if (LoadObjFile(ModelFile(name), &data, &error)) {
      gpu = Upload(data);
    } else {
      Log(LogLevel::Error, "model '" + name + "' draws nothing: " + error);
    }
  }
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
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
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

void MeshLibrary::BindInstances(const GpuMesh& mesh, GLuint instanceBuffer, size_t first) {
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint c = 0; c < 4; ++c) {
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + offsetof(MeshInstance, model) + c * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
}

}  // namespace trawl::backend
