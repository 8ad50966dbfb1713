// Net size, boat skins, the two turntables, slow motion and the "+N" label.
#include "gameplay/gameplay_fixture.h"
#include "gameplay/player_skin.h"
#include "gameplay/skin_preview.h"
#include "gameplay/slowmo_toggler.h"
#include "gameplay/vfx_text.h"

namespace trawl {
namespace {

using test::Near;

// Checks the pieces that show a player's upgrades and skins by setting the saved values, calling
// the component and reading the scaled net, the active model or the label text. Player() returns
// an inactive player with its net attached; a test sets the upgrade level first and activates it
// afterwards, so the component starts with both in place. The turntable, slow motion and label
// tests need no player and build their own objects.
class Skins : public test::GameplayTest {
 protected:
  PlayerSkin* Player() {
    GameObject* go = GameObject::Create("Player");
    go->SetActive(false);
    PlayerSkin* s = go->AddComponent<PlayerSkin>();
    s->net = GameObject::Create("Net", go->transform())->AddComponent<Rigidbody>();
    s->net->useGravity = false;
    return s;
  }
};

TEST_F(Skins, NetScaleFollowsTheUpgradeLevel) {
  // The size is 0.9 plus 0.1 for each level, so level 5 gives 1.4. Each round uses a new player,
  // so the size is the starting one and not the end of an upgrade.
  for (auto [level, scale] : {std::pair{0, 0.9f}, {1, 1.0f}, {5, 1.4f}}) {
    gm->userData.upgradeRange = level;
    PlayerSkin* s = Player();
    s->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(Near(s->net->transform()->localScale, Vec3(scale))) << level;
  }
}

TEST_F(Skins, TwoUpgradesInQuickSuccessionEndAtTheLastSize) {
  gm->userData.upgradeRange = 1;
  PlayerSkin* s = Player();
  s->gameObject()->SetActive(true);
  Frames(1);
  gm->userData.upgradeRange = 2;
  s->UpgradeSize();
  Seconds(0.1);
  gm->userData.upgradeRange = 3;
  // This arrives 0.1 s into the growth from 1.0 to 1.1 and must take over with 1.2 as its goal.
  s->UpgradeSize();
  Seconds(0.25);
  // The second growth is timed from its own start: unfinished after 0.25 s, complete by 0.35 s.
  EXPECT_LT(s->net->transform()->localScale.x, 1.2f);
  Seconds(0.1);
  EXPECT_TRUE(Near(s->net->transform()->localScale, Vec3(1.2f)));
}

TEST_F(Skins, ShopPreviewShowsExactlyTheChosenModel) {
  GameObject* table = GameObject::Create("Turntable");
  SkinPreview* p = table->AddComponent<SkinPreview>();
  for (int i = 0; i < 4; ++i) p->skinObj.push_back(GameObject::Create("Skin" + std::to_string(i), table->transform()));
  // Picking 2 twice shows that a repeated choice keeps the model on instead of switching it off.
  for (int pick : {2, 2, 0}) {
    p->SetSkin(pick);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->skinObj[static_cast<size_t>(i)]->activeSelf(), i == pick) << pick;
    EXPECT_EQ(p->activeSkinIndex, pick);
  }
  EXPECT_EQ(p->prevSkinIndex, -1);
}

// The models are listed by skin number; skinUnlock counts skins earned, so
// the one being earned is the next. (It showed skins[skinUnlock]: the dinghy
// the player owns on the first reveal.)
TEST_F(Skins, NewSkinTurntableShowsTheBoatBeingEarned) {
  GameObject* table = GameObject::Create("Turntable");
  GetSkin* g = table->AddComponent<GetSkin>();
  for (int i = 0; i < 6; ++i) g->skins.push_back(GameObject::Create("Skin" + std::to_string(i), table->transform()));
  // Stops at 4 because the model shown is one further on: 4 shows the sixth and last, index 5.
  for (int unlock = 0; unlock < 5; ++unlock) {
    SCOPED_TRACE(unlock);
    gm->userData.skinUnlock = unlock;
    g->ChangeSkin();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(g->skins[static_cast<size_t>(i)]->activeSelf(), i == unlock + 1);
  }
}

TEST_F(Skins, TurntablesSpinAtFiftyDegreesASecondOfScaledTime) {
  SkinPreview* shop = GameObject::Create("Shop")->AddComponent<SkinPreview>();
  GetSkin* reveal = GameObject::Create("Reveal")->AddComponent<GetSkin>();
  Frames(1);
  Quat a = shop->transform()->rotation(), b = reveal->transform()->rotation();
  Seconds(1);
  EXPECT_NEAR(Angle(a, shop->transform()->rotation()), 50, 0.5);
  EXPECT_NEAR(Angle(b, reveal->transform()->rotation()), 50, 0.5);
  // The angles above have no sign, so a turn the wrong way would also read 50. Against this
  // expected rotation it would be 100 degrees off.
  EXPECT_NEAR(Angle(AngleAxis(50, kVecUp) * a, shop->transform()->rotation()), 0, 0.5) << "about its up axis";
  Time::SetTimeScale(0);
  a = shop->transform()->rotation();
  Seconds(0.5);
  EXPECT_NEAR(Angle(a, shop->transform()->rotation()), 0, 1e-3) << "paused with the game";
}

TEST_F(Skins, SlowMotionAndBack) {
  SlowmoToggler* s = GameObject::Create("Slowmo")->AddComponent<SlowmoToggler>();
  s->Slowmo(true);
  EXPECT_EQ(Time::timeScale(), 0.25f);
  // The scale is moved away from 0.25 first, to show that switching off sets it to 1 outright,
  // whatever it was.
  Time::SetTimeScale(0.6f);
  s->Slowmo(false);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Skins, FloatingNumberTextHasNoTrailingZeros) {
  // These values are exact in binary, so the expected texts involve no rounding.
  const std::pair<float, const char*> cases[] = {{3, "+3"}, {2.5f, "+2.5"}, {0, "+0"}, {11, "+11"}, {0.25f, "+0.25"}};
  for (auto [v, text] : cases) EXPECT_EQ(VFXText::Format(v), text);
  VFXText* t = GameObject::Create("Label")->AddComponent<VFXText>();
  t->text = t->gameObject()->AddComponent<RichTextLabel>();
  t->ChangeText(7);
  EXPECT_EQ(t->text->text, "+7");
}

}  // namespace
}  // namespace trawl
