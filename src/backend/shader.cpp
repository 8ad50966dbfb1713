/*
 * Turns GLSL source into a linked GL program, either at once through Build or on first demand
 * through Prepare and then Ready. Both routes end in Build, which compiles two stages, links them
 * and swaps the new program in only once the link has succeeded. Prepare just stores strings,
 * while building and looking up uniforms need a current GL context.
 */
#include "backend/shader.h"

#include <utility>
#include <vector>

#include "backend/log.h"

namespace trawl::backend {

namespace {

// Returns a shader object the caller must delete, or 0 with nothing left to free.
GLuint Compile(GLenum type, const char* source, const std::string& name, std::string* error) {
#ifdef __EMSCRIPTEN__
  // WebGL 2 takes GLSL ES 3.00: the same shaders under its version line, with
  // the precision desktop GLSL implies.
  std::string es = source;
  const std::string desktop = "#version 330 core\n";
  if (es.compare(0, desktop.size(), desktop) == 0) {
    es = "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n" + es.substr(desktop.size());
  }
  // `es` is declared at function scope, so this pointer stays valid until glShaderSource has
  // copied the text.
  source = es.c_str();
#endif
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null. At least one zeroed byte is kept, so an empty log still
    // reads as an empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) {
      *error = "shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + log.data();
    }
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

bool Shader::Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion and frees it with the program, so neither
  // outcome below has to track the two stages.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = "shader '" + name + "' does not link: " + log.data();
    glDeleteProgram(p);
    return false;
  }
  // Until here a failed rebuild leaves the old program and its locations working. Locations belong
  // to one linked program, so the cache is emptied with the swap.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  locations_.clear();
  return true;
}

void Shader::Prepare(std::string name, std::string vertexSource, std::string fragmentSource) {
  name_ = std::move(name);
  vertexSource_ = std::move(vertexSource);
  fragmentSource_ = std::move(fragmentSource);
  failed_ = false;
}

bool Shader::Ready() {
  if (program_) return true;
  // Without failed_, a broken program would be compiled and logged again on each call.
  if (failed_ || vertexSource_.empty()) return false;
  std::string error;
  if (!Build(name_, vertexSource_.c_str(), fragmentSource_.c_str(), &error)) {
    failed_ = true;
    Log(LogLevel::Error, error + "; what it draws is left out");
    return false;
  }
  // Built once: the sources are not needed again.
  vertexSource_ = std::string();
  fragmentSource_ = std::string();
  return true;
}

GLint Shader::Uniform(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(program_, name);
  // A name the program lacks is cached as -1, which glUniform calls silently ignore.
  locations_.emplace(name, loc);
  return loc;
}

}  // namespace trawl::backend
