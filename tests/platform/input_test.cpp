// The pointer and key queue the backend feeds.
#include "platform/input.h"

#include <gtest/gtest.h>

namespace trawl {
namespace {

// Input keeps its state in statics, so it is reset on both sides of a test; otherwise a held key
// or a queued event would leak into the next one.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // Only queues the event; the getters show it after the next Sample().
  static void Real(PointerEvent::Type t, float x, float y) { Input::QueuePointer({t, {x, y}}); }
  using T = PointerEvent::Type;
};

TEST_F(InputTest, RealPointerFeedsRawAndUi) {
  Real(T::Press, 10, 20);
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_TRUE(Input::UiPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20));
  EXPECT_EQ(Input::UiPointerPosition(), glm::vec2(10, 20));

  Real(T::Move, 30, 40);
  Input::Sample();
  EXPECT_FALSE(Input::GetPointerDown()) << "pressed only in the frame it happened";
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(30, 40));

  // The release carries a position of its own and ends the hold, but the up flag lasts for this
  // one sample.
  Real(T::Release, 35, 45);
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_TRUE(Input::UiPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  Input::Sample();
  EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(InputTest, ATapWithinOneFrameIsBothDownAndUp) {
  Real(T::Press, 5, 5);
  Real(T::Release, 5, 5);
  // One sample takes in both events, so the two edges show together while the pointer already
  // counts as not held.
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_TRUE(Input::UiPointerDown());
  EXPECT_TRUE(Input::UiPointerUp());
}

TEST_F(InputTest, CancelReleasesAHeldPointerAtItsLastPosition) {
  Real(T::Press, 10, 10);
  Real(T::Move, 20, 25);
  Input::CancelPointer();  // before the engine even sampled the press
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_TRUE(Input::UiPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  // The position is that of the queued move, not of the press at (10, 10), although neither had
  // been sampled when the cancel came.
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(20, 25));

  Input::CancelPointer();  // nothing held: nothing happens
  Input::Sample();
  EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(InputTest, KeysArePressedForOneFrameAndHeldUntilLetGo) {
  // QueueKey is a whole tap that ends by itself, while QueueKeyDown holds the key until QueueKeyUp
  // or ReleaseAll.
  Input::QueueKey(Key::Back);
  Input::QueueKey(Key::Q);
  Input::QueueKey(Key::Unknown);
  Input::QueueKeyDown(Key::W);
  EXPECT_FALSE(Input::GetKeyDown(Key::Back)) << "not before the engine samples";
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  EXPECT_TRUE(Input::GetKey(Key::Back)) << "a tap is held for the frame it is seen in";
  EXPECT_TRUE(Input::GetKeyDown(Key::Q));
  EXPECT_TRUE(Input::GetKeyDown(Key::W));
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  Input::Sample();
  EXPECT_FALSE(Input::GetKeyDown(Key::Back));
  EXPECT_FALSE(Input::GetKey(Key::Back));
  EXPECT_FALSE(Input::GetKeyDown(Key::W));
  EXPECT_TRUE(Input::GetKey(Key::W));

  Input::QueueKeyUp(Key::W);
  Input::QueueKeyDown(Key::S);
  Input::QueueKeyUp(Key::S);  // down and up between two samples: still a press
  Input::Sample();
  EXPECT_FALSE(Input::GetKey(Key::W));
  EXPECT_TRUE(Input::GetKeyDown(Key::S));
  EXPECT_FALSE(Input::GetKey(Key::S));

  Input::QueueKeyDown(Key::Left);
  Input::Sample();
  // Lets go of Left without a QueueKeyUp for it, as is needed when the key-up event may never
  // arrive.
  Input::ReleaseAll();
  Input::Sample();
  EXPECT_FALSE(Input::GetKey(Key::Left));
}

// What a sample shows, to compare a recorded run with its playback.
struct Seen {
  // The defaulted comparison is exact, positions included, so playback has to reproduce the same
  // floats and not merely come close.
  bool down, up, held;
  glm::vec2 position;
  bool left, backDown;
  bool operator==(const Seen&) const = default;
};
// Has to be called right after a Sample(), as the down and up flags are gone with the next one.
Seen Look() {
  return {Input::GetPointerDown(), Input::GetPointerUp(), Input::GetPointer(), Input::PointerPosition(),
          Input::GetKey(Key::Left),  Input::GetKeyDown(Key::Back)};
}

TEST_F(InputTest, ARecordingPlaysBackToTheSameSamples) {
  std::vector<InputFrame> frames;
  // The recorder appends to the local frames list, so it is taken off again before the playback
  // loop walks that list.
  Input::SetRecorder([&](const InputFrame& f) { frames.push_back(f); });
  const glm::vec2 screen(400, 800);
  std::vector<Seen> live;
  // Keyboard steering (a virtual drag made while sampling), then a finger
  // that takes over, a tap of Back, a pad that reports the same level every
  // frame and a focus loss.
  Input::QueueKeyDown(Key::Left);
  for (int i = 0; i < 4; ++i) {
    // The pad reports false, false, true, true over the four frames, though the level changes just
    // once, at i == 2.
    Input::SetGamepad(false, i >= 2, 0);
    // Left is still held here, so the finger has to win over the steering drag that the key began.
    if (i == 2) Real(T::Press, 50, 60);
    if (i == 3) Input::QueueKey(Key::Back);
    Input::Sample(0.05, screen);
    live.push_back(Look());
  }
  // The move and the release of everything fall into the same sample, the fifth frame.
  Real(T::Move, 70, 60);
  Input::ReleaseAll();
  Input::Sample(1.0 / 60, screen);
  live.push_back(Look());
  // Nothing new is queued for this sixth frame, which shows that the edges from the release do not
  // linger.
  Input::Sample(1.0 / 60, screen);
  live.push_back(Look());
  Input::SetRecorder(nullptr);

  ASSERT_EQ(frames.size(), live.size());
  EXPECT_EQ(frames[4].dt, 1.0 / 60) << "the time step is kept as the engine passed it";
  EXPECT_EQ(frames[0].screen, glm::ivec2(400, 800));
  // Counts pad events over all frames. Four reports and the release come down to two events, as
  // repeats of the same level are not recorded.
  int padCalls = 0;
  for (const InputFrame& f : frames)
    for (const InputEvent& e : f.events) padCalls += e.kind == InputEvent::Kind::Gamepad;
  EXPECT_EQ(padCalls, 2) << "the pad counts when its level changes (on, then off at the focus loss)";

  // Playback has to begin from the same blank state the recording began with.
  Input::Reset();
  for (size_t i = 0; i < frames.size(); ++i) {
    // The recorded events go in before the sample that takes them. The same dt and screen size are
    // passed again, since the steering drag is made during sampling and not stored as a finger's
    // would be.
    Input::Play(frames[i]);
    Input::Sample(frames[i].dt, screen);
    EXPECT_EQ(Look(), live[i]) << "frame " << i;
  }
}

TEST_F(InputTest, ClosedLiveInputLetsOnlyThePlaybackThrough) {
  // From here on live events are dropped, while those handed over through Play still count.
  Input::SetLiveInputClosed(true);
  Real(T::Press, 10, 10);
  Input::QueueKeyDown(Key::Left);
  Input::Sample(0.02, {400, 800});
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_FALSE(Input::GetKey(Key::Left));
  InputFrame f;
  // The kind is left at its default, which is handled as a pointer event.
  InputEvent press;
  press.pointer = {T::Press, {20, 30}};
  f.events.push_back(press);
  Input::Play(f);
  Input::Sample(0.02, {400, 800});
  EXPECT_TRUE(Input::GetPointerDown());
  // The position from the playback, not the live press at (10, 10).
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(20, 30));
  // This switch is static as well, so it is opened again for the tests that follow.
  Input::SetLiveInputClosed(false);
}

TEST(KeyNames, RoundTripAndAliases) {
  for (Key k : {Key::Back, Key::Q, Key::Space, Key::Enter, Key::Left, Key::Right, Key::A, Key::D, Key::Up, Key::Down,
                Key::W, Key::S, Key::F11}) {
    EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
  }
  // Escape is the name given out for Key::Back; "Back" and "Esc" are accepted as input only, so
  // they do not survive a round trip as text.
  EXPECT_STREQ(KeyName(Key::Back), "Escape");
  EXPECT_EQ(KeyFromName("escape"), Key::Back);
  EXPECT_EQ(KeyFromName("Back"), Key::Back);
  EXPECT_EQ(KeyFromName("return"), Key::Enter);
  EXPECT_EQ(KeyFromName("Esc"), Key::Back);
  // The whole word has to match, and a name that is not known gives Key::Unknown.
  EXPECT_EQ(KeyFromName("Escapee"), Key::Unknown);
  EXPECT_EQ(KeyFromName(""), Key::Unknown);
}

}  // namespace
}  // namespace trawl
