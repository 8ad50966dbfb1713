/*
 * Draws what one camera sees: meshes in instanced batches, then particles as a single instanced
 * draw. DrawCamera culls each mesh draw against the view and the fog, picks its level of detail,
 * and sorts the survivors into groups that index one shared instance buffer, opaque groups first
 * and see-through ones after, far to near. Particles come last and rely on the depth test that
 * DrawCamera has switched on. Init must run before any drawing, and the lists kept as members are
 * scratch space refilled for each camera.
 */
#include "backend/scene_renderer.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/sprite_atlas.h"

namespace trawl::backend {

namespace {

// Three crossing swells in world space, so waves line up across tiles and do
// not stretch with the plane's scale. Shared by both mesh shader stages.
// At least the shader's kWaveAmplitude (the sum of the three swells).
constexpr float kWaveReach = 0.25f;
// The heights sum to 0.10 + 0.07 + 0.04 = 0.21. If one changes, kWaveAmplitude must follow, since
// the water's shading divides by it, and kWaveReach must stay at least as large, or culling drops
// water whose crests still reach into view.
const char* kWaveFunction = R"(
uniform float uTime;
const float kWaveAmplitude = 0.21;
// Each swell: its phase per world unit along x and z, height and speed.
const vec3 kSwellX = vec3(0.55, -0.40, 0.90);
const vec3 kSwellZ = vec3(0.35, 0.70, -0.80);
const vec3 kSwellHeight = vec3(0.10, 0.07, 0.04);
const vec3 kSwellSpeed = vec3(1.4, 1.9, 2.6);
float WaveHeight(vec2 p) {
  return dot(kSwellHeight, sin(kSwellX * p.x + kSwellZ * p.y + uTime * kSwellSpeed));
}
)";

// Has no version line of its own: Init puts a header with the version, MATERIAL and the wave
// function in front. Locations 2 to 5 are the columns of the instance's model matrix and 6 its
// colour. Waves are added after the model transform, from the world position, so neighbouring
// tiles meet at the same height.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uMeshCentre;
out vec3 vWorld;
out vec4 vColor;
out vec3 vCentre;

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
#if MATERIAL == 3
  world.y += WaveHeight(world.xz);
#endif
  vWorld = world.xyz;
  vCentre = (model * vec4(uMeshCentre, 1.0)).xyz;
  vColor = aColor * iColor;
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec3 vCentre;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;

const vec3 kDeep = vec3(27.0, 143.0, 201.0) / 255.0;
const vec3 kShallow = vec3(60.0, 198.0, 232.0) / 255.0;
const vec3 kFoam = vec3(232.0, 251.0, 255.0) / 255.0;

#if MATERIAL == 3
// Sine and cosine of each component together: one range reduction for both,
// then their series to the 15th and 16th powers, within 1e-6 over the
// reduced range. A software rasteriser works each built-in sine out from
// its own reduction and a branchless pick among polynomials, at several
// times the cost, and the water runs this on nearly every pixel.
void SinCos(vec3 x, out vec3 s, out vec3 c) {
  const float kTwoPi = 6.28318530718;
  vec3 r = x - kTwoPi * floor(x * (1.0 / kTwoPi) + 0.5);  // within [-pi, pi]
  vec3 r2 = r * r;
  s = r * (1.0 + r2 * (-1.0 / 6.0 + r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 +
      r2 * (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0))))))));
  c = 1.0 + r2 * (-0.5 + r2 * (1.0 / 24.0 + r2 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 +
      r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0))))))));
}
#endif

void main() {
  vec3 toCamera = uCameraPos - vWorld;
  float dist = length(toCamera);
  vec3 v = toCamera / max(dist, 1e-4);
  vec3 color;
#if MATERIAL == 3
  {
    // Facets of a fixed world size, worked out per pixel: the water looks
    // the same low-poly however coarse or stretched its plane is. A swell's
    // phase steps by the same angle from one facet corner to the next, so a
    // sine and cosine per swell at the cell's corner give all three corners'
    // heights (sin(a + d) = sin a cos d + cos a sin d): six sines a pixel,
    // not nine, for the same heights.
    const float kFacet = 1.25;
    const vec3 stepX = kSwellX * kFacet, stepZ = kSwellZ * kFacet, stepXZ = stepX + stepZ;
    const vec3 sinX = sin(stepX), cosX = cos(stepX), sinZ = sin(stepZ), cosZ = cos(stepZ);
    const vec3 sinXZ = sin(stepXZ), cosXZ = cos(stepXZ);
    vec2 g = vWorld.xz / kFacet;
    vec2 cell = floor(g), f = g - cell;
    vec3 phase = stepX * cell.x + stepZ * cell.y + uTime * kSwellSpeed;
    vec3 s, c;
    SinCos(phase, s, c);
    // The facet's corners: (1,0) and (0,1) of the cell, and (0,0) below its
    // diagonal or (1,1) above it.
    bool upper = f.x + f.y > 1.0;
    float hb = dot(kSwellHeight, s * cosX + c * sinX);
    float hc = dot(kSwellHeight, s * cosZ + c * sinZ);
    float ha = dot(kSwellHeight, upper ? s * cosXZ + c * sinXZ : s);
    // The facet's upward normal, the cross product of its edges worked out.
    vec3 n = normalize(upper ? vec3(hc - ha, kFacet, hb - ha) : vec3(ha - hb, kFacet, ha - hc));
    float ndl = max(dot(n, uToLight), 0.0);
    float h = clamp((ha + hb + hc) / (3.0 * kWaveAmplitude) * 0.5 + 0.5, 0.0, 1.0);
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float fresnel = edge * edge * edge;
    vec3 water = mix(kDeep, kShallow, clamp(0.65 * h - 0.05 + 0.6 * fresnel, 0.0, 1.0));
    water *= 0.7 + 0.4 * ndl;
    float foam = smoothstep(0.86, 0.98, h);
    water = mix(water, kFoam, foam * 0.85);
    // The glint's power of 80 by squaring: exp and log cost a software
    // rasteriser more than six multiplies.
    float glint = max(dot(n, normalize(uToLight + v)), 0.0);
    float g2 = glint * glint, g4 = g2 * g2, g8 = g4 * g4, g16 = g8 * g8, g32 = g16 * g16, g64 = g32 * g32;
    water += uLightColor * (g64 * g16) * 0.25;
    color = water * vColor.rgb;
  }
#else
  // One normal per face, from the surface itself: every mesh is flat shaded
  // whatever its vertex sharing.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  if (dot(n, v) < 0.0) n = -n;
  // See-through meshes show only the faces turned towards the viewer (judged
  // from the mesh's centre, whatever the winding), so glass is one pane thick.
  // Only their program can discard: a rasteriser tests depth before shading
  // only for programs that never discard, and opaque pixels hidden behind
  // nearer ones are most of a frame's shading.
  vec3 fromCentre = vWorld - vCentre;
#if MATERIAL == 2
  if (dot(n, fromCentre) < -1e-3 * length(fromCentre)) discard;
#endif
  // Light wrapped a little past the terminator keeps shaded sides from going muddy.
  float wrapped = clamp((dot(n, uToLight) + 0.35) / 1.35, 0.0, 1.0);
#if MATERIAL == 1
  color = vColor.rgb;
#else
  // Tops in the sun reach the base colour; faces turned away keep enough
  // ambient that their colour still reads.
  color = vColor.rgb * (uAmbient + uLightColor * wrapped * 0.45);
#endif
#endif
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  color = mix(color, uFogColor, fog);
  fragColor = vec4(color, MATERIAL == 2 ? vColor.a : 1.0);
}
)";

// No vertex positions are read: gl_VertexID 0 to 3 gives the corners of a unit square as a
// triangle strip, which is turned by the rotation in degrees and spread along the camera's right
// and up axes. vLocal keeps the unturned corner in -1..1 for the round dot. A negative left u
// marks a particle without a sprite.
const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iUv;
layout(location = 3) in vec2 iRotationBlend;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPos;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out float vDot;
out float vDist;
out float vAdditive;
void main() {
  vec2 corner = vec2((gl_VertexID & 1) == 0 ? -0.5 : 0.5, (gl_VertexID & 2) == 0 ? -0.5 : 0.5);
  float r = radians(iRotationBlend.x);
  vec2 rc = vec2(corner.x * cos(r) - corner.y * sin(r), corner.x * sin(r) + corner.y * cos(r));
  vec3 world = iPosSize.xyz + (uRight * rc.x + uUp * rc.y) * iPosSize.w;
  vLocal = corner * 2.0;
  vUv = vec2(mix(iUv.x, iUv.z, corner.x + 0.5), mix(iUv.w, iUv.y, corner.y + 0.5));
  vColor = iColor;
  vDot = iUv.x < 0.0 ? 1.0 : 0.0;
  vAdditive = iRotationBlend.y;
  vDist = length(world - uCameraPos);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Colour is premultiplied throughout, so fog is weighted by the particle's alpha before being
// mixed in. That is why additive particles have their alpha cleared last: earlier, the fog and the
// discard test would see 0. A dot is solid out to a quarter of its radius and fades to nothing at
// the rim.
const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in float vDot;
in float vDist;
in float vAdditive;
uniform sampler2D uAtlas;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
  vec4 c;
  if (vDot > 0.5) {
    float a = vColor.a * (1.0 - smoothstep(0.25, 1.0, length(vLocal)));
    c = vec4(vColor.rgb * a, a);
  } else {
    vec4 t = texture(uAtlas, vUv);  // premultiplied
    c = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
  }
  float fog = clamp((vDist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
  c.rgb = mix(c.rgb, uFogColor * c.a, fog);
  if (max(c.a, max(c.r, max(c.g, c.b))) <= 0.002) discard;
  // Premultiplied colour over ONE, ONE_MINUS_SRC_ALPHA: with alpha 0 the
  // same blend adds, so additive and covering particles share one draw and
  // stay in depth order with each other.
  if (vAdditive > 0.5) c.a = 0.0;
  fragColor = c;
}
)";

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
glm::vec4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The result is both the slot in meshShaders_ and the MATERIAL number the shader source tests, so
// renumbering a material here means changing the #if lines too.
int MaterialIndex(MaterialKind m) {
  switch (m) {
    case MaterialKind::Lit: return 0;
    case MaterialKind::Unlit: return 1;
    case MaterialKind::Transparent: return 2;
    case MaterialKind::Water: return 3;
  }
  return 0;
}

}  // namespace

// A point is in view when -w <= x <= w in clip space, and likewise for y and z. Written as w + x
// >= 0 and w - x >= 0, each half is a plane in world space with its positive side inwards.
Frustum::Frustum(const glm::mat4& viewProj) {
  // Each plane from the rows of the clip transform (GL clip space: -w..w).
  auto row = [&](int r) { return glm::vec4(viewProj[0][r], viewProj[1][r], viewProj[2][r], viewProj[3][r]); };
  const glm::vec4 w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    planes[2 * axis] = w + row(axis);
    planes[2 * axis + 1] = w - row(axis);
  }
  for (glm::vec4& p : planes) {
    // With unit normals the plane equation gives world distances, which MayShow compares with a
    // radius. A plane without a direction is left alone, as dividing would give NaNs.
    const float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
}

glm::vec4 WorldSphere(const glm::mat4& model, glm::vec3 boundsMin, glm::vec3 boundsMax) {
  // The box's enclosing sphere in the world: cheap, and never too small
  // however the model is rotated or sheared.
  const glm::vec3 centre = glm::vec3(model * glm::vec4((boundsMin + boundsMax) * 0.5f, 1.0f));
  const glm::vec3 half = (boundsMax - boundsMin) * 0.5f;
  // The columns are the images of the unit axes, so their lengths are the scales along them. A
  // unit cube has a half diagonal of 0.866; scaled by (1, 2, 1) it gets a radius of 1.73.
  const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
  return {centre, glm::length(half) * scale};
}

// Rejects a sphere only when it lies wholly behind one plane, so one just off a corner of the view
// may still pass, which costs a draw but loses nothing. With radius 1 and margin 0.25, a centre
// 1.3 behind a plane is out and one 1.2 behind it is kept.
bool Frustum::MayShow(const glm::vec4& sphere, float margin) const {
  const glm::vec3 centre(sphere);
  for (const glm::vec4& p : planes)
    if (glm::dot(glm::vec3(p), centre) + p.w < -(sphere.w + margin)) return false;
  return true;
}

bool Frustum::MayShow(const glm::mat4& model, glm::vec3 boundsMin, glm::vec3 boundsMax, float margin) const {
  return MayShow(WorldSphere(model, boundsMin, boundsMax), margin);
}

const GpuMesh* PickDetail(const GpuMesh& mesh, const glm::vec4& sphere, glm::vec3 eye, float pixelsPerUnit) {
  if (!mesh.far) return &mesh;
  // Radius over distance is the size on screen at any angle off the view's
  // axis, near enough; the camera inside the sphere always sees the full mesh.
  const float distance = glm::length(glm::vec3(sphere) - eye);
  // Compares the radius in pixels, sphere.w * pixelsPerUnit / distance, with the limit, multiplied
  // out so that no division by a zero distance can occur. At 480 pixels per unit, a radius of 0.5
  // seen from 24 away is 10 pixels.
  return distance > sphere.w && sphere.w * pixelsPerUnit < kFarBelowPixels * distance ? mesh.far : &mesh;
}

// The camera looks along its own +z, while glm::perspective expects the view down -z, so z is
// flipped after the inverse. The flip mirrors the scene and so reverses the winding on screen,
// which the face culling in DrawCamera allows for.
glm::mat4 ViewMatrix(const CameraView& camera) {
  glm::mat4 world = glm::translate(glm::mat4(1.0f), camera.position) * glm::mat4_cast(camera.rotation);
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

// A positive camera aspect overrides the target's. The clamps keep the matrix finite: the vertical
// field of view stays between 1 and 179 degrees, the near plane above zero, and the far plane
// beyond the near one.
glm::mat4 ProjectionMatrix(const CameraView& camera, float targetAspect) {
  float aspect = camera.aspect > 0 ? camera.aspect : targetAspect;
  float fov = glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f));
  float nearPlane = std::max(camera.nearPlane, 1e-4f);
  float farPlane = std::max(camera.farPlane, nearPlane * 1.001f);
  return glm::perspective(fov, std::max(aspect, 1e-4f), nearPlane, farPlane);
}

// Deleting GL objects needs their context to be current, so the renderer must be destroyed before
// the context is.
SceneRenderer::~SceneRenderer() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
  if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

// Only the pointer to meshes is kept, so the library must outlive the drawing done here.
bool SceneRenderer::Init(MeshLibrary* meshes, std::string* /*error*/) {
  meshes_ = meshes;
  // One program per material: a software rasteriser runs every branch of a
  // shader for every pixel, so the water's waves must not cost the rest.
  // Each is built when a frame first draws that material: the first frames
  // (and the menu, which has no see-through meshes) need only some of them.
  for (MaterialKind m : {MaterialKind::Lit, MaterialKind::Unlit, MaterialKind::Transparent, MaterialKind::Water}) {
    const int index = MaterialIndex(m);
    // The version directive has to come before all other code, so the header starts with it and
    // the stage sources are appended.
    const std::string header =
        "#version 330 core\n#define MATERIAL " + std::to_string(index) + "\n" + std::string(kWaveFunction);
    meshShaders_[index].Prepare("mesh " + std::to_string(index), header + kMeshVertex, header + kMeshFragment);
  }
  particleShader_.Prepare("particle", kParticleVertex, kParticleFragment);
  glGenBuffers(1, &instanceBuffer_);
  glGenBuffers(1, &particleBuffer_);
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  // The layout of one particle as DrawParticles writes it: 14 floats, 56 bytes, with the
  // attributes at byte offsets 0, 16, 32 and 48. Both places and the vertex shader's inputs must
  // change together.
  const GLsizei stride = 14 * sizeof(float);
  const GLint sizes[4] = {4, 4, 4, 2};  // position+size, colour, uv rect, rotation+additive
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    // The vertex array records the buffer bound at this moment, so particleBuffer_ must already be
    // bound; later draws need only bind the vertex array.
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(a, 1);
    offset += static_cast<size_t>(sizes[a]) * sizeof(float);
  }
  glBindVertexArray(0);
  TRAWL_GL_CHECK("SceneRenderer::Init");
  return true;
}

void SceneRenderer::SetCommonUniforms(Shader& s, const glm::mat4& viewProj, const CameraView& camera,
                                      const Lighting& lighting) {
  // Leaves the shader in use; the callers go on to set their own uniforms without selecting it
  // again.
  s.Use();
  s.Set("uViewProj", viewProj);
  s.Set("uCameraPos", camera.position);
  s.Set("uFogColor", Rgb(lighting.fogColor));
  s.Set("uFogRange", glm::vec2(lighting.fogStart, lighting.fogEnd));
}

// Draws into whatever framebuffer and viewport are current; target only supplies the aspect and
// the pixel scale, and nothing is cleared here. It first builds groups_ and instances_ on the CPU,
// then uploads the instances once and issues a call per group. drawCalls is added to, not reset.
void SceneRenderer::DrawCamera(const CameraView& camera, const Lighting& lighting, glm::ivec2 target, int* drawCalls) {
  const float aspect = target.y > 0 ? static_cast<float>(target.x) / static_cast<float>(target.y) : 1.0f;
  const glm::mat4 view = ViewMatrix(camera);
  const glm::mat4 viewProj = ProjectionMatrix(camera, aspect) * view;

  // Opaque draws gathered per mesh and material, in first-seen order;
  // transparent ones one by one, farthest first.
  instances_.clear();
  groups_.clear();
  std::map<std::pair<const GpuMesh*, MaterialKind>, std::vector<size_t>> opaque;
  // The map is sorted by mesh address, which can differ from run to run, so the drawing order is
  // kept separately.
  std::vector<std::pair<const GpuMesh*, MaterialKind>> order;
  std::vector<std::pair<float, size_t>> transparent;
  std::vector<const GpuMesh*> meshOf(camera.draws.size(), nullptr);
  // Whatever lies wholly outside the view is left out before it costs the
  // rasteriser anything (most of a stage is behind the camera or past the fog).
  const Frustum frustum(viewProj);
  // Pixels a unit spans at unit distance: half the target's height over the
  // tangent of half the vertical field of view.
  const float pixelsPerUnit = 0.5f * static_cast<float>(target.y) * ProjectionMatrix(camera, aspect)[1][1];
  // Past the fog's end every surface is the fog's colour; on a view cleared
  // to that colour, something wholly past it shows nothing at all.
  const Color& clear = camera.clearColor;
  // All of this is needed before anything may be skipped: a view that clears only depth keeps an
  // earlier picture behind it, and a different or see-through clear colour would show the missing
  // mesh as a hole.
  const bool fogHidesFar = !camera.clearDepthOnly && clear.a >= 1.0f && Rgb(clear) == Rgb(lighting.fogColor) &&
                           lighting.fogEnd > lighting.fogStart;
  for (size_t i = 0; i < camera.draws.size(); ++i) {
    const MeshDraw& d = camera.draws[i];
    const GpuMesh* mesh = meshes_->Get(d.mesh);
    if (!mesh || mesh->indexCount == 0) continue;
    const glm::vec4 sphere = WorldSphere(d.model, mesh->boundsMin, mesh->boundsMax);
    // Water is lifted by its waves in the vertex shader, past its flat bounds.
    const float margin = d.material == MaterialKind::Water ? kWaveReach : 0.0f;
    if (!frustum.MayShow(sphere, margin)) continue;
    // Tests the sphere's nearest point. With the fog ending at 100, a centre 108 away is skipped
    // with radius 5 (103) but drawn with radius 10 (98).
    if (fogHidesFar && glm::length(glm::vec3(sphere) - camera.position) - sphere.w - margin > lighting.fogEnd) continue;
    // Culling has used the full mesh's bounds; from here on the chosen level stands in for it, so
    // near and far copies of a mesh land in separate groups.
    mesh = PickDetail(*mesh, sphere, camera.position, pixelsPerUnit);
    meshOf[i] = mesh;
    if (d.material == MaterialKind::Transparent) {
      glm::vec3 centre = glm::vec3(d.model * glm::vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1.0f));
      transparent.push_back({glm::length(centre - camera.position), i});
      continue;
    }
    auto key = std::make_pair(mesh, d.material);
    auto [it, added] = opaque.try_emplace(key);
    if (added) order.push_back(key);
    it->second.push_back(i);
  }
  // Water goes after the other opaque meshes: its shading is the dearest per
  // pixel, and whatever already covers it then spares those pixels.
  std::stable_partition(order.begin(), order.end(), [](const auto& key) { return key.second != MaterialKind::Water; });
  for (const auto& key : order) {
    const auto& list = opaque[key];
    // A mirrored instance turns its faces the other way round; a batch that
    // mixes both keeps both sides.
    int handedness = 0;
    for (size_t i : list) {
      const int h = glm::determinant(glm::mat3(camera.draws[i].model)) < 0 ? -1 : 1;
      // Starts at 0, takes the sign of the first instance, and sticks at 2 once two signs differ:
      // 1, -1, 1 gives 1, 2, 2.
      handedness = handedness == 0 || handedness == h ? h : 2;
    }
    // The group must be recorded before its instances are appended, since the current size is its
    // first index. Mixed handedness is stored as 0, which turns culling off.
    groups_.push_back({key.first, key.second, instances_.size(), list.size(), handedness == 2 ? 0 : handedness});
    for (size_t i : list) instances_.push_back({camera.draws[i].model, Rgba(camera.draws[i].color)});
  }
  const size_t opaqueGroups = groups_.size();
  // The stable sort keeps draws at equal distance in the order they were submitted.
  std::stable_sort(transparent.begin(), transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [distance, i] : transparent) {
    // The size test stops the first see-through draw from joining the last opaque group. From far
    // to near, meshes A, A, B, A become three groups of 2, 1 and 1; merging the last A with the
    // first two would break the depth order.
    if (groups_.size() > opaqueGroups && groups_.back().mesh == meshOf[i]) {
      ++groups_.back().count;  // neighbours in depth order with the same mesh still share a call
    } else {
      groups_.push_back({meshOf[i], MaterialKind::Transparent, instances_.size(), 1, 0});
    }
    instances_.push_back({camera.draws[i].model, Rgba(camera.draws[i].color)});
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  if (!instances_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)), instances_.data(),
                 GL_STREAM_DRAW);
    glm::vec3 toLight = -lighting.direction;
    // A zero direction has no unit vector, so the light then comes from straight above.
    toLight = glm::length(toLight) > 1e-6f ? glm::normalize(toLight) : glm::vec3(0, 1, 0);
    Shader* shader = nullptr;
    // Uniform values stay with their program, so each one is set up once per camera and merely
    // selected again afterwards. The array is local because the next camera brings new values.
    bool ready[kMaterials] = {};
    for (size_t g = 0; g < groups_.size(); ++g) {
      const Group& group = groups_[g];
      const int material = MaterialIndex(group.material);
      // Checked before the shader's readiness, so the state changes even if this group is skipped.
      // Depth writes go off so that see-through surfaces are hidden by opaque ones but do not hide
      // each other. The separate alpha factors keep an opaque target opaque: 0.5 over 1 gives 0.5
      // + 1 * 0.5 = 1, where the colour factors would give 0.75.
      if (g == opaqueGroups) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      }
      if (!meshShaders_[material].Ready()) continue;
      if (shader != &meshShaders_[material]) {
        shader = &meshShaders_[material];
        if (!ready[material]) {
          ready[material] = true;
          SetCommonUniforms(*shader, viewProj, camera, lighting);
          shader->Set("uToLight", toLight);
          shader->Set("uLightColor", Rgb(lighting.color));
          shader->Set("uAmbient", Rgb(lighting.ambient));
          shader->Set("uTime", lighting.time);
        } else {
          shader->Use();
        }
      }
      // Closed opaque meshes show only their near faces: the far ones cost
      // the rasteriser and are always hidden behind them.
      const int cull = group.material == MaterialKind::Transparent ? 0 : group.mesh->winding * group.handedness;
      // The sign is the mesh's winding times the instances' handedness, so mirroring a mesh swaps
      // the culled side, and a 0 from either one keeps both sides.
      if (cull != 0) {
        glEnable(GL_CULL_FACE);
        // The view's z flip turns the mesh's outside-counter-clockwise faces clockwise on screen.
        glCullFace(cull > 0 ? GL_FRONT : GL_BACK);
      } else {
        glDisable(GL_CULL_FACE);
      }
      shader->Set("uMeshCentre", (group.mesh->boundsMin + group.mesh->boundsMax) * 0.5f);
      // The call below always counts instances from 0, so the group's place in the shared buffer
      // has to be set through the attribute offsets.
      MeshLibrary::BindInstances(*group.mesh, instanceBuffer_, group.first);
      glDrawElementsInstanced(GL_TRIANGLES, group.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(group.count));
      ++*drawCalls;
      triangles_ += static_cast<int64_t>(group.mesh->indexCount / 3) * static_cast<int64_t>(group.count);
    }
    // Depth writes must come back on, because a depth clear obeys the same mask and would
    // otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }
  if (!camera.particles.empty()) DrawParticles(camera, lighting, viewProj, drawCalls);
  TRAWL_GL_CHECK("SceneRenderer::DrawCamera");
}

void SceneRenderer::DrawParticles(const CameraView& camera, const Lighting& lighting, const glm::mat4& viewProj,
                                  int* drawCalls) {
  // Every batch goes into one instanced draw: the sprites share the atlas and
  // both blend modes share one blend function (see the fragment shader), so
  // the call count stays flat however many effects are alive, and all
  // particles sort back to front together.
  particleOrder_.clear();
  batchUv_.clear();
  for (size_t b = 0; b < camera.particles.size(); ++b) {
    const ParticleBatch& batch = camera.particles[b];
    // Stays negative, and so draws as a round dot, when the batch names no sprite, there is no
    // atlas, or the atlas does not have it.
    glm::vec4 uv{-1, -1, -1, -1};
    if (!batch.sprite.empty() && atlas_ && atlasTexture_) {
      if (const AtlasSprite* s = atlas_->Find(batch.sprite)) uv = atlas_->UvRect(*s);
    }
    batchUv_.push_back(uv);
    for (size_t i = 0; i < batch.particles.size(); ++i) {
      const glm::vec3 d = batch.particles[i].position - camera.position;
      // Squared distance sorts the same as distance and saves a square root per particle.
      particleOrder_.push_back({glm::dot(d, d), static_cast<uint32_t>(b), static_cast<uint32_t>(i)});
    }
  }
  // Returns before any GL state is touched, so there is nothing to restore.
  if (particleOrder_.empty() || !particleShader_.Ready()) return;
  std::sort(particleOrder_.begin(), particleOrder_.end(), [](const ParticleKey& a, const ParticleKey& b) {
    if (a.distance2 != b.distance2) return a.distance2 > b.distance2;
    // std::sort may reorder equal elements, so ties fall back to batch and index; otherwise
    // particles at the same distance could swap between frames and flicker.
    return a.batch != b.batch ? a.batch < b.batch : a.index < b.index;
  });
  constexpr size_t kFloats = 14;
  particleData_.resize(particleOrder_.size() * kFloats);
  float* out = particleData_.data();
  for (const ParticleKey& k : particleOrder_) {
    const ParticleBatch& batch = camera.particles[k.batch];
    const ParticleDraw& p = batch.particles[k.index];
    const glm::vec4& uv = batchUv_[k.batch];
    const float values[kFloats] = {p.position.x, p.position.y, p.position.z, p.size,  p.color.r,
                                   p.color.g,    p.color.b,    p.color.a,    uv.x,    uv.y,
                                   uv.z,         uv.w,         p.rotation,   batch.blend == ParticleBlend::Additive ? 1.0f : 0.0f};
    std::copy(values, values + kFloats, out);
    out += kFloats;
  }
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
               GL_STREAM_DRAW);
  SetCommonUniforms(particleShader_, viewProj, camera, lighting);
  // The camera's own axes in world space, so each quad lies parallel to the screen.
  particleShader_.Set("uRight", camera.rotation * glm::vec3(1, 0, 0));
  particleShader_.Set("uUp", camera.rotation * glm::vec3(0, 1, 0));
  particleShader_.Set("uAtlas", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glEnable(GL_BLEND);
  // The shader's colour is already multiplied by alpha, so the source factor is ONE. Depth writes
  // are off below because quads would otherwise cut each other out with their transparent corners.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(particleVao_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleOrder_.size()));
  ++*drawCalls;
  triangles_ += 2 * static_cast<int64_t>(particleOrder_.size());
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace trawl::backend
