#pragma once
// A linked GLSL program with cached uniform locations.
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "backend/gl.h"

namespace trawl::backend {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles and links; on failure returns false with the driver's log in `error`.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error);
  // Keeps the sources to build from the first time the program is wanted: a
  // software rasteriser spends milliseconds on each, and a session may never
  // draw some of them.
  void Prepare(std::string name, std::string vertexSource, std::string fragmentSource);
  // Builds a prepared program once. A program that does not build is logged
  // once, by name with the driver's log, and stays unusable: false then.
  bool Ready();
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name);

  void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
  void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
  void Set(const char* name, glm::vec2 v) { glUniform2f(Uniform(name), v.x, v.y); }
  void Set(const char* name, glm::vec3 v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
  void Set(const char* name, glm::vec4 v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const glm::mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint program_ = 0;
  std::string name_, vertexSource_, fragmentSource_;
  bool failed_ = false;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace trawl::backend
