/*
 * Picks the main camera and converts points between world space and pixels of a perspective view.
 * Both conversions derive the view's half extents at unit distance from fieldOfView and aspect(),
 * which in turn uses pixelSize(), so a camera that draws into a texture measures by that texture
 * and not by the window. Pixel x and y travel with a depth along the camera's local z axis, which
 * lets one conversion undo the other.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"

namespace trawl {

// A tagged camera wins at once, even one that renders to a texture; the untagged fallback is only
// remembered while the search goes on.
Camera* Camera::Main() {
  if (!Engine::Exists()) return nullptr;
  Camera* screenCamera = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!screenCamera && !c->rendersToTexture()) screenCamera = c;
  }
  return screenCamera;
}

glm::ivec2 Camera::pixelSize() const {
  if (rendersToTexture()) return {targetWidth, targetHeight};
  return Engine::Exists() ? Engine::Get().screenSize() : glm::ivec2{0, 0};
}

float Camera::aspect() const {
  glm::ivec2 s = pixelSize();
  // A zero-sized window (minimised) must not turn the projection into NaNs.
  if (s.x <= 0 || s.y <= 0) return 1.0f;
  return static_cast<float>(s.x) / static_cast<float>(s.y);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Transform* t = transform();
  Vec3 v = Rotate(Inverse(t->rotation()), world - t->position());
  glm::vec2 size = pixelSize();
  float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
  float halfW = halfH * aspect();
  // Points on the camera plane have no projection; keep them finite.
  float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
  float ndcX = v.x / (z * halfW), ndcY = v.y / (z * halfH);
  // The returned z is the signed depth before the nudge, so it is negative behind the camera,
  // where x and y come out mirrored.
  return {(ndcX * 0.5f + 0.5f) * size.x, (0.5f - ndcY * 0.5f) * size.y, v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Transform* t = transform();
  glm::vec2 size = pixelSize();
  float halfH = std::tan(glm::radians(fieldOfView) * 0.5f);
  float halfW = halfH * aspect();
  float ndcX = size.x > 0 ? screen.x / size.x * 2.0f - 1.0f : 0.0f;
  float ndcY = size.y > 0 ? 1.0f - screen.y / size.y * 2.0f : 0.0f;
  // The half extents hold at distance 1 and grow with depth: 60 degrees gives a half height of
  // 0.577, or 5.77 at z = 10.
  Vec3 local{ndcX * halfW * screen.z, ndcY * halfH * screen.z, screen.z};
  return t->position() + Rotate(t->rotation(), local);
}

void Camera::Fields(FieldTable<Camera>& t) {
  t.Add("fieldOfView", &Camera::fieldOfView);
  t.Add("nearClipPlane", &Camera::nearClipPlane);
  t.Add("farClipPlane", &Camera::farClipPlane);
  t.Add("backgroundColor", &Camera::backgroundColor);
  t.Add("clearDepthOnly", &Camera::clearDepthOnly);
  t.Add("targetTexture", &Camera::targetTexture);
  t.Add("targetWidth", &Camera::targetWidth);
  t.Add("targetHeight", &Camera::targetHeight);
  t.Add("depth", &Camera::depth);
  t.Add("cullingMask", &Camera::cullingMask);
  t.Property("aspect", [](Camera& c) { return c.aspect(); });
}

}  // namespace trawl
