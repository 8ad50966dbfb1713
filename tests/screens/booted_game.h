#pragma once
// The game booted on its own content to the menu, for the screen suites:
// a saved record can be seeded first, taps go through the real pointer
// routing, and what was heard and felt can be counted.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/user_data.h"
#include "effects/audio_manager.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace trawl::test {

class BootedGame : public EngineTest {
 protected:
  GameManager* gm() { return GameManager::Instance(); }
  UIManager* ui() { return UIManager::Instance(); }

  // Stores `record` where the boot will read it.
  static void Seed(const UserData& record) { PlayerPrefs::Store().SetString(UserData::kKey, record.ToJson()); }

  // Boots and waits until the menu has settled (its opening pop included).
  void Boot() {
    std::string error;
    ASSERT_TRUE(StartGame(&error)) << error;
    for (int i = 0; i < 900 && !ui()->menuReached; ++i) Frames(1);
    ASSERT_TRUE(ui()->menuReached) << BootError();
    Seconds(0.5);
  }

  // Asks for a state the way the game does and lets the switch run.
  void Enter(UISTATE state) {
    ui()->UIState(state, 0);
    Frames(2);
  }

  // A finger tap on the centre of `c`'s widget: whatever covers it gets it.
  static void Tap(const Component* c) {
    ASSERT_NE(c, nullptr);
    auto* rect = dynamic_cast<RectTransform*>(c->transform());
    ASSERT_NE(rect, nullptr) << c->transform()->Path();
    Canvas* canvas = Canvas::Of(rect);
    ASSERT_NE(canvas, nullptr);
    canvas->UpdateLayout();
    glm::vec2 corners[4];
    canvas->GetCanvasCorners(rect, corners);
    glm::vec2 p = canvas->CanvasToScreen((corners[0] + corners[2]) * 0.5f);
    Input::QueuePointer({PointerEvent::Type::Press, p});
    Input::QueuePointer({PointerEvent::Type::Release, p});
    Engine::Get().RunFrames(1);
  }

  // Checks that none of the widgets at `parts` below `root` covers the stage
  // boat, its net or the rope between them (with `margin` canvas pixels of
  // room around each: the boat and the net are about a unit across).
  void ExpectClearOfBoat(GameObject* root, std::initializer_list<const char*> parts, float margin = 70) {
    ASSERT_NE(root, nullptr);
    PlayerControl* boat = StageBoat(gm());
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(boat->net.get(), nullptr);
    Camera* cam = gm()->cam.get();
    ASSERT_NE(cam, nullptr);
    Canvas* canvas = Canvas::Of(root->transform());
    ASSERT_NE(canvas, nullptr);
    canvas->UpdateLayout();
    const Vec3 from = gm()->Player->position(), to = boat->net->transform()->position();
    std::vector<glm::vec2> marks;
    for (int i = 0; i <= 8; ++i) {
      Vec3 s = cam->WorldToScreenPoint(from + (to - from) * (float(i) / 8));
      marks.push_back(canvas->ScreenToCanvas({s.x, s.y}));
    }
    for (const char* part : parts) {
      auto* rect = dynamic_cast<RectTransform*>(root->transform()->Find(part));
      ASSERT_NE(rect, nullptr) << part;
      glm::vec2 c[4];
      canvas->GetCanvasCorners(rect, c);
      glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
      glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
      for (glm::vec2 m : marks)
        EXPECT_FALSE(m.x > lo.x - margin && m.x < hi.x + margin && m.y > lo.y - margin && m.y < hi.y + margin)
            << part << " [" << lo.x << ", " << lo.y << "]-[" << hi.x << ", " << hi.y
            << "] covers the boat or its net at (" << m.x << ", " << m.y << ")";
    }
  }

  // How often a sound effect's clip was started since the last Forget().
  int Heard(SFX sfx) {
    std::string clip = std::string(Const::SFX_PATH) + AudioManager::SBSFX(static_cast<int>(sfx));
    int n = 0;
    for (const PlayedClip& p : Engine::Get().Service<AudioSystem>().played())
      if (p.clip == clip) ++n;
    return n;
  }
  int Felt() { return static_cast<int>(Engine::Get().Service<Device>().vibrations().size()) - feltBefore_; }
  void Forget() {
    Engine::Get().Service<AudioSystem>().ClearPlayed();
    feltBefore_ = static_cast<int>(Engine::Get().Service<Device>().vibrations().size());
  }

 private:
  int feltBefore_ = 0;
};

}  // namespace trawl::test
