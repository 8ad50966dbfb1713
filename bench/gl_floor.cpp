// The floor the game's renderer is held against: the least an SDL2 + OpenGL
// 3.3 program can do on this machine. Nothing of the game is linked.
//
//   gl_floor clear  [--frames N] [--fps R]    clear and swap, paced to R frames a second (60)
//   gl_floor cubes  --triangles T [--frames N] [--ground]
//                                            one instanced draw of T/12 lit cubes a frame, unpaced;
//                                            --ground first covers the view below the horizon with
//                                            one lit quad, as a scene's water and banks do
//   gl_floor first                           open, draw one frame, quit (time it from outside)
//
// Each prints one JSON line: frame times (draw + swap, ms: min, median, p99),
// the CPU share of one core the process used while it ran its frames, and
// the triangles drawn a frame. --size WxH sets the window (540x960).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GLuint Compile(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    std::fprintf(stderr, "gl_floor: shader: %s\n", log);
    std::exit(1);
  }
  return s;
}

// Flat-shaded, directionally lit cubes with fog, as the game's lit material
// does: the normal from screen-space derivatives, one matrix per instance.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 iOffsetScale;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
  vec4 world = vec4(aPos * iOffsetScale.w + iOffsetScale.xyz, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
)";
const char* kFragment = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uCameraPos;
out vec4 fragColor;
void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  vec3 v = normalize(uCameraPos - vWorld);
  if (dot(n, v) < 0.0) n = -n;
  float wrapped = clamp((dot(n, normalize(vec3(0.3, 1.0, -0.4))) + 0.35) / 1.35, 0.0, 1.0);
  vec3 color = vec3(0.9, 0.55, 0.3) * (vec3(0.55) + vec3(1.0) * wrapped * 0.45);
  float fog = clamp((length(uCameraPos - vWorld) - 40.0) / 60.0, 0.0, 1.0);
  fragColor = vec4(mix(color, vec3(0.6, 0.8, 0.9), fog), 1.0);
}
)";

// A view like the game's camera: up and behind, looking down the course.
void ViewProj(float aspect, float out[16], float eye[3]) {
  const float ex = 0, ey = 6.5f, ez = -8.5f, tx = 0, ty = 0, tz = 6;
  float f[3] = {tx - ex, ty - ey, tz - ez};
  float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (float& c : f) c /= fl;
  float up[3] = {0, 1, 0};
  float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
  float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (float& c : s) c /= sl;
  float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
  float view[16] = {s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0,
                    -(s[0] * ex + s[1] * ey + s[2] * ez), -(u[0] * ex + u[1] * ey + u[2] * ez),
                    f[0] * ex + f[1] * ey + f[2] * ez, 1};
  const float n = 0.3f, fa = 200, t = 1 / std::tan(30.0f * 3.14159265f / 180);
  float proj[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, -(fa + n) / (fa - n), -1, 0, 0, -2 * fa * n / (fa - n), 0};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += proj[k * 4 + r] * view[c * 4 + k];
      out[c * 4 + r] = v;
    }
  eye[0] = ex;
  eye[1] = ey;
  eye[2] = ez;
}

// A vertex array of positions (attribute 0) and indices, drawn once per
// instance of four floats (attribute 1: offset and scale).
GLuint InstancedMesh(const void* positions, GLsizeiptr positionBytes, const GLuint* indices, GLsizeiptr indexBytes,
                     const float* instances, GLsizeiptr instanceBytes) {
  GLuint vao = 0, buffers[3];
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(3, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, positionBytes, positions, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indices, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
  glBufferData(GL_ARRAY_BUFFER, instanceBytes, instances, GL_STATIC_DRAW);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(1, 1);
  return vao;
}

struct Cubes {
  GLuint program = 0, vao = 0, groundVao = 0;
  GLsizei count = 0;
  bool ground = false;

  Cubes(int n, bool withGround) : count(n), ground(withGround) {
    program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    const float p[8][3] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                           {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    const GLuint idx[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    // A school spread over the water in front of the camera, as fish are.
    std::vector<float> inst;
    for (int i = 0; i < n; ++i) {
      float x = static_cast<float>((i * 7919) % 2900) / 100.0f - 14.5f;
      float z = static_cast<float>((i * 104729) % 6000) / 100.0f;
      inst.insert(inst.end(), {x, -0.3f, z, 0.35f});
    }
    vao = InstancedMesh(p, sizeof p, idx, sizeof idx, inst.data(), static_cast<GLsizeiptr>(inst.size() * sizeof(float)));
    // The ground: one instance of a flat quad, 400 across, under the cubes.
    const float quad[4][3] = {{-200, -0.5f, -20}, {200, -0.5f, -20}, {200, -0.5f, 400}, {-200, -0.5f, 400}};
    const GLuint quadIdx[6] = {0, 1, 2, 0, 2, 3};
    const float one[4] = {0, 0, 0, 1};
    groundVao = InstancedMesh(quad, sizeof quad, quadIdx, sizeof quadIdx, one, sizeof one);
  }

  void Draw(float aspect) {
    float vp[16], eye[3];
    ViewProj(aspect, vp, eye);
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, vp);
    glUniform3fv(glGetUniformLocation(program, "uCameraPos"), 1, eye);
    glBindVertexArray(vao);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, count);
    if (ground) {
      // After the cubes, so the depth test spares what they cover, as a
      // scene that draws its water last does.
      glBindVertexArray(groundVao);
      glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, 1);
    }
  }
};

[[noreturn]] void Usage(const char* why) {
  std::fprintf(stderr, "gl_floor: %s\nusage: gl_floor clear|cubes|first [--triangles T] [--ground] [--frames N] [--fps R] [--size WxH]\n", why);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Usage("which program?");
  const std::string mode = argv[1];
  if (mode != "clear" && mode != "cubes" && mode != "first") Usage(("unknown program " + mode).c_str());
  int frames = mode == "first" ? 1 : 300, width = 540, height = 960;
  long triangles = 0;
  double fps = 60;
  bool ground = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--ground") {
      ground = true;
      continue;
    }
    if (i + 1 >= argc) Usage(("no value for " + a).c_str());
    const char* v = argv[++i];
    if (a == "--frames") frames = std::atoi(v);
    else if (a == "--triangles") triangles = std::atol(v);
    else if (a == "--fps") fps = std::atof(v);
    else if (a == "--size") {
      if (std::sscanf(v, "%dx%d", &width, &height) != 2) Usage("--size wants WxH");
    } else Usage(("unknown flag " + a).c_str());
  }
  if (frames < 1) Usage("--frames wants at least 1");
  if (mode == "cubes" && triangles < 12) Usage("cubes wants --triangles of 12 or more");

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "gl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("gl_floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL | (mode == "first" ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "gl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(mode == "clear" ? 1 : 0);
  Cubes* cubes = mode == "cubes" ? new Cubes(static_cast<int>(triangles / 12), ground) : nullptr;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);

  std::vector<double> times;
  const double cpu0 = CpuSeconds(), wall0 = Now();
  double next = wall0;
  for (int f = 0; f < frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double t0 = Now();
    glViewport(0, 0, width, height);
    glClearColor(0.24f, 0.6f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cubes) cubes->Draw(aspect);
    SDL_GL_SwapWindow(window);
    times.push_back((Now() - t0) * 1000);
    if (mode == "clear") {
      // Xvfb has no vertical blank to wait on: pace by the clock, as a game does.
      next += 1 / fps;
      const double wait = next - Now();
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      else next = Now();
    }
  }
  const double cpu = (CpuSeconds() - cpu0) / std::max(Now() - wall0, 1e-9);
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times[std::min(times.size() - 1, static_cast<size_t>(q * static_cast<double>(times.size())))]; };
  std::printf("{\"program\":\"%s\",\"frames\":%d,\"triangles\":%ld,\"min_ms\":%.3f,\"median_ms\":%.3f,\"p99_ms\":%.3f,\"cpu\":%.4f}\n",
              mode.c_str(), frames, cubes ? static_cast<long>(cubes->count) * 12 + (ground ? 2 : 0) : 0, times.front(), at(0.5), at(0.99), cpu);
  delete cubes;
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
