/*
 * Builds small live scenes through the engine fixture, gathers each into a RenderFrame, and checks
 * what a renderer would receive: camera order, mesh and particle lists, matrices, lighting. Tests
 * add components first and call Build afterwards, since the frame is returned by value and read as
 * a snapshot of the scene at that moment. Other tests skip the gather step and exercise the inputs
 * it draws on, namely the choice of main camera, the projection helpers and the JSON spelling of
 * masks and materials. Scene order is part of what is checked, so the order in which a test
 * creates its objects matters.
 */
#include "platform/internal/render_gather.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/resources.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

::testing::AssertionResult Near(const glm::mat4& got, const glm::mat4& want, float eps = 1e-4f) {
  // glm indexes a matrix by column first, so got[3] is the translation column. The first element
  // that differs by more than eps ends the comparison and is the one reported.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(got[c][r] - want[c][r]) > eps)
        return ::testing::AssertionFailure() << "element [" << c << "][" << r << "] is " << got[c][r] << ", want "
                                             << want[c][r];
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Near(Vec3 got, Vec3 want, float eps = 1e-3f) { return test::Near(got, want, eps); }

// Keeps draw order, so comparing the result with a list checks the sequence as well as which
// meshes were drawn.
std::vector<std::string> Meshes(const CameraView& v) {
  std::vector<std::string> out;
  for (auto& d : v.draws) out.push_back(d.mesh);
  return out;
}

class RenderGatherTest : public test::EngineTest {
 protected:
  // An empty texture name means the camera draws to the screen; any other name makes it a
  // texture-target camera. The defaults give a screen camera at depth 0 that sees all layers.
  Camera* AddCamera(const std::string& name, const std::string& texture = "", int depth = 0,
                    LayerMask mask = LayerMask::Everything()) {
    auto* c = GameObject::Create(name)->AddComponent<Camera>();
    c->targetTexture = texture;
    c->depth = depth;
    c->cullingMask = mask;
    return c;
  }
  // The mesh name doubles as the object name. An empty mesh leaves a renderer that has nothing to
  // draw.
  MeshRenderer* AddMesh(const std::string& mesh, int layer = 0, Transform* parent = nullptr) {
    auto* r = GameObject::Create(mesh, parent)->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->layer = layer;
    return r;
  }
  RenderFrame Build() { return engine->Service<RenderGather>().Build(); }
  // Echo is restored here rather than at the end of the test that turns it off, because a failing
  // ASSERT returns early from that test and would leave later ones silent.
  void TearDown() override {
    Log::SetEcho(true);
    EngineTest::TearDown();
  }

  // Builds one object from template JSON in the live scene; null with problems logged otherwise.
  GameObject* FromJson(const std::string& text) {
    // The text goes through the same store whose problems() list the tests read. The last argument
    // is the source name that appears at the front of each reported problem.
    auto& store = engine->Service<ResourceStore>();
    auto t = store.BuildTemplate("Test/Inline", Json::parse(text), "inline.json");
    return t ? Instantiate(*t->root()) : nullptr;
  }
};

// Each field of view serves as an identity tag for its camera. Texture cameras D (depth 0) and B
// (5) come first, then screen cameras C (-1), A (1) and G (1), with A ahead of G because it was
// created earlier. E and F have the lowest depth, so they would lead the screen group if disabled
// or inactive cameras were let through.
TEST_F(RenderGatherTest, CamerasDrawTextureTargetsFirstThenByDepthKeepingSceneOrderOnTies) {
  AddCamera("A", "", 1)->fieldOfView = 41;
  AddCamera("B", "Shop", 5)->fieldOfView = 42;
  AddCamera("C", "", -1)->fieldOfView = 43;
  AddCamera("D", "NewSkin", 0)->fieldOfView = 44;
  AddCamera("E", "", -9)->SetEnabled(false);
  AddCamera("F", "", -9)->gameObject()->SetActive(false);
  AddCamera("G", "", 1)->fieldOfView = 47;

  RenderFrame f = Build();
  std::vector<float> order;
  for (auto& v : f.cameras) order.push_back(v.fieldOfView);
  EXPECT_EQ(order, (std::vector<float>{44, 42, 43, 41, 47}));
  EXPECT_EQ(f.cameras[0].targetTexture, "NewSkin");
  EXPECT_EQ(f.cameras[1].targetTexture, "Shop");
}

TEST_F(RenderGatherTest, OnlyActiveEnabledRenderersWithAMeshAreDrawn) {
  AddCamera("Main");
  GameObject* hiddenParent = GameObject::Create("Hidden");
  AddMesh("Models/Shown");
  // The inner AddMesh runs first, since its transform is an argument of the outer call. The parent
  // therefore exists before the child and is expected before it in the draw list.
  AddMesh("Models/Child", 0, AddMesh("Models/Parent")->transform());
  AddMesh("Models/Disabled")->SetEnabled(false);
  AddMesh("Models/Inactive")->gameObject()->SetActive(false);
  AddMesh("Models/UnderInactive", 0, hiddenParent->transform());
  AddMesh("")->gameObject()->name = "NoMesh";
  // Switched off after the child is attached, so the child's own active flag is untouched and it
  // is hidden purely through its ancestor.
  hiddenParent->SetActive(false);
  Destroy(AddMesh("Models/Destroyed")->gameObject());  // marked, still in the scene until the frame ends

  RenderFrame f = Build();
  ASSERT_EQ(f.cameras.size(), 1u);
  EXPECT_EQ(Meshes(f.cameras[0]), (std::vector<std::string>{"Models/Shown", "Models/Parent", "Models/Child"}));

  // No camera: nothing to draw into, so no draws at all (and no crash).
  Destroy(Camera::Main()->gameObject());
  // Destroy only marks the object, so a frame has to finish before the camera is really gone.
  Frames(1);
  EXPECT_TRUE(Build().cameras.empty());
}

TEST_F(RenderGatherTest, CullingMaskKeepsPreviewLayerOutOfTheMainCamera) {
  // The two masks are complements around layer 5: an object on that layer belongs to the preview,
  // and one on any other layer belongs to the main camera.
  Camera* main = AddCamera("Main", "", 0, LayerMask::Except(5));
  main->gameObject()->tag = "MainCamera";
  AddCamera("Preview", "Shop", 0, LayerMask::Only(5));
  AddMesh("World/Water", 0);
  AddMesh("Shop/Boat", 5);
  AddMesh("World/Buoy", 7);
  auto* sparks = GameObject::Create("Sparks")->AddComponent<ParticleRenderer>();
  sparks->layer = 5;
  sparks->sprite = "Star";
  sparks->blend = ParticleBlend::Additive;
  sparks->particles = {{{1, 2, 3}, 0.5f, 0, Color{}}, {{4, 5, 6}, 0.25f, 0, Color{}}};
  // The layer is left at its default, which has to place this emitter in the main view and not in
  // the preview.
  auto* spray = GameObject::Create("Spray")->AddComponent<ParticleRenderer>();
  spray->particles = {{{0, 0, 9}, 1, 0, Color{}}};

  RenderFrame f = Build();
  ASSERT_EQ(f.cameras.size(), 2u);
  // The preview is first although it was added second, because texture targets are drawn before
  // the screen.
  const CameraView& preview = f.cameras[0];
  const CameraView& screen = f.cameras[1];
  EXPECT_EQ(Meshes(preview), (std::vector<std::string>{"Shop/Boat"}));
  EXPECT_EQ(Meshes(screen), (std::vector<std::string>{"World/Water", "World/Buoy"}));
  ASSERT_EQ(preview.particles.size(), 1u);
  EXPECT_EQ(preview.particles[0].sprite, "Star");
  EXPECT_EQ(preview.particles[0].blend, ParticleBlend::Additive);
  EXPECT_EQ(preview.particles[0].particles.size(), 2u);
  ASSERT_EQ(screen.particles.size(), 1u);
  ASSERT_EQ(screen.particles[0].particles.size(), 1u);
  EXPECT_EQ(screen.particles[0].particles[0].position, glm::vec3(0, 0, 9));
  EXPECT_EQ(screen.cullingMask, ~(1u << 5));
}

TEST_F(RenderGatherTest, ModelMatrixIsTheWorldTransformAndViewsCarryTheCamera) {
  GameObject* boat = GameObject::Create("Boat");
  boat->transform()->localPosition = {2, 0, 10};
  boat->transform()->SetLocalEulerAngles({0, 90, 0});
  boat->transform()->localScale = Vec3(2);
  MeshRenderer* hull = AddMesh("Models/Boat1", 0, boat->transform());
  hull->transform()->localPosition = {0, 1, 1};
  hull->transform()->localScale = {1, 0.5f, 3};
  hull->color = Color::FromHex(0xE84A3C);
  hull->material = MaterialKind::Water;

  Camera* cam = AddCamera("Main");
  cam->transform()->localPosition = {0, 8, -6};
  cam->transform()->SetLocalEulerAngles({30, 0, 0});
  cam->fieldOfView = 55;
  cam->backgroundColor = Color::FromHex(0x123456);
  cam->clearDepthOnly = true;

  RenderFrame f = Build();
  ASSERT_EQ(f.cameras.size(), 1u);
  ASSERT_EQ(f.cameras[0].draws.size(), 1u);
  const MeshDraw& d = f.cameras[0].draws[0];
  // Written out from the parts rather than through the transform code.
  glm::mat4 parent = glm::translate(glm::mat4(1), glm::vec3(2, 0, 10)) *
                     glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))) *
                     glm::scale(glm::mat4(1), glm::vec3(2));
  glm::mat4 child = glm::translate(glm::mat4(1), glm::vec3(0, 1, 1)) * glm::scale(glm::mat4(1), glm::vec3(1, 0.5f, 3));
  EXPECT_TRUE(Near(d.model, parent * child));
  // Worked through: the hull's origin (0, 1, 1) is scaled by 2 to (0, 2, 2), turned by the yaw to
  // (2, 2, 0), then moved by (2, 0, 10) to (4, 2, 10).
  EXPECT_TRUE(Near(Vec3(d.model[3]), {4, 2, 10}));  // the local +z of a yaw-90 parent points at +x
  EXPECT_EQ(d.color, Color::FromHex(0xE84A3C));
  EXPECT_EQ(d.material, MaterialKind::Water);

  const CameraView& v = f.cameras[0];
  EXPECT_TRUE(Near(v.position, {0, 8, -6}));
  // Compares directions instead of quaternion components, because q and -q describe the same
  // rotation.
  EXPECT_TRUE(Near(Rotate(v.rotation, {0, 0, 1}), cam->transform()->forward()));
  EXPECT_FLOAT_EQ(v.fieldOfView, 55);
  EXPECT_EQ(v.clearColor, Color::FromHex(0x123456));
  EXPECT_TRUE(v.clearDepthOnly);
}

TEST_F(RenderGatherTest, LightingComesFromTheFirstActiveLightAndSettingsWithDefaultsOtherwise) {
  // Built from a scene with no cameras, lights or settings, which shows that lighting is filled in
  // even when there is nothing to draw.
  RenderFrame bare = Build();
  Lighting defaults;
  EXPECT_TRUE(Near(bare.lighting.direction, defaults.direction));
  EXPECT_EQ(bare.lighting.fogColor, Color::FromHex(0xBDEBFF));
  EXPECT_FLOAT_EQ(bare.lighting.fogEnd, defaults.fogEnd);

  // Created before the sun, so picking the first light without checking that it is enabled would
  // choose this one.
  GameObject::Create("Off")->AddComponent<Light>()->SetEnabled(false);
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  sun->transform()->SetLocalEulerAngles({90, 0, 0});  // pitch 90 points forward straight down
  sun->color = {1, 0.5f, 0.25f, 1};
  sun->intensity = 2;
  sun->ambient = Color::FromHex(0x223344);
  // A second enabled light that must have no effect; if it were blended in or chosen, the expected
  // colour below would change.
  GameObject::Create("Moon")->AddComponent<Light>()->color = {0, 0, 1, 1};
  auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
  settings->fogStart = 10;
  settings->fogEnd = 50;
  settings->fogColor = Color::FromHex(0x010203);

  engine->timeScale = 0;  // the water keeps moving while the game is paused
  Seconds(0.5);
  RenderFrame f = Build();
  EXPECT_TRUE(Near(f.lighting.direction, {0, -1, 0}));
  // Intensity is multiplied into the colour channels but not alpha: (1, 0.5, 0.25) times 2 gives
  // (2, 1, 0.5), and alpha stays 1.
  EXPECT_EQ(f.lighting.color, (Color{2, 1, 0.5f, 1}));
  EXPECT_EQ(f.lighting.ambient, Color::FromHex(0x223344));
  EXPECT_FLOAT_EQ(f.lighting.fogStart, 10);
  EXPECT_FLOAT_EQ(f.lighting.fogEnd, 50);
  EXPECT_EQ(f.lighting.fogColor, Color::FromHex(0x010203));
  EXPECT_NEAR(f.lighting.time, 0.5f, 1e-3f);
}

TEST_F(RenderGatherTest, MainCameraPrefersTheTagThenTheFirstScreenCamera) {
  struct Case {
    const char* name;
    std::vector<std::string> cameras;  // "tex", "screen", "tagged", "tagged-off", "tagged-inactive"
    int want;                          // index, -1 for none
  };
  const std::vector<Case> cases = {
      {"none", {}, -1},
      {"only texture cameras", {"tex", "tex"}, -1},
      {"first screen camera", {"tex", "screen", "screen"}, 1},
      {"tag beats order", {"screen", "tex", "tagged"}, 2},
      {"tag on a texture camera still counts", {"screen", "tagged-tex"}, 1},
      {"disabled tagged camera is skipped", {"tagged-off", "screen"}, 1},
      {"inactive tagged camera is skipped", {"tagged-inactive", "tex", "screen"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Camera*> made;
    for (const std::string& kind : c.cameras) {
      // "tex" may appear anywhere in the kind while "tagged" must be its prefix, so "tagged-tex"
      // yields a camera with both properties.
      Camera* cam = AddCamera(kind, kind.find("tex") != std::string::npos ? "T" : "");
      if (kind.rfind("tagged", 0) == 0) cam->gameObject()->tag = "MainCamera";
      if (kind == "tagged-off") cam->SetEnabled(false);
      if (kind == "tagged-inactive") cam->gameObject()->SetActive(false);
      made.push_back(cam);
    }
    // The index counts cameras in creation order within this case.
    EXPECT_EQ(Camera::Main(), c.want < 0 ? nullptr : made[static_cast<size_t>(c.want)]);
    for (Camera* cam : made) Destroy(cam->gameObject());
    // Lets the destroyed cameras leave the scene, so that the next case starts without them.
    Frames(1);
  }
}

TEST_F(RenderGatherTest, AspectAndScreenPointsFollowTheTarget) {
  engine->SetScreenSize({540, 960});
  Camera* cam = AddCamera("Main");
  EXPECT_FLOAT_EQ(cam->aspect(), 540.0f / 960.0f);
  engine->SetScreenSize({0, 0});
  EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);  // minimised window: no NaN projection
  engine->SetScreenSize({540, 960});

  cam->transform()->localPosition = {1, 2, 3};
  cam->transform()->SetLocalEulerAngles({0, 90, 0});  // looking along +x
  // The point lies 10 units straight ahead, so it lands at the screen centre, 540/2 and 960/2,
  // with the distance in front of the camera as z.
  Vec3 ahead = cam->WorldToScreenPoint({11, 2, 3});
  EXPECT_TRUE(Near(ahead, {270, 480, 10}));
  // Up in the world is up on screen (smaller y, as pointer coordinates run down).
  EXPECT_LT(cam->WorldToScreenPoint({11, 4, 3}).y, 480);
  // Round trip through the screen origin at depth 7, an off-centre point where a mistake in aspect
  // or y direction on one side would show.
  Vec3 corner{0, 0, 7};
  EXPECT_TRUE(Near(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(corner)), corner));

  Camera* tex = AddCamera("Preview", "Shop");
  // A texture camera takes its aspect and pixel centre from its own target size, not the 540 by
  // 960 screen: 300/200 is 1.5 and the centre is (150, 100).
  tex->targetWidth = 300;
  tex->targetHeight = 200;
  EXPECT_FLOAT_EQ(tex->aspect(), 1.5f);
  EXPECT_TRUE(Near(tex->WorldToScreenPoint({0, 0, 5}), {150, 100, 5}));
}

TEST_F(RenderGatherTest, ContentSpellsMaterialsAndLayerMasksByName) {
  struct Case {
    const char* name;
    const char* mask;
    // Bit i stands for layer i. A bare number is the mask itself, so 32 is layer 5 alone, whereas
    // [0, 5] lists layers and gives 1 + 32 = 33.
    uint32_t bits;
  };
  const std::vector<Case> cases = {
      {"everything", "-1", 0xFFFFFFFFu},
      {"plain bits", "32", 1u << 5},
      {"only listed layers", "[0, 5]", 1u | (1u << 5)},
      {"all but the listed", "{\"except\": [5]}", ~(1u << 5)},
      {"nothing", "[]", 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mask text is spliced in unquoted, which lets a case supply a number, an array or an
    // object.
    GameObject* go = FromJson(std::string(R"({"name": "Cam", "components": [
        {"type": "Camera", "fields": {"cullingMask": )") + c.mask + "}},"
        R"({"type": "MeshRenderer", "fields": {"mesh": "prim:plane", "material": "Water", "layer": 3}}]})");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Camera>()->cullingMask.bits, c.bits);
    EXPECT_EQ(go->GetComponent<MeshRenderer>()->material, MaterialKind::Water);
  }

  struct Bad {
    const char* fields;
    const char* problem;
  };
  Log::SetEcho(false);  // the problems below are expected
  // Layer 40 has no bit in a 32-bit mask, and its error path ends in the index of the offending
  // entry. 8589934592 is 2 to the 33rd, too large for the mask as a plain number.
  const std::vector<Bad> bad = {
      {R"({"type": "Camera", "fields": {"cullingMask": [3, 40]}})", "/components/0/fields/cullingMask/1"},
      {R"({"type": "Camera", "fields": {"cullingMask": {"only": [1]}}})", "/components/0/fields/cullingMask"},
      {R"({"type": "Camera", "fields": {"cullingMask": "all"}})", "/components/0/fields/cullingMask"},
      {R"({"type": "Camera", "fields": {"cullingMask": 8589934592}})", "/components/0/fields/cullingMask"},
      {R"({"type": "MeshRenderer", "fields": {"material": "Glass"}})", "/components/0/fields/material"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.fields);
    // The store is shared by the cases of this loop, so growth of the list, not its being
    // non-empty, shows that this case reported something. That check also guards the back() call
    // below.
    size_t before = engine->Service<ResourceStore>().problems().size();
    EXPECT_EQ(FromJson(std::string(R"({"name": "X", "components": [)") + b.fields + "]}"), nullptr);
    const auto& problems = engine->Service<ResourceStore>().problems();
    ASSERT_GT(problems.size(), before);
    // The trailing colon pins the end of the path, so an error at "/cullingMask/1" cannot satisfy
    // a case that expects "/cullingMask".
    EXPECT_NE(problems.back().find(std::string("inline.json: ") + b.problem + ":"), std::string::npos)
        << problems.back();
  }
}

}  // namespace
}  // namespace trawl
