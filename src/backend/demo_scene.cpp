#include "backend/demo_scene.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trawl::backend {

namespace {

glm::mat4 Place(glm::vec3 position, glm::vec3 scale, float yawDegrees = 0, float pitchDegrees = 0) {
  glm::mat4 m = glm::translate(glm::mat4(1), position);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
  return glm::scale(m, scale);
}

void Add(CameraView& cam, const char* mesh, glm::mat4 model, uint32_t rgb, MaterialKind material = MaterialKind::Lit,
         float alpha = 1) {
  cam.draws.push_back({mesh, model, Color::FromHex(rgb, alpha), material});
}

}  // namespace

RenderFrame MakeDemoScene(float time) {
  RenderFrame frame;
  frame.lighting.time = time;
  CameraView cam;
  cam.position = {0, 6.5f, -8.5f};
  cam.rotation = glm::angleAxis(glm::radians(24.0f), glm::vec3(1, 0, 0));
  cam.fieldOfView = 60;

  // Open water between sandy banks, running far ahead into the fog.
  Add(cam, "prim:plane", Place({0, 0, 115}, {4.5f, 1, 30}), 0xFFFFFF, MaterialKind::Water);
  for (float side : {-1.0f, 1.0f}) {
    Add(cam, "prim:box", Place({side * 22.0f, 0.15f, 115}, {12, 1.0f, 300}), 0xF2D7A0);
    for (int i = 0; i < 6; ++i) {
      float z = 8.0f + static_cast<float>(i) * 16.0f;
      Add(cam, "prim:cylinder", Place({side * 11.0f, 0.2f, z}, {0.55f, 0.45f, 0.55f}), 0xE84A3C);
      Add(cam, "prim:cylinder", Place({side * 11.0f, 0.55f, z}, {0.56f, 0.12f, 0.56f}), 0xFFFFFF);
    }
  }

  // Hazards ahead.
  Add(cam, "prim:sphere", Place({-5.5f, 0.1f, 16}, {2.2f, 1.5f, 2.0f}, 20), 0x8A8F99);
  Add(cam, "prim:sphere", Place({-4.3f, 0.0f, 17.2f}, {1.1f, 0.8f, 1.2f}, 50), 0x8A8F99);
  Add(cam, "prim:sphere", Place({7.0f, 0.3f, 34}, {4.5f, 3.2f, 4.0f}, 35), 0x5E6470);
  Add(cam, "prim:cylinder", Place({3.2f, 0.3f, 11}, {0.7f, 0.45f, 0.7f}, 0, 90), 0xB7844F);
  Add(cam, "prim:torus", Place({3.2f, 0.3f, 11}, {0.75f, 0.9f, 0.75f}, 0, 90), 0x7A5333);

  // The boat and its fisherman.
  Add(cam, "prim:box", Place({0, 0.25f, 0}, {1.3f, 0.55f, 2.1f}), 0xE84A3C);
  Add(cam, "prim:box", Place({0, 0.58f, 0}, {1.36f, 0.12f, 2.16f}), 0xFFFFFF);
  Add(cam, "prim:cone", Place({0, 0.25f, 1.35f}, {1.28f, 0.6f, 0.55f}, 0, 90), 0xE84A3C);
  Add(cam, "prim:capsule", Place({0, 1.05f, -0.3f}, {0.45f, 0.42f, 0.45f}), 0xF1C40F);
  Add(cam, "prim:cone", Place({0, 1.75f, -0.3f}, {0.62f, 0.3f, 0.62f}), 0xF1C40F);
  Add(cam, "prim:sphere", Place({0, 1.55f, -0.12f}, {0.32f, 0.32f, 0.32f}), 0xF6C9A0);

  // Fish under the surface, one of each species.
  const uint32_t fish[4] = {0xF28C28, 0x2E6FD8, 0xF1C40F, 0xF48FB1};
  for (int i = 0; i < 4; ++i) {
    float x = -3.0f + 2.0f * static_cast<float>(i);
    float z = 6.0f + 1.5f * static_cast<float>(i % 2);
    Add(cam, "prim:sphere", Place({x, 0.05f, z}, {0.45f, 0.42f, 0.9f}, 15.0f * static_cast<float>(i)), fish[i]);
    Add(cam, "prim:cone", Place({x, 0.05f, z - 0.55f}, {0.4f, 0.35f, 0.12f}, 15.0f * static_cast<float>(i), -90), fish[i]);
  }

  // The dock at the finish, with the glass tank.
  Add(cam, "prim:box", Place({0, 0.9f, 70}, {16, 0.35f, 7}), 0xB7844F);
  for (float x : {-7.5f, -2.5f, 2.5f, 7.5f}) {
    Add(cam, "prim:cylinder", Place({x, 0.2f, 66.7f}, {0.45f, 1.0f, 0.45f}), 0x7A5333);
  }
  Add(cam, "prim:box", Place({-3.5f, 1.2f, 71}, {1.8f, 0.25f, 1.8f}), 0x7A5333);
  Add(cam, "prim:box", Place({4.0f, 2.2f, 71}, {2.2f, 2.2f, 2.2f}), 0xF5A623);
  Add(cam, "prim:box", Place({-3.5f, 2.4f, 71}, {3.2f, 2.2f, 1.8f}), 0xBFE9FF, MaterialKind::Transparent, 0.35f);
  Add(cam, "prim:torus", Place({0.5f, 1.1f, 67.0f}, {1.3f, 1.3f, 1.3f}, 0, 90), 0xE84A3C);

  // Spray thrown up behind the boat.
  for (int i = 0; i < 14; ++i) {
    float a = static_cast<float>(i) * 2.39996f;
    float r = 0.35f + 0.06f * static_cast<float>(i);
    ParticleDraw p;
    p.position = {std::cos(a) * r, 0.35f + 0.05f * static_cast<float>(i % 5), -1.3f - 0.08f * static_cast<float>(i)};
    p.size = 0.35f + 0.03f * static_cast<float>(i % 4);
    p.color = Color::FromHex(0xE8FBFF, 0.8f);
    cam.particles.push_back(p);
  }
  frame.cameras.push_back(std::move(cam));
  return frame;
}

void AddFishSchool(CameraView* camera, int count) {
  const int perRow = 20;
  for (int i = 0; i < count; ++i) {
    float x = -9.5f + static_cast<float>(i % perRow);
    float z = 4.0f + 1.6f * static_cast<float>(i / perRow);
    camera->draws.push_back({"prim:sphere", Place({x, 0.15f, z}, {0.35f, 0.3f, 0.7f}, static_cast<float>(i * 37 % 360)),
                             Color::FromHex(0xF28C28), MaterialKind::Lit});
  }
}

}  // namespace trawl::backend
