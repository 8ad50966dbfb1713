#include "platform/internal/render_gather.h"

#include <algorithm>

#include "platform/anim/animation_set.h"
#include "platform/internal/ui_gather.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rope_attachment.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_settings.h"

namespace trawl {

namespace {

CameraView ViewOf(const Camera& c) {
  CameraView v;
  Transform* t = c.transform();
  v.position = t->position();
  v.rotation = t->rotation();
  v.fieldOfView = c.fieldOfView;
  v.nearPlane = c.nearClipPlane;
  v.farPlane = c.farClipPlane;
  v.aspect = 0;  // the renderer knows the real size of what it draws into
  v.clearColor = c.backgroundColor;
  v.clearDepthOnly = c.clearDepthOnly;
  v.targetTexture = c.targetTexture;
  v.targetWidth = c.targetWidth;
  v.targetHeight = c.targetHeight;
  v.cullingMask = c.cullingMask.bits;
  return v;
}

bool Sees(const CameraView& v, int layer) { return LayerMask{v.cullingMask}.Contains(layer); }

// Everything the renderer cares about, in scene order, from one walk over
// the objects: the scene may hold thousands of them and a walk per type
// costs a type check per component each time.
struct SceneParts {
  std::vector<Camera*> cameras;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleRenderer*> particles;
  std::vector<RopeAttachment*> ropes;
};

SceneParts Collect() {
  // Poses left for the drawn frame go in before any transform is read.
  if (auto* anims = Engine::Get().FindService<AnimationLibrary>()) anims->PoseDeferred();
  SceneParts parts;
  for (auto& o : Engine::Get().scene().objects()) {
    if (!o || o->IsDestroyed() || !o->activeInHierarchy()) continue;
    for (auto& up : o->components()) {
      Component* c = up.get();
      if (c == o->transform() || c->IsDestroyed() || !c->enabled()) continue;
      if (auto* m = dynamic_cast<MeshRenderer*>(c)) parts.meshes.push_back(m);
      else if (auto* p = dynamic_cast<ParticleRenderer*>(c)) parts.particles.push_back(p);
      else if (auto* rope = dynamic_cast<RopeAttachment*>(c)) parts.ropes.push_back(rope);
      else if (auto* cam = dynamic_cast<Camera*>(c)) parts.cameras.push_back(cam);
      else if (auto* l = dynamic_cast<Light*>(c)) parts.light = parts.light ? parts.light : l;
      else if (auto* rs = dynamic_cast<RenderSettings*>(c)) parts.settings = parts.settings ? parts.settings : rs;
    }
  }
  return parts;
}

Lighting LightingOf(const SceneParts& parts) {
  Lighting l;
  if (const Light* light = parts.light) {
    l.direction = light->direction();
    l.color = {light->color.r * light->intensity, light->color.g * light->intensity,
               light->color.b * light->intensity, light->color.a};
    l.ambient = light->ambient;
  }
  if (const RenderSettings* s = parts.settings) {
    l.fogColor = s->fogColor;
    l.fogStart = s->fogStart;
    l.fogEnd = s->fogEnd;
    l.backdropTop = s->backdropTop;
    l.backdropBottom = s->backdropBottom;
  }
  l.time = static_cast<float>(Engine::Get().unscaledTime());
  return l;
}

std::vector<CameraView> CamerasOf(SceneParts& parts) {
  auto& cams = parts.cameras;
  // Texture cameras first (the UI shows their pictures this frame), then by
  // depth; equal keys keep scene order.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    if (a->rendersToTexture() != b->rendersToTexture()) return a->rendersToTexture();
    return a->depth < b->depth;
  });

  std::vector<CameraView> views;
  views.reserve(cams.size());
  for (const Camera* c : cams) views.push_back(ViewOf(*c));
  if (views.empty()) return views;

  // Bodies that interpolate are drawn where they would be between two steps.
  const PhysicsWorld* physics = Engine::Get().FindService<PhysicsWorld>();
  for (CameraView& v : views) v.draws.reserve(parts.meshes.size());
  for (MeshRenderer* r : parts.meshes) {
    if (r->mesh.empty()) continue;
    Transform* t = r->transform();
    MeshDraw d{r->mesh, physics ? physics->RenderMatrix(t) : t->localToWorld(), r->color, r->material};
    for (CameraView& v : views)
      if (Sees(v, r->layer)) v.draws.push_back(d);
  }
  for (RopeAttachment* rope : parts.ropes) {
    std::vector<MeshDraw> tube = RenderGather::RopeTube(*rope);
    for (CameraView& v : views)
      if (Sees(v, rope->layer)) v.draws.insert(v.draws.end(), tube.begin(), tube.end());
  }
  for (ParticleRenderer* p : parts.particles) {
    if (p->particles.empty()) continue;
    CameraView* last = nullptr;
    for (CameraView& v : views)
      if (Sees(v, p->layer)) last = &v;
    if (!last) continue;
    ParticleBatch batch{p->sprite, p->blend, p->particles};
    if (p->localSpace) {
      // Placed with the transform as it is now, so particles that ride on a
      // moving object never lag a frame behind it.
      const glm::mat4 m = p->transform()->localToWorld();
      const glm::vec3 s = glm::abs(p->transform()->lossyScale());
      const float sizeScale = (s.x + s.y + s.z) / 3.0f;
      for (ParticleDraw& d : batch.particles) {
        d.position = glm::vec3(m * glm::vec4(d.position, 1.0f));
        d.size *= sizeScale;
      }
    }
    for (CameraView& v : views) {
      if (!Sees(v, p->layer)) continue;
      if (&v == last) v.particles.push_back(std::move(batch));
      else v.particles.push_back(batch);
    }
  }
  std::vector<int> layers;
  std::vector<WorldCanvasDraw> canvases = GatherWorldCanvases(&layers);
  for (size_t i = 0; i < canvases.size(); ++i)
    for (CameraView& v : views)
      if (Sees(v, layers[i])) v.canvases.push_back(canvases[i]);
  return views;
}

}  // namespace

std::vector<MeshDraw> RenderGather::RopeTube(const RopeAttachment& rope) {
  std::vector<MeshDraw> out;
  std::vector<Vec3> pts = rope.RenderPoints();
  if (pts.size() < 2 || !(rope.thickness > 0)) return out;
  float d = rope.thickness;
  out.reserve(pts.size() * 2);
  // A cylinder per segment (the primitive stands 2 tall along y, 1 across)
  // and a ball on every node to round off the bends.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec3 a = pts[i], b = pts[i + 1];
    float len = glm::length(b - a);
    if (len < 1e-5f) continue;
    Quat q = LookRotation((b - a) / len) * Euler(90, 0, 0);  // +y along the segment
    out.push_back({"prim:cylinder", TRS((a + b) * 0.5f, q, Vec3(d, len * 0.5f, d)), rope.color, MaterialKind::Lit});
  }
  for (Vec3 p : pts) out.push_back({"prim:sphere", TRS(p, Quat(1, 0, 0, 0), Vec3(d)), rope.color, MaterialKind::Lit});
  return out;
}

Lighting RenderGather::GatherLighting() { return LightingOf(Collect()); }

std::vector<CameraView> RenderGather::GatherCameras() {
  SceneParts parts = Collect();
  return CamerasOf(parts);
}

RenderFrame BuildRenderFrame(Engine& engine) { return engine.Service<RenderGather>().Build(); }

RenderFrame RenderGather::Build() {
  RenderFrame f;
  SceneParts parts = Collect();
  f.lighting = LightingOf(parts);
  f.cameras = CamerasOf(parts);
  GatherUi(f);
  return f;
}

}  // namespace trawl
