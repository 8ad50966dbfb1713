// The window as the program drives it: remembered size, input from SDL
// events, fullscreen keys, quitting, sound and rumble without devices.
#include "backend/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "backend/log.h"
#include "backend/mixer_audio.h"
#include "backend/shader.h"
#include "backend/ui_frame_builders.h"
#include "backend/window_state.h"
#include "platform/input.h"

namespace trawl::backend {
namespace {

namespace fs = std::filesystem;

// Drives a real Window through SDL's own event queue and checks what comes out in the static Input
// state, the captured pixels, the state file and the log. An input check has to push an event,
// call PumpEvents so the window takes it in, then call Input::Sample so the getters see it. Input
// outlives any one test, so the fixture resets it on both sides of each one. A window that cannot
// be opened makes the test skip, not fail, and several tests close their window by ending a block
// because the check that follows depends on it being gone.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's files.
    dir = fs::path(TRAWL_BINARY_DIR) / ("window-test-" + std::to_string(getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Input::Reset();
  }
  void TearDown() override {
    Input::Reset();
    fs::remove_all(dir);
  }

  // Overwrites the caller's hidden and vsync fields, so setting them in the options has no effect;
  // hidden goes through the second argument. On failure it returns null and leaves the reason in
  // skipped for the caller to report.
  std::unique_ptr<Window> Open(WindowOptions o = {}, bool hidden = true) {
    o.hidden = hidden;
    o.vsync = false;
    std::string error;
    auto w = Window::Open(o, &error);
    if (!w) skipped = "no display (" + error + ")";
    return w;
  }

  // Takes the event by value so that its address can be given to SDL, which copies it into the
  // queue. A result of 1 means queued; 0 would mean an event filter dropped it. ASSERT needs a
  // void function and leaves only this one, not the test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // The which argument tells a real mouse (0) from the mouse events SDL makes out of touches
  // (SDL_TOUCH_MOUSEID).
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event KeyDown(SDL_Keycode k, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
  }

  fs::path dir;
  std::string skipped;
};

// A macro and not a function because GTEST_SKIP returns from the function it stands in, which has
// to be the test body. It expands to two statements and declares var in the surrounding block, so
// that block's end closes the window.
#define OPEN_OR_SKIP(var, ...)               \
  auto var = Open(__VA_ARGS__);              \
  if (!var) GTEST_SKIP() << skipped;

TEST_F(WindowTest, RemembersItsSizeBetweenRuns) {
  WindowOptions o;
  o.stateFile = (dir / "window.json").string();
  {
    // The block closes the window before the state file is read back below.
    OPEN_OR_SKIP(w, o);
    EXPECT_EQ(w->ScreenSize(), glm::ivec2(540, 960)) << "the default is portrait 540x960";
    w->Resize(620, 700);
    // A resize may only take effect after some events have passed, so this polls for up to 200 x 5
    // ms, one second. Running out is not checked here; the saved size below would show it.
    for (int i = 0; i < 200 && w->DrawableSize() != glm::ivec2(620, 700); ++i) {
      w->PumpEvents();
      SDL_Delay(5);
    }
  }
  WindowState saved;
  std::string warning;
  ASSERT_EQ(LoadWindowState(o.stateFile, &saved, &warning), StateLoad::Loaded) << warning;
  EXPECT_EQ(saved.width, 620);
  EXPECT_EQ(saved.height, 700);
  {
    OPEN_OR_SKIP(w, o);
    EXPECT_EQ(w->DrawableSize(), glm::ivec2(620, 700));
  }
  // The state file still holds 620x700 at this point, so 500x600 can only come from the options.
  o.width = 500;
  o.height = 600;
  o.sizeGiven = true;
  OPEN_OR_SKIP(w, o);
  EXPECT_EQ(w->DrawableSize(), glm::ivec2(500, 600)) << "a size asked for wins over the remembered one";
}

TEST_F(WindowTest, FullscreenLeavesTheWindowedSizeRemembered) {
  WindowOptions o;
  o.stateFile = (dir / "window.json").string();
  o.width = 400;
  o.height = 720;
  o.sizeGiven = true;
  {
    OPEN_OR_SKIP(w, o);
    w->SetFullscreen(true);
    // Always runs the full half second, so that size events caused by going fullscreen can arrive
    // while the window is open. Those are what could overwrite the remembered 400x720.
    for (int i = 0; i < 100; ++i) {
      w->PumpEvents();
      SDL_Delay(5);
    }
  }
  WindowState saved;
  ASSERT_EQ(LoadWindowState(o.stateFile, &saved, nullptr), StateLoad::Loaded);
  EXPECT_EQ(saved.width, 400) << "not the monitor's size";
  EXPECT_EQ(saved.height, 720);
  EXPECT_TRUE(saved.fullscreen);
}

TEST_F(WindowTest, ALandscapeWindowShowsThePortraitViewWithItsOwnPointer) {
  WindowOptions o;
  o.width = 1280;
  o.height = 800;
  o.sizeGiven = true;
  OPEN_OR_SKIP(w, o);
  if (w->DrawableSize() != glm::ivec2(1280, 800)) GTEST_SKIP() << "the display cannot hold a 1280x800 window";
  // The view keeps 540:960 at full height: 800 * 540 / 960 = 450 wide. That leaves (1280 - 450) /
  // 2 = 415 pixels on each side.
  EXPECT_EQ(w->ScreenSize(), glm::ivec2(450, 800));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 640, 400));
  w->PumpEvents();
  Input::Sample();
  // Pointer positions count from the view's left edge, not the window's: 640 - 415 = 225. The
  // height is filled, so y stays 400.
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(225, 400)) << "the window's middle is the view's";

  RenderFrame frame;
  CameraView cam;
  cam.clearColor = {1, 0, 0, 1};
  frame.cameras.push_back(cam);
  w->Render(frame);
  Image shot = w->CaptureLastFrame();
  ASSERT_EQ(shot.width, 1280) << "screenshots show the whole window";
  ASSERT_EQ(shot.height, 800);
  const uint8_t* middle = shot.Pixel(640, 400);
  EXPECT_GT(middle[0], 200);
  EXPECT_LT(middle[1], 40);
  // The sides: the frame's backdrop colours graded from top to bottom, and
  // nothing of the view's own picture (its red) on them.
  frame.lighting.backdropTop = Color::FromHex(0xBDEBFF);
  frame.lighting.backdropBottom = Color::FromHex(0x1B8FC9);
  w->Render(frame);
  shot = w->CaptureLastFrame();
  ASSERT_EQ(shot.width, 1280);
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  // The probes at x 20 and 1260 lie inside the two side strips. The colour at y 400 is the average
  // of both ends: red (0xBD + 0x1B) / 2 = 0x6C, green (0xEB + 0x8F) / 2 = 0xBD, blue (0xFF + 0xC9)
  // / 2 = 0xE4.
  for (const Probe& p : {Probe{20, 20, 0xBDEBFF}, Probe{1260, 60, 0xBDEBFF}, Probe{20, 400, 0x6CBDE4},
                         Probe{1260, 400, 0x6CBDE4}, Probe{20, 780, 0x1B8FC9}, Probe{1260, 740, 0x1B8FC9}}) {
    const uint8_t* side = shot.Pixel(p.x, p.y);
    // The shift picks the channel in RGB order: 16 for red, 8 for green, 0 for blue.
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(side[c], int((p.rgb >> (16 - 8 * c)) & 0xFF), 12)
          << "channel " << c << " at (" << p.x << ", " << p.y << ")";
  }
  // Down the side the colour only ever moves from the sky towards the water.
  for (int y = 1; y < 800; ++y) EXPECT_LE(shot.Pixel(20, y)[0], shot.Pixel(20, y - 1)[0] + 1) << y;
}

// A frame of one colour goes straight to the window, without the picture the
// drawn frames are made in: its screenshot is still that colour, and the
// drawn frame after it, and the plain one after that, show what they should.
TEST_F(WindowTest, AFrameOfOneColourAndTheDrawnOnesAroundItAreCapturedAsShown) {
  WindowOptions o;
  o.width = 270;
  o.height = 480;
  o.sizeGiven = true;
  OPEN_OR_SKIP(w, o);
  if (w->DrawableSize() != glm::ivec2(270, 480)) GTEST_SKIP() << "the display cannot hold a 270x480 window";
  // Samples every seventh pixel both ways and compares exactly, with full alpha. The size is
  // asserted first so that the loops run over the expected picture.
  auto expectAll = [](const Image& shot, uint32_t rgb, const char* what) {
    ASSERT_EQ(shot.width, 270) << what;
    ASSERT_EQ(shot.height, 480) << what;
    for (int y = 0; y < shot.height; y += 7) {
      for (int x = 0; x < shot.width; x += 7) {
        const uint8_t* p = shot.Pixel(x, y);
        ASSERT_EQ((p[0] << 16) | (p[1] << 8) | p[2], rgb) << what << " at " << x << "," << y;
        ASSERT_EQ(p[3], 255) << what;
      }
    }
  };
  RenderFrame plain;
  CameraView cam;
  // Times 255 these give 51, 102 and 153, which is 0x336699. The exact match means no colour
  // conversion or rounding drift on the way to the window.
  cam.clearColor = {0.2f, 0.4f, 0.6f, 1};
  plain.cameras.push_back(cam);
  w->Render(plain);
  expectAll(w->CaptureLastFrame(), 0x336699, "the plain frame");

  RenderFrame drawn = plain;
  // One quad is enough to stop this being a frame of one colour. Pixel (20, 20) falls inside it
  // and (200, 400) outside, where the clear must show.
  AddQuad(drawn, 0, 0, 100, 100, 0xFF0000);
  w->Render(drawn);
  Image shot = w->CaptureLastFrame();
  ASSERT_EQ(shot.width, 270);
  ASSERT_EQ(shot.height, 480);
  EXPECT_EQ(shot.Pixel(20, 20)[0], 255) << "the drawn quad";
  EXPECT_EQ(shot.Pixel(20, 20)[1], 0);
  const uint8_t* sky = shot.Pixel(200, 400);
  EXPECT_EQ((sky[0] << 16) | (sky[1] << 8) | sky[2], 0x336699) << "the drawn frame's clear";

  cam.clearColor = {1, 0, 0.2f, 1};
  // The frame holds its own copy of the camera, so changing cam alone would leave the old colour
  // in it.
  plain.cameras = {cam};
  w->Render(plain);
  expectAll(w->CaptureLastFrame(), 0xFF0033, "the plain frame after a drawn one");
}

TEST_F(WindowTest, LosingFocusSuspendsAndComingBackResumes) {
  // The false asks for a shown window, where Open would otherwise hide it.
  OPEN_OR_SKIP(w, WindowOptions{}, false);
  // Takes in whatever opening the window queued, so the checks start from a settled state.
  w->PumpEvents();
  EXPECT_FALSE(w->Suspended());
  // The windowID of this event stays zero, as in the other made-up events here, so the window has
  // to act on it without matching the id to its own.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(e);
  w->PumpEvents();
  EXPECT_TRUE(w->Suspended()) << "another window has the player";
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(e);
  w->PumpEvents();
  EXPECT_FALSE(w->Suspended());
}

TEST_F(WindowTest, ADamagedStateFileIsReportedAndKept) {
  WindowOptions o;
  o.stateFile = (dir / "window.json").string();
  // The text stops in the middle of an object, so it cannot parse as JSON. The temporary stream
  // closes at the end of the statement, which puts the text on disk before the window reads it.
  std::ofstream(o.stateFile) << "{\"width\": 7";
  OPEN_OR_SKIP(w, o);
  ASSERT_EQ(w->Warnings().size(), 1u);
  EXPECT_NE(w->Warnings()[0].find(o.stateFile), std::string::npos) << w->Warnings()[0];
  EXPECT_EQ(w->ScreenSize(), glm::ivec2(540, 960));
  int kept = 0;
  // Each match adds one, so the check below wants exactly one set-aside file.
  for (const auto& e : fs::directory_iterator(dir)) kept += e.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(kept, 1);
}

TEST_F(WindowTest, MouseAndTouchBecomeTheOnePointer) {
  OPEN_OR_SKIP(w);
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::UiPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));  // drawable pixels; 1:1 on this display
  // Motion and release go through a single pump, and the release must still be reported at the new
  // position.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 150;
  move.motion.y = 220;
  Push(move);
  Push(Mouse(SDL_MOUSEBUTTONUP, 150, 220));
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(150, 220));

  // A finger, in window fractions; SDL's mouse copy of it is ignored.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // In the default 540x960 window this is 0.5 * 540 = 270 and 0.25 * 960 = 240. The second finger
  // at 0.9 would give x = 486 if it took over.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID));
  SDL_Event second = finger;
  second.tfinger.fingerId = 8;  // a second finger does not steal the pointer
  second.tfinger.x = 0.9f;
  Push(second);
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(270, 240));
  // Only finger 7 lifts while finger 8 is still down; the pointer must end there and not pass to
  // the finger that remains.
  finger.type = SDL_FINGERUP;
  Push(finger);
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
}

// No button-up event is pushed, so the release can only come from the loss of focus. Without it a
// button let go over another window would stay held.
TEST_F(WindowTest, LosingFocusLetsGoOfThePointer) {
  OPEN_OR_SKIP(w);
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  w->PumpEvents();
  Input::Sample();
  ASSERT_TRUE(Input::GetPointer());
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Push(focus);
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
}

TEST_F(WindowTest, KeysAndTheGamepadBackButton) {
  OPEN_OR_SKIP(w);
  Push(KeyDown(SDLK_ESCAPE));
  Push(KeyDown(SDLK_q));
  Push(KeyDown(SDLK_SPACE, 0, 1));  // auto-repeat is not a new press
  // Filled in here but pushed only after the first sample, so the first Back is Escape's and the
  // second is the gamepad's.
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
  EXPECT_TRUE(Input::GetKeyDown(Key::Q));
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  Push(pad);
  w->PumpEvents();
  Input::Sample();
  EXPECT_TRUE(Input::GetKeyDown(Key::Back));
}

TEST_F(WindowTest, HeldArrowKeysSteerUntilTheyComeUp) {
  OPEN_OR_SKIP(w);
  const glm::vec2 screen(w->ScreenSize());
  Push(KeyDown(SDLK_d));
  w->PumpEvents();
  // The screen size lets a held key move the pointer within known bounds. The key counts as a
  // pointer press for the game, but UiPointerDown stays false so that steering does not press
  // buttons.
  Input::Sample(1.0f / 60, screen);
  EXPECT_TRUE(Input::GetKey(Key::D));
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_FALSE(Input::UiPointerDown());
  w->PumpEvents();  // no event: the key stays held
  // A full second of holding brings the pointer's x to the right edge and no further: 540 in the
  // default window.
  Input::Sample(1.0f, screen);
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_FLOAT_EQ(Input::PointerPosition().x, screen.x);
  SDL_Event up = KeyDown(SDLK_d);
  up.type = SDL_KEYUP;
  Push(up);
  w->PumpEvents();
  Input::Sample(1.0f / 60, screen);
  EXPECT_FALSE(Input::GetKey(Key::D));
  EXPECT_TRUE(Input::GetPointerUp());
}

TEST_F(WindowTest, F11AndAltEnterToggleFullscreen) {
  OPEN_OR_SKIP(w);
  ASSERT_FALSE(w->Fullscreen());
  Push(KeyDown(SDLK_F11));
  w->PumpEvents();
  EXPECT_TRUE(w->Fullscreen());
  Push(KeyDown(SDLK_RETURN, KMOD_LALT));
  w->PumpEvents();
  EXPECT_FALSE(w->Fullscreen());
  // Sampled only after both shortcuts were pumped, so an Enter passed on by the second would still
  // show up here.
  Input::Sample();
  EXPECT_FALSE(Input::GetKeyDown(Key::Enter)) << "Alt+Enter is the window's, not the game's";
}

TEST_F(WindowTest, ClosingEndsTheLoop) {
  OPEN_OR_SKIP(w);
  EXPECT_TRUE(w->PumpEvents());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(w->PumpEvents());
  OPEN_OR_SKIP(other);
  // The first window already took the SDL_QUIT event out of the queue, so this one stops because
  // of its own request, which shows in the next PumpEvents.
  other->RequestQuit();
  EXPECT_FALSE(other->PumpEvents());
}

// Gamepads are looked for once a frame is on the screen, not before it, and
// given back with the window.
TEST_F(WindowTest, GamepadsAreLookedForOnceTheFirstFrameIsShown) {
  // In a process where something else already holds them there is nothing to see.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "the gamepads are already up in this process";
  {
    OPEN_OR_SKIP(w);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    w->PumpEvents();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "no frame shown yet";
    RenderFrame plain;
    plain.cameras.push_back(CameraView{});
    // Rendering and pumping both come before the check, so the gamepads may start in either step,
    // as long as it is not before a frame.
    w->Render(plain);
    w->PumpEvents();
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  }
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "the closed window still holds the gamepads";
}

TEST_F(WindowTest, NoSoundDeviceOrRumbleIsNotAnError) {
  OPEN_OR_SKIP(w);
  // The last argument replaces a driver already set in the environment. OpenAudio treats the dummy
  // driver, which plays nothing, as having no device: it returns null and a warning.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string warning;
  EXPECT_EQ(w->OpenAudio(&warning), nullptr);
  EXPECT_FALSE(warning.empty());
  // SDL_NumHaptics is negative when it fails, hence <= 0. With a device attached the result
  // depends on the machine, so it is checked only without one; a length of zero must be refused
  // either way.
  if (SDL_NumJoysticks() == 0 && SDL_NumHaptics() <= 0) {
    EXPECT_FALSE(w->Vibrate(200));
  }
  EXPECT_FALSE(w->Vibrate(0));
}

TEST_F(WindowTest, MinimisingPausesTheSoundAndRestoringResumesIt) {
  OPEN_OR_SKIP(w);
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string warning;
  // The true lets the mixer open on the dummy driver. The window is never handed this object, yet
  // pumping its events has to pause and resume it.
  auto audio = MixerAudio::Open(&warning, true);
  if (!audio) GTEST_SKIP() << warning;
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(e);
  w->PumpEvents();
  EXPECT_TRUE(audio->Paused());
  e.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(e);
  w->PumpEvents();
  EXPECT_FALSE(audio->Paused());
}

// The sheet is read while the window opens but only wanted by the first
// frame that can show a sprite: a missing one is told then, and only once.
TEST_F(WindowTest, AMissingSpriteAtlasIsReportedWithItsPath) {
  std::vector<std::string> messages;
  // Set before opening so that messages from the opening count too. The sink refers to the local
  // messages, so it has to be removed on every way out; that is why the skip is written by hand
  // here instead of using OPEN_OR_SKIP.
  trawl::Log::SetSink([&](LogLevel, const std::string& m) { messages.push_back(m); });
  WindowOptions o;
  o.contentDir = dir.string();
  auto w = Open(o);
  if (!w) {
    trawl::Log::SetSink(nullptr);
    GTEST_SKIP() << skipped;
  }
  RenderFrame plain;
  plain.cameras.push_back(CameraView{});
  w->Render(plain);
  EXPECT_TRUE(messages.empty()) << "nothing in a frame of one colour needs the sheet: " << messages[0];
  RenderFrame drawn = plain;
  AddQuad(drawn, 0, 0, 10, 10, 0xFF0000);
  // Rendered twice so that a report per frame would give two messages instead of one.
  w->Render(drawn);
  w->Render(drawn);
  trawl::Log::SetSink(nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(o.contentDir + "/Sprites/atlas.json"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("plain colour"), std::string::npos) << messages[0];
}

// Programs are built when first wanted, so a broken one shows then: told
// once, by name, and refused every time after without building again.
TEST_F(WindowTest, AProgramThatDoesNotBuildIsToldOnceWhenFirstWanted) {
  // Building a shader needs the window's GL context, so the window comes first. Opening it before
  // the sink is set also keeps its own messages out of the count and lets the macro return early
  // without leaving the sink behind.
  OPEN_OR_SKIP(w);
  std::vector<std::string> messages;
  trawl::Log::SetSink([&](LogLevel, const std::string& m) { messages.push_back(m); });
  Shader broken, fine;
  // The undeclared name nonsense makes the vertex stage fail; the fragment stage is valid, so the
  // message must name the vertex one.
  broken.Prepare("broken one", "#version 330 core\nvoid main() { gl_Position = nonsense; }\n",
                 "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  fine.Prepare("fine one", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
               "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
  EXPECT_TRUE(messages.empty());  // nothing is built until it is wanted
  EXPECT_FALSE(broken.Ready());
  EXPECT_FALSE(broken.Ready());
  EXPECT_TRUE(fine.Ready());
  EXPECT_TRUE(fine.Ready());
  trawl::Log::SetSink(nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("shader 'broken one' (vertex) does not compile"), std::string::npos) << messages[0];
}

TEST_F(WindowTest, PacesFramesAndKeepsTime) {
  OPEN_OR_SKIP(w);
  EXPECT_TRUE(w->PacingMode() == "vsync-adaptive" || w->PacingMode() == "vsync" || w->PacingMode() == "sleep")
      << w->PacingMode();
  double a = w->Now();
  // At 1000 frames a second a frame lasts 1 ms, so pacing twice hardly slows the test.
  w->SetTargetFrameRate(1000);
  w->PaceFrame();
  w->PaceFrame();
  EXPECT_GE(w->Now(), a);
  // Render was never called in this test, so the capture is empty and the screenshot must fail
  // with a reason.
  Image none = w->CaptureLastFrame();
  EXPECT_TRUE(none.Empty()) << "nothing rendered yet";
  std::string error;
  EXPECT_FALSE(w->SaveScreenshot((dir / "x.png").string(), &error));
  EXPECT_NE(error.find("no frame"), std::string::npos);
}

}  // namespace
}  // namespace trawl::backend
