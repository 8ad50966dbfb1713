// The settings dialog: what start-up restores (and that a fresh save stays
// unwritten), the switches' effects on audio and vibration, and closing.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "screens/booted_game.h"
#include "screens/ui_leave.h"
#include "screens/ui_menu.h"
#include "screens/ui_settings.h"
#include "screens/ui_shop.h"

namespace trawl {
namespace {

// Boots the game on a save with chosen sound and vibration flags, or on none at all, and follows
// each flag to the switch, the audio sources, the device and the stored record. Grab finds the
// dialog and the menu after a boot, and the switch accessors and OpenSettings depend on it. The
// dialog is set up while hidden, so the tests also check that restoring a switch makes no sound
// and no vibration. Forget separates the effects of the tap under test from those of the steps
// before it.
class Settings : public test::BootedGame {
 protected:
  // The flags are seeded before Boot, since the mute state has to be in place by the time the
  // music starts.
  void BootWith(bool sound, bool vibrate) {
    UserData d;
    d.sound = sound;
    d.vibrate = vibrate;
    d.tutorial = false;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    Grab();
  }
  // Kept apart from BootWith so that a test can boot without seeding a record. The size check
  // guards the fixed indexes below: entry 0 is the sound switch and entry 1 the vibration switch.
  void Grab() {
    settings = dynamic_cast<UISettings*>(ui()->uiSettings.get());
    menu = dynamic_cast<UIMenu*>(ui()->uiMenu.get());
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(settings->toggleData.size(), 2u);
  }
  Toggle* soundSwitch() { return settings->toggleData[0].toggle.get(); }
  Toggle* vibrationSwitch() { return settings->toggleData[1].toggle.get(); }
  void OpenSettings() {
    ASSERT_NO_FATAL_FAILURE(Tap(menu->settings.get()));
    Seconds(0.4);
    ASSERT_EQ(ui()->currState, UISTATE::SETTINGS);
  }
  bool SfxMuted() { return AudioManager::Instance()->audioSourceSFX->mute; }
  bool MusicMuted() { return AudioManager::Instance()->audioSourceBGM->mute; }
  // The music track as it was started, with the mute state of its source then.
  const PlayedClip* MusicStart() {
    // The first looping clip counts as the music. The result is null when none has been played, so
    // check it before use.
    for (const PlayedClip& p : Engine::Get().Service<AudioSystem>().played())
      if (p.loop) return &p;
    return nullptr;
  }
  UISettings* settings = nullptr;
  UIMenu* menu = nullptr;
};

TEST_F(Settings, FreshStartRestoresNothingAndWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  Grab();
  // The switches below still read as on, so the defaults must work without a stored record.
  EXPECT_TRUE(PlayerPrefs::Store().All().empty());
  EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.json"));
  EXPECT_TRUE(soundSwitch()->isOn);
  EXPECT_TRUE(vibrationSwitch()->isOn);
  EXPECT_FALSE(SfxMuted());
  EXPECT_FALSE(MusicMuted());
  EXPECT_TRUE(Engine::Get().Service<Device>().vibrationEnabled);
  // Nothing clicked while the hidden dialog was being set up.
  EXPECT_EQ(Heard(SFX::ACCEPT), 0);
  EXPECT_EQ(Felt(), 0);
  // A count of zero would also come from vibration that never works; this tap shows that it does.
  ASSERT_NO_FATAL_FAILURE(Tap(menu->shop.get()));
  EXPECT_EQ(Felt(), 1);
}

TEST_F(Settings, SoundSavedOffMutesEverythingBeforeTheMusicStarts) {
  ASSERT_NO_FATAL_FAILURE(BootWith(false, true));
  const PlayedClip* music = MusicStart();
  ASSERT_NE(music, nullptr);
  // This is the state recorded when the clip started. MusicMuted below reads the source as it is
  // now, and could not show that the mute came first.
  EXPECT_TRUE(music->muted);
  EXPECT_TRUE(SfxMuted());
  EXPECT_TRUE(MusicMuted());
  EXPECT_FALSE(soundSwitch()->isOn);
  EXPECT_EQ(Heard(SFX::ACCEPT), 0);  // the restore was silent
  // The switch's "on" look has faded out.
  EXPECT_NEAR(settings->toggleData[0].handleOn->alpha(), 0, 1e-4);
  EXPECT_NEAR(settings->toggleData[0].backgroundOn->alpha(), 0, 1e-4);
  // The vibration switch was saved on and keeps its full look, so the fade touched only the sound
  // switch.
  EXPECT_NEAR(settings->toggleData[1].handleOn->alpha(), 1, 1e-4);
}

TEST_F(Settings, SoundOffAndOnAgainRestoresEffectsAndMusicButLeavesTheMusicFlag) {
  ASSERT_NO_FATAL_FAILURE(BootWith(true, true));
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(soundSwitch()));
  EXPECT_FALSE(gm()->Sound());
  EXPECT_TRUE(SfxMuted());
  EXPECT_TRUE(MusicMuted());
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);  // played into the source just muted
  EXPECT_EQ(Felt(), 1);
  Seconds(0.4);
  EXPECT_NEAR(settings->toggleData[0].handleOn->alpha(), 0, 1e-4);
  ASSERT_NO_FATAL_FAILURE(Tap(soundSwitch()));
  EXPECT_TRUE(gm()->Sound());
  EXPECT_FALSE(SfxMuted());
  EXPECT_FALSE(MusicMuted());
  Seconds(0.4);
  EXPECT_NEAR(settings->toggleData[0].handleOn->alpha(), 1, 1e-4);
  // The sound switch silences the music source without clearing the separate music flag.
  EXPECT_TRUE(gm()->BGM());
}

TEST_F(Settings, VibrationSavedOffSuppressesEveryButtonUntilSwitchedOn) {
  ASSERT_NO_FATAL_FAILURE(BootWith(true, false));
  EXPECT_FALSE(Engine::Get().Service<Device>().vibrationEnabled);
  EXPECT_FALSE(vibrationSwitch()->isOn);
  Forget();
  auto* shop = dynamic_cast<UIShop*>(ui()->uiShop.get());
  auto* leave = ui()->leave->GetComponent<UILeave>();
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(leave, nullptr);
  // Round the menu's buttons and dialogs.
  ASSERT_NO_FATAL_FAILURE(Tap(menu->shop.get()));
  Seconds(0.6);
  ASSERT_NO_FATAL_FAILURE(Tap(shop->backHome.get()));
  Seconds(0.8);
  menu->UpgradeIncome();  // refused, but it buzzes when it can
  Input::QueueKey(Key::Back);
  Seconds(0.6);
  ASSERT_EQ(ui()->currState, UISTATE::LEAVE);
  ASSERT_NO_FATAL_FAILURE(Tap(leave->cancel.get()));
  Seconds(0.8);
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(Tap(settings->accept.get()));
  Seconds(0.8);
  ASSERT_EQ(ui()->currState, UISTATE::MENU);
  // The round has seven actions and seven sounds, 5 + 1 + 1, so the saved flag holds back the
  // vibration and leaves the sounds alone.
  EXPECT_EQ(Heard(SFX::ACCEPT), 5);
  EXPECT_EQ(Heard(SFX::BUY), 1);
  EXPECT_EQ(Heard(SFX::DECLINE), 1);
  EXPECT_EQ(Felt(), 0);

  // Switching on gives no pulse (the flag was still off); the next tap does.
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  ASSERT_NO_FATAL_FAILURE(Tap(vibrationSwitch()));
  EXPECT_TRUE(gm()->Vibrate());
  EXPECT_EQ(Felt(), 0);
  ASSERT_NO_FATAL_FAILURE(Tap(settings->accept.get()));
  // Nothing was forgotten since the round began, so this single pulse is the first of the whole
  // test.
  EXPECT_EQ(Felt(), 1);
}

TEST_F(Settings, SwitchingVibrationOffGivesOneLastPulseAndIsSaved) {
  ASSERT_NO_FATAL_FAILURE(BootWith(true, true));
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(vibrationSwitch()));
  // The pulse is felt although the device flag is already off when read below: the tap still
  // buzzes under the old setting.
  EXPECT_EQ(Felt(), 1);
  EXPECT_FALSE(Engine::Get().Service<Device>().vibrationEnabled);
  UserData saved;
  std::string problem;
  ASSERT_TRUE(UserData::FromJson(PlayerPrefs::Store().GetString(UserData::kKey), &saved, &problem)) << problem;
  EXPECT_FALSE(saved.vibrate);
  // The whole record is written again, so the sound flag is checked to have kept its value.
  EXPECT_TRUE(saved.sound);
}

TEST_F(Settings, AcceptAndTheBackKeyBothCloseAfterHalfASecond) {
  ASSERT_NO_FATAL_FAILURE(BootWith(true, true));
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    Forget();
    if (byKey) {
      Input::QueueKey(Key::Back);
      // A queued key takes effect only when a frame runs, so one is needed before the checks
      // below.
      Frames(1);
    } else {
      ASSERT_NO_FATAL_FAILURE(Tap(settings->accept.get()));
    }
    EXPECT_EQ(Heard(SFX::ACCEPT), 1);
    EXPECT_EQ(Felt(), 1);
    EXPECT_EQ(settings->anim->state(), "Close");
    // The two waits bracket the close: at 0.4 s the dialog is still the current state, and at 0.6
    // s the menu is back.
    Seconds(0.4);
    EXPECT_EQ(ui()->currState, UISTATE::SETTINGS);
    Seconds(0.2);
    EXPECT_EQ(ui()->currState, UISTATE::MENU);
    // The dialog has to be fully hidden here, because the second pass opens it again from the
    // menu.
    EXPECT_FALSE(ui()->settings->activeSelf());
  }
}

}  // namespace
}  // namespace trawl
