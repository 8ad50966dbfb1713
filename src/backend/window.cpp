#include "backend/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "backend/frame_pacer.h"
#include "backend/framebuffer.h"
#include "backend/gl.h"
#include "backend/log.h"
#include "backend/mesh_library.h"
#include "backend/mixer_audio.h"
#include "backend/portrait_view.h"
#include "backend/scene_renderer.h"
#include "backend/still_scene.h"
#include "backend/ui_layer.h"
#include "backend/ui_renderer.h"
#include "backend/window_state.h"
#include "platform/input.h"

namespace trawl::backend {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr int kMaxRenderTextureSide = 4096;
// Opaque stretches of the UI smaller than this are shaded under it anyway:
// each rectangle costs a clear (a draw on a software rasteriser), and the
// rounded corners and letters would make hundreds that spare few pixels.
constexpr int kOpaqueRun = 16, kOpaqueArea = 4096;
// The squares the kept UI picture is laid in where it holds anything: small
// enough to skip the open water between a menu's cards and buttons, large
// enough that their corners cost few triangles.
constexpr int kLayTile = 16;

// The escape key and the Android back button both mean Back, and both enter keys mean Enter. Keys
// without a mapping become Unknown and are still queued.
Key KeyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_q: return Key::Q;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_w: return Key::W;
    case SDLK_s: return Key::S;
    case SDLK_F11: return Key::F11;
    default: return Key::Unknown;
  }
}

// The one colour a frame shows when nothing in it draws anything, as the
// cameras would clear to it (premultiplied); none when anything draws.
std::optional<Color> PlainColour(const RenderFrame& frame) {
  if (!frame.ui.empty()) return std::nullopt;
  Color colour{0, 0, 0, 1};
  for (const CameraView& cam : frame.cameras) {
    // A render texture shows nowhere without UI, but it must still be drawn for later frames.
    if (!cam.targetTexture.empty() || !cam.draws.empty() || !cam.particles.empty() || !cam.canvases.empty())
      return std::nullopt;
    const Color& c = cam.clearColor;
    if (!cam.clearDepthOnly) colour = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  }
  return colour;
}

// What reading back a target cleared to `colour` gives, as a screenshot
// shows it: opaque, each channel rounded to eight bits as GL stores it.
Image PlainShot(const Color& colour, glm::ivec2 size) {
  auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  const uint8_t pixel[4] = {byte(colour.r), byte(colour.g), byte(colour.b), 255};
  Image image;
  image.width = size.x;
  image.height = size.y;
  image.rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) std::copy_n(pixel, 4, &image.rgba[i]);
  return image;
}

// The sprite sheet, read and decoded on a thread of its own from the moment
// the window starts opening: neither the window nor its first frames (one
// colour) need it, so nothing waits for it before the first frame that can
// show a sprite. A window closed before then does not wait for it either:
// the thread finishes on its own, and a process ending goes without it.
class SheetLoad {
 public:
  explicit SheetLoad(std::string contentDir) : dir_(std::move(contentDir)) {
#ifndef __EMSCRIPTEN__
    std::thread([shared = shared_, dir = dir_] {
      Result r = Read(dir);
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->result = std::move(r);
      shared->done = true;
      shared->ready.notify_all();
      // Whoever holds the last reference frees what is left: this thread
      // when the window has gone, so its close never waits on a free.
    }).detach();
#endif
  }

  // The sheet (empty with the reason when it could not be read), once.
  void Take(SpriteAtlas* atlas, std::string* error) {
#ifdef __EMSCRIPTEN__
    // A page has no threads: the sheet is read when it is first wanted.
    Result r = Read(dir_);
#else
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->ready.wait(lock, [this] { return shared_->done; });
    Result r = std::move(shared_->result);
#endif
    *atlas = std::move(r.atlas);
    *error = std::move(r.error);
  }

 private:
  struct Result {
    SpriteAtlas atlas;
    std::string error;
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    Result result;
  };
  static Result Read(const std::string& dir) {
    Result r;
    r.atlas.Load(UiRenderer::AtlasPng(dir), UiRenderer::AtlasJson(dir), &r.error);
    return r;
  }
  std::string dir_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace

struct Window::Impl {
  WindowOptions options;
  WindowState state;
  std::vector<std::string> warnings;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool videoUp = false, controllersUp = false, hapticsUp = false;
  // Gamepads and rumble are looked for once a frame is on the screen:
  // finding them walks the system's input devices, which the first frame
  // need not wait for, and a pad is in use a frame later all the same.
  bool padsLookedFor = false;

  std::unique_ptr<MeshLibrary> meshes;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiRenderer> ui;
  std::unique_ptr<SheetLoad> sheet;  // until the first frame that can show a sprite takes it
  Framebuffer sceneTarget;    // multisampled when anti-aliasing is on
  Framebuffer presentTarget;  // the game's view; screenshots read it when it fills the window
  Framebuffer scaledTarget;   // the scene at a lower render scale, before stretching
  Framebuffer windowTarget;   // the view on its backdrop, when it does not
  Framebuffer gradeTarget;    // the backdrop's two colours, stretched over the window
  glm::vec2 renderScale{1, 1};
  glm::ivec2 renderSize{0, 0};
  std::map<std::string, Framebuffer> renderTextures;
  StillScene still;
  Framebuffer keptTarget;  // what stood still of the first screen camera's picture
  bool reusedStill = false;
  UiLayer uiLayer;
  Framebuffer uiTarget;  // the screen's UI as it stood still, premultiplied over clear
  std::vector<glm::ivec4> uiHeld;  // where uiTarget holds anything, bottom row first
  std::vector<glm::ivec4> uiOpaque;  // where uiTarget is wholly opaque, bottom row first
  bool reusedUi = false;
  bool haveFrame = false;
  // The last frame's colour and size, when it was of one colour.
  struct PlainFrame {
    Color colour;
    glm::ivec2 size;
  };
  std::optional<PlainFrame> plainShown;
  int lastDrawCalls = 0;
  int64_t lastTriangles = 0;

  FramePacer pacer;
  std::string pacingMode = "sleep";
  bool mouseHeld = false, fingerHeld = false;
  // Meaningful only while fingerHeld is true.
  SDL_FingerID finger = 0;
  bool quit = false;
  // What the mixer was last told, so SetAudioPaused passes on changes alone.
  bool pausedAudio = false;
  bool focused = true;  // until told otherwise: without a window manager no focus event comes

  SDL_GameController* controller = nullptr;
  SDL_Haptic* haptic = nullptr;

  ~Impl() {
    if (window && !options.stateFile.empty()) {
      std::string error;
      if (!SaveWindowState(options.stateFile, state, &error)) Log(LogLevel::Warning, error);
    }
    if (gl) {
      SDL_GL_MakeCurrent(window, gl);  // another window's context may be current
      renderTextures.clear();
      keptTarget.Reset();
      uiTarget.Reset();
      sceneTarget.Reset();
      presentTarget.Reset();
      scaledTarget.Reset();
      windowTarget.Reset();
      gradeTarget.Reset();
      ui.reset();
      scene.reset();
      meshes.reset();
      SDL_GL_DeleteContext(gl);
    }
    if (haptic) SDL_HapticClose(haptic);
    if (controller) SDL_GameControllerClose(controller);
    if (window) SDL_DestroyWindow(window);
    if (hapticsUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    if (controllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoUp) SDL_QuitSubSystem(kSubsystems);
    // The last SDL user also releases what SDL holds for the whole process
    // (its D-Bus connection, hints), so nothing outlives the program's use of it.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  // Size in real pixels, which on a high-DPI display differs from the window units SDL uses
  // elsewhere. At least 1 x 1, so callers can divide by it.
  glm::ivec2 Drawable() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return {std::max(w, 1), std::max(h, 1)};
  }

  ViewRect View() const { return PortraitView(Drawable()); }

  // Window units (what SDL's mouse events use) to the view's pixels.
  glm::vec2 ToPixels(float x, float y) const {
    // In a window 800 units wide with 1600 drawable pixels, x = 100 becomes pixel 200; ToView then
    // takes it to the portrait view's coordinates.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    glm::vec2 d = Drawable();
    return View().ToView({ww > 0 ? x * d.x / static_cast<float>(ww) : x, wh > 0 ? y * d.y / static_cast<float>(wh) : y});
  }

  void LookForPads() {
    padsLookedFor = true;
    controllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    hapticsUp = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    OpenController();
    OpenHaptic();
  }

  // Takes the first controller that opens and keeps it, so calling this again while one is open
  // does nothing.
  void OpenController() {
    if (!controllersUp || controller) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i) && (controller = SDL_GameControllerOpen(i))) break;
    }
  }

  void OpenHaptic() {
    if (!hapticsUp || haptic) return;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
      SDL_Haptic* h = SDL_HapticOpen(i);
      if (!h) continue;
      // A device that opens but cannot rumble is closed again and the search goes on.
      if (SDL_HapticRumbleInit(h) == 0) {
        haptic = h;
        return;
      }
      SDL_HapticClose(h);
    }
  }

  // The gamepad as Input wants it; steering from it is Input's business.
  void ReportGamepad(bool focused) {
    // Reports a stick at rest when the window is in the background or no controller is open, so
    // steering does not stay stuck on the last value.
    if (!focused || !controller) {
      Input::SetGamepad(false, false, 0);
      return;
    }
    // SDL's axis runs from -32768 to 32767, so full left comes out a hair below -1.
    Input::SetGamepad(SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) != 0,
                      SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0,
                      static_cast<float>(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f);
  }

  // Tries adaptive sync first (-1), then plain sync (1), and falls back to no sync with the
  // pacer's sleep alone. SDL applies the interval to the current context, so this must follow
  // SDL_GL_MakeCurrent.
  void ApplySwapInterval() {
    if (options.vsync && SDL_GL_SetSwapInterval(-1) == 0) {
      pacingMode = "vsync-adaptive";
    } else if (options.vsync && SDL_GL_SetSwapInterval(1) == 0) {
      pacingMode = "vsync";
    } else {
      SDL_GL_SetSwapInterval(0);
      pacingMode = "sleep";
    }
  }

  // The view in the middle of the window, and on the sides a calm grade from
  // the scene's sky colour down to its water: a picture of the game blurred
  // there mixed shore, sky and buttons into mud. A two-pixel image of the two
  // colours stretched over the window (filtered) is the grade: the top and
  // bottom quarters solid, a smooth blend between.
  void ComposeBackdrop(const ViewRect& view, glm::ivec2 window, const Lighting& lighting) {
    // Both are only cleared and copied into: no depth buffer, which at a
    // wide window's size would be as large as the picture.
    if (!gradeTarget.Matches(1, 2, 0)) gradeTarget.Create(1, 2, 0, false);
    if (!windowTarget.Matches(window.x, window.y, 0)) windowTarget.Create(window.x, window.y, 0, false);
    glBindFramebuffer(GL_FRAMEBUFFER, gradeTarget.Id());
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: row 1 is the top.
    for (int row = 0; row < 2; ++row) {
      const Color& c = row == 1 ? lighting.backdropTop : lighting.backdropBottom;
      glScissor(0, row, 1, 1);
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    auto blit = [](GLuint from, GLuint to, glm::ivec4 src, glm::ivec4 dst, GLenum filter) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
      glBlitFramebuffer(src.x, src.y, src.z, src.w, dst.x, dst.y, dst.z, dst.w, GL_COLOR_BUFFER_BIT, filter);
    };
    blit(gradeTarget.Id(), windowTarget.Id(), {0, 0, 1, 2}, {0, 0, window.x, window.y}, GL_LINEAR);
    // The view is full height, so only x moves.
    blit(presentTarget.Id(), windowTarget.Id(), {0, 0, view.size.x, view.size.y},
         {view.offset.x, window.y - view.offset.y - view.size.y, view.offset.x + view.size.x, window.y - view.offset.y},
         GL_NEAREST);
  }

  // Without a mixer nothing is recorded, so the flag keeps describing what a mixer was really
  // told.
  void SetAudioPaused(bool paused) {
    MixerAudio* audio = MixerAudio::Current();
    if (!audio || paused == pausedAudio) return;
    pausedAudio = paused;
    audio->PauseAll(paused);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the full definition of Impl.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    impl->options.stateFile.clear();  // nothing to remember from a window that never opened
    return nullptr;
  };

  // Decoding the sprite sheet takes longer than making the window; do both at once.
  impl->sheet = std::make_unique<SheetLoad>(options.contentDir);

  // Touch arrives as finger events; SDL's synthetic mouse copies would press twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(kSubsystems) != 0) return fail(std::string("cannot open a display: ") + SDL_GetError());
  impl->videoUp = true;
  // Without a display SDL falls back to drivers that draw nowhere; a game
  // nobody can see would only burn the CPU. Asked for by name, they are fine.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
    return fail("no display to show a window on (SDL found only its '" + driver +
                "' video driver; is DISPLAY or WAYLAND_DISPLAY set?)");
  }

  WindowState& state = impl->state;
  state.width = options.width;
  state.height = options.height;
  bool remembered = false;
  if (!options.stateFile.empty()) {
    std::string warning;
    WindowState loaded = state;
    StateLoad result = LoadWindowState(options.stateFile, &loaded, &warning);
    if (result == StateLoad::Damaged) {
      Log(LogLevel::Warning, warning);
      impl->warnings.push_back(warning);
    } else if (result == StateLoad::Loaded) {
      remembered = true;
      if (!options.sizeGiven) {
        state.width = loaded.width;
        state.height = loaded.height;
      }
      state.fullscreen = loaded.fullscreen;
      state.x = loaded.x;
      state.y = loaded.y;
      state.hasPosition = loaded.hasPosition;
    }
  }
  if (options.fullscreen) state.fullscreen = true;
  if (options.windowed) state.fullscreen = false;
  state.width = std::clamp(state.width, kMinWindowSide, kMaxWindowSide);
  state.height = std::clamp(state.height, kMinWindowSide, kMaxWindowSide);
  SDL_Rect usable;
  if (remembered && !options.sizeGiven && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // A size remembered from a bigger monitor shrinks to fit this one, keeping its shape.
    double fit = std::min({1.0, static_cast<double>(usable.w) / state.width, static_cast<double>(usable.h) / state.height});
    state.width = std::max(kMinWindowSide, static_cast<int>(state.width * fit));
    state.height = std::max(kMinWindowSide, static_cast<int>(state.height * fit));
  }

#ifdef __EMSCRIPTEN__
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  constexpr int kGlNeeded = 30;
  int contextFlags = 0;
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  constexpr int kGlNeeded = 33;
  int contextFlags = SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG;
#endif
#ifndef NDEBUG
  contextFlags |= SDL_GL_CONTEXT_DEBUG_FLAG;
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, contextFlags);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // all drawing goes to our own targets
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (state.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A remembered place is used while it is still on a monitor.
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (state.hasPosition) {
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect b;
      if (SDL_GetDisplayBounds(d, &b) == 0 && state.x >= b.x && state.y >= b.y && state.x < b.x + b.w && state.y < b.y + b.h) {
        x = state.x;
        y = state.y;
        break;
      }
    }
  }
  impl->window = SDL_CreateWindow("Trawl", x, y, state.width, state.height, flags);
  if (!impl->window) return fail(std::string("cannot create the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(impl->window, kMinWindowSide, kMinWindowSide);
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(impl->window, impl->gl);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < kGlNeeded) {
    return fail("OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " found, " +
                std::to_string(kGlNeeded / 10) + "." + std::to_string(kGlNeeded % 10) + " needed");
  }
  impl->ApplySwapInterval();
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(impl->window)), &mode) == 0) {
    impl->pacer.SetDisplayRate(mode.refresh_rate);
  }
  if (impl->options.msaaSamples < 0) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("SWR") != std::string::npos || name.find("Software") != std::string::npos;
    impl->options.msaaSamples = software ? 0 : 4;
  }

  std::string why;
  impl->meshes = std::make_unique<MeshLibrary>(options.contentDir);
  impl->scene = std::make_unique<SceneRenderer>();
  if (!impl->scene->Init(impl->meshes.get(), &why)) return fail(why);
  impl->ui = std::make_unique<UiRenderer>();
  if (!impl->ui->Init(&why)) return fail(why);
  TRAWL_GL_CHECK("Window::Open");
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::PumpEvents() {
  Impl& m = *impl_;
  if (!m.padsLookedFor && m.haveFrame) m.LookForPads();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: m.quit = true; break;
      case SDL_WINDOWEVENT:
        // A window closed earlier in this process can leave its last events
        // queued (a focus loss as it went): they are not this window's.
        // Events pushed without a window are taken as this one's.
        if (e.window.windowID != 0 && e.window.windowID != SDL_GetWindowID(m.window)) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: m.quit = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            Input::ReleaseAll();
            m.mouseHeld = m.fingerHeld = false;
            m.focused = false;
            m.SetAudioPaused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            m.focused = true;
            if (!Minimised()) m.SetAudioPaused(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Only a window's own size is remembered: never the monitor's,
            // which a fullscreen switch reports on its way in or out.
            if (!m.state.fullscreen && !Fullscreen() && !(SDL_GetWindowFlags(m.window) & SDL_WINDOW_MAXIMIZED)) {
              m.state.width = e.window.data1;
              m.state.height = e.window.data2;
            }
            break;
          case SDL_WINDOWEVENT_MOVED:
            if (!m.state.fullscreen && !Fullscreen() && !(SDL_GetWindowFlags(m.window) & SDL_WINDOW_MAXIMIZED)) {
              m.state.x = e.window.data1;
              m.state.y = e.window.data2;
              m.state.hasPosition = true;
            }
            break;
          case SDL_WINDOWEVENT_MINIMIZED: m.SetAudioPaused(true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
          case SDL_WINDOWEVENT_SHOWN: m.SetAudioPaused(false); break;
          default: break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m.fingerHeld) break;
        m.mouseHeld = true;
        SDL_CaptureMouse(SDL_TRUE);  // hear the release even outside the window
        Input::QueuePointer({PointerEvent::Type::Press, m.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m.mouseHeld) break;
        m.mouseHeld = false;
        SDL_CaptureMouse(SDL_FALSE);
        Input::QueuePointer({PointerEvent::Type::Release, m.ToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || m.fingerHeld) break;
        Input::QueuePointer({PointerEvent::Type::Move, m.ToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // One finger is the pointer; others are ignored until it lifts.
        glm::vec2 at = m.View().ToView(glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(m.Drawable()));
        if (e.type == SDL_FINGERDOWN) {
          if (m.fingerHeld || m.mouseHeld) break;
          m.fingerHeld = true;
          m.finger = e.tfinger.fingerId;
          Input::QueuePointer({PointerEvent::Type::Press, at});
        } else if (m.fingerHeld && e.tfinger.fingerId == m.finger) {
          if (e.type == SDL_FINGERUP) m.fingerHeld = false;
          Input::QueuePointer({e.type == SDL_FINGERUP ? PointerEvent::Type::Release : PointerEvent::Type::Move, at});
        }
        break;
      }
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)) {
          SetFullscreen(!Fullscreen());
          break;
        }
        if (k == SDLK_F11) SetFullscreen(!Fullscreen());
        Input::QueueKeyDown(KeyFor(k));
        break;
      }
      case SDL_KEYUP: Input::QueueKeyUp(KeyFor(e.key.keysym.sym)); break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B) Input::QueueKey(Key::Back);
        break;
      case SDL_CONTROLLERDEVICEADDED: m.OpenController(); m.OpenHaptic(); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m.controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.controller)) == e.cdevice.which) {
          SDL_GameControllerClose(m.controller);
          m.controller = nullptr;
          m.OpenController();
        }
        break;
      default: break;
    }
  }

  const bool focused = (SDL_GetWindowFlags(m.window) & SDL_WINDOW_INPUT_FOCUS) != 0 || m.options.hidden;
  m.ReportGamepad(focused);
  return !m.quit;
}

bool Window::Minimised() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }

// Hidden windows are not held back by missing focus, for the same reason as in PumpEvents.
bool Window::Suspended() const { return Minimised() || (!impl_->focused && !impl_->options.hidden); }

// The size of the portrait view, which pointer positions and the UI refer to; DrawableSize is the
// whole window with the side areas.
glm::ivec2 Window::ScreenSize() const { return impl_->View().size; }

glm::ivec2 Window::DrawableSize() const { return impl_->Drawable(); }

void Window::Render(const RenderFrame& frame) {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.gl);
  const glm::ivec2 window = m.Drawable();
  const ViewRect viewRect = m.View();
  const glm::ivec2 screen = viewRect.size;  // the game's portrait view inside the window
  // The screen cameras draw at `view`; at a render scale below 1 that is a
  // smaller target, stretched to the screen before the UI goes on top, so
  // text and buttons stay sharp while the scene costs fewer pixels.
  const glm::ivec2 view = glm::clamp(glm::ivec2(glm::round(glm::vec2(screen) * m.renderScale)), glm::ivec2(1), screen);
  const bool scaled = view != screen;
  int samples = std::max(0, m.options.msaaSamples);
  // A frame of one colour (the sky before anything has loaded) is cleared
  // straight onto the window: copying it over from our own target would
  // first have the driver build its copying program, which on a software
  // rasteriser is most of the time to the first frame. Nor is the target
  // made for it (a few ms on such a driver): a screenshot of it is its colour.
  if (std::optional<Color> plain = PlainColour(frame); plain && viewRect.Covers(window)) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(plain->r, plain->g, plain->b, plain->a);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.x, window.y);
    glClear(GL_COLOR_BUFFER_BIT);
    TRAWL_GL_CHECK("Window::Render");
    SDL_GL_SwapWindow(m.window);
    m.plainShown = Impl::PlainFrame{*plain, screen};
    m.windowTarget.Reset();
    m.still.Forget();
    m.keptTarget.Reset();
    m.uiLayer.Forget();
    m.uiTarget.Reset();
    m.haveFrame = true;
    m.lastDrawCalls = 0;
    m.lastTriangles = m.scene->TakeTriangles();
    m.renderSize = view;
    return;
  }
  m.plainShown.reset();
  if (!m.presentTarget.Matches(screen.x, screen.y, 0)) m.presentTarget.Create(screen.x, screen.y, 0);
  // Not before a frame that may show sprites: the first ones are one colour,
  // and the sheet's upload would only hold them up.
  if (m.sheet) {
    SpriteAtlas atlas;
    std::string why;
    m.sheet->Take(&atlas, &why);
    m.sheet.reset();
    m.ui->TakeAtlas(std::move(atlas), why);
    m.ui->UploadAtlas();
    m.scene->SetSpriteAtlas(&m.ui->Atlas(), m.ui->AtlasTexture());
  }
  if (scaled && !m.scaledTarget.Matches(view.x, view.y, 0)) m.scaledTarget.Create(view.x, view.y, 0);
  if (samples > 0 && !m.sceneTarget.Matches(view.x, view.y, samples)) {
    if (!m.sceneTarget.Create(view.x, view.y, samples)) {
      Log(LogLevel::Warning, std::to_string(samples) + "x anti-aliasing is not available; drawing without it");
      m.options.msaaSamples = samples = 0;
    }
  }
  const GLuint singleFbo = scaled ? m.scaledTarget.Id() : m.presentTarget.Id();
  const GLuint sceneFbo = samples > 0 ? m.sceneTarget.Id() : singleFbo;
  int drawCalls = 0;

  auto clear = [](const CameraView& cam) {
    if (cam.clearDepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
      return;
    }
    // Stored premultiplied, so a see-through render texture composites cleanly in the UI.
    const Color& c = cam.clearColor;
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };

  auto renderTexture = [&m](const std::string& name) -> GLuint {
    auto it = m.renderTextures.find(name);
    return it == m.renderTextures.end() ? 0 : it->second.ColorTexture().Id();
  };
  // Decided before the scene: a UI laid from its kept picture covers some
  // pixels wholly, and nothing under those need be shaded.
  const UiLayer::Plan uiPlan = m.options.keepStillScene ? m.uiLayer.Next(frame, screen) : UiLayer::Plan::DrawDirect;
  auto maskUnderUi = [&] {
    if (uiPlan != UiLayer::Plan::Reuse || scaled || m.uiOpaque.empty()) return;
    // Depth at the near plane there fails every later depth test, so the
    // rasteriser skips those pixels before shading them.
    glEnable(GL_SCISSOR_TEST);
    glClearDepthf(0.0f);
    for (const glm::ivec4& r : m.uiOpaque) {
      glScissor(r.x, r.y, r.z, r.w);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glClearDepthf(1.0f);
    glDisable(GL_SCISSOR_TEST);
  };
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  bool screenStarted = false, stillAsked = false;
  m.reusedStill = false;
  for (const CameraView& cam : frame.cameras) {
    if (!cam.targetTexture.empty()) {
      const int w = std::clamp(cam.targetWidth, 1, kMaxRenderTextureSide);
      const int h = std::clamp(cam.targetHeight, 1, kMaxRenderTextureSide);
      Framebuffer& target = m.renderTextures[cam.targetTexture];
      if (!target.Matches(w, h, 0) && !target.Create(w, h, 0)) {
        LogOnce(LogLevel::Error, "rt-create:" + cam.targetTexture, "render texture '" + cam.targetTexture + "' cannot be made");
        continue;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, target.Id());
      glViewport(0, 0, w, h);
      clear(cam);
      m.scene->DrawCamera(cam, frame.lighting, {w, h}, &drawCalls);
      m.ui->DrawWorld(cam, {w, h}, renderTexture, &drawCalls);
      continue;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, view.x, view.y);
    if (!screenStarted && cam.clearDepthOnly) {
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // Only the camera that starts the screen can keep its picture: one that
    // draws over another's has nothing of its own to keep.
    StillScene::Plan plan = StillScene::Plan::DrawAll;
#ifdef __EMSCRIPTEN__
    // WebGL 2 copies a multisampled picture only into a single-sampled one, so
    // an anti-aliased scene cannot be laid back from a kept copy there.
    const bool canKeep = samples == 0;
#else
    const bool canKeep = true;
#endif
    const bool starts = !screenStarted && !cam.clearDepthOnly;
    const bool keeps = canKeep && starts && m.options.keepStillScene;
    if (keeps) {
      stillAsked = true;
      plan = m.still.Next(cam, frame.lighting, view, samples);
    }
    screenStarted = true;
    if (plan == StillScene::Plan::Rebuild) {
      if (m.keptTarget.Matches(view.x, view.y, samples) || m.keptTarget.Create(view.x, view.y, samples)) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.keptTarget.Id());
        clear(cam);
        m.scene->DrawCamera(m.still.Kept(), frame.lighting, view, &drawCalls);
      } else {
        m.still.Forget();
        plan = StillScene::Plan::DrawAll;
      }
    }
    if (plan != StillScene::Plan::DrawAll) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, m.keptTarget.Id());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFbo);
      // Depth and stencil together: the whole attachment copies as it is,
      // where depth alone has to be rewritten pixel by pixel.
      glBlitFramebuffer(0, 0, view.x, view.y, 0, 0, view.x, view.y,
                        GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      maskUnderUi();
      m.scene->DrawCamera(m.still.Rest(), frame.lighting, view, &drawCalls);
      m.ui->DrawWorld(m.still.Rest(), view, renderTexture, &drawCalls);
      m.reusedStill = plan == StillScene::Plan::Reuse;
      continue;
    }
    if (keeps) m.keptTarget.Reset();  // nothing kept: its memory goes back while the scene moves
    clear(cam);
    if (starts) maskUnderUi();
    m.scene->DrawCamera(cam, frame.lighting, view, &drawCalls);
    m.ui->DrawWorld(cam, view, renderTexture, &drawCalls);
  }
  if (!stillAsked) {
    m.still.Forget();
    m.keptTarget.Reset();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, view.x, view.y);
  if (!screenStarted) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  auto blit = [](GLuint from, GLuint to, glm::ivec2 a, glm::ivec2 b, GLenum filter) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, a.x, a.y, 0, 0, b.x, b.y, GL_COLOR_BUFFER_BIT, filter);
  };
  // Onto `target`, the view the UI goes over.
  auto drawUi = [&](GLuint target) {
    m.reusedUi = false;
    const UiLayer::Plan plan = uiPlan;
    if (plan == UiLayer::Plan::Redraw) {
      // Colour only: the UI is drawn without depth tests.
      if (m.uiTarget.Matches(screen.x, screen.y, 0) || m.uiTarget.Create(screen.x, screen.y, 0, false)) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.uiTarget.Id());
        glViewport(0, 0, screen.x, screen.y);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m.ui->Draw(frame, screen, renderTexture, &drawCalls);
        // Read back once per change of the UI, never while it holds.
        std::vector<unsigned char> rgba(static_cast<size_t>(screen.x) * static_cast<size_t>(screen.y) * 4);
        glReadPixels(0, 0, screen.x, screen.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<unsigned char> alpha(rgba.size() / 4);
        for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = rgba[4 * i + 3];
        m.uiOpaque = OpaqueRects(alpha.data(), screen.x, screen.y, screen.x, kOpaqueRun, kOpaqueArea);
        m.uiHeld = HeldTiles(alpha.data(), screen.x, screen.y, screen.x, kLayTile);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, screen.x, screen.y);
      } else {
        m.uiLayer.Forget();
        m.ui->Draw(frame, screen, renderTexture, &drawCalls);
        return;
      }
    }
    if (plan == UiLayer::Plan::DrawDirect) {
      m.uiTarget.Reset();  // nothing kept: its memory goes back while the UI changes
      m.ui->Draw(frame, screen, renderTexture, &drawCalls);
      return;
    }
    m.ui->DrawLayer(m.uiTarget.ColorTexture().Id(), screen, m.uiHeld, &drawCalls);
    m.reusedUi = plan == UiLayer::Plan::Reuse;
  };
  if (!scaled) {
    drawUi(sceneFbo);
    if (samples > 0) blit(m.sceneTarget.Id(), m.presentTarget.Id(), screen, screen, GL_NEAREST);
  } else {
    // A multisampled target resolves only at its own size, so resolve first, then stretch.
    if (samples > 0) blit(m.sceneTarget.Id(), m.scaledTarget.Id(), view, view, GL_NEAREST);
    blit(m.scaledTarget.Id(), m.presentTarget.Id(), view, screen, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m.presentTarget.Id());
    glViewport(0, 0, screen.x, screen.y);
    drawUi(m.presentTarget.Id());
  }
  GLuint shown = m.presentTarget.Id();
  if (!viewRect.Covers(window)) {
    m.ComposeBackdrop(viewRect, window, frame.lighting);
    shown = m.windowTarget.Id();
  } else {
    m.windowTarget.Reset();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shown);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, window.x, window.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  TRAWL_GL_CHECK("Window::Render");
  SDL_GL_SwapWindow(m.window);
  m.haveFrame = true;
  m.lastDrawCalls = drawCalls;
  m.lastTriangles = m.scene->TakeTriangles();
  m.renderSize = view;
}

void Window::SetRenderScale(glm::vec2 scale) {
  // The upper limit of 1 means the scene is not drawn larger than the screen; the lower one keeps
  // it at a sixteenth per axis.
  impl_->renderScale = glm::clamp(scale, glm::vec2(1.0f / 16.0f), glm::vec2(1.0f));
}

glm::ivec2 Window::RenderSize() const { return impl_->renderSize; }

Image Window::CaptureLastFrame() {
  Impl& m = *impl_;
  Image image;
  if (!m.haveFrame) return image;
  if (m.plainShown) return PlainShot(m.plainShown->colour, m.plainShown->size);
  SDL_GL_MakeCurrent(m.window, m.gl);
  // The whole window as the player sees it, backdrop included.
  const Framebuffer& shown = m.windowTarget.Id() ? m.windowTarget : m.presentTarget;
  image.width = shown.Width();
  image.height = shown.Height();
  std::vector<uint8_t> raw(static_cast<size_t>(image.width) * image.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, shown.Id());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  TRAWL_GL_CHECK("Window::CaptureLastFrame");
  // GL rows run bottom up; images top down. The window is opaque whatever
  // alpha the blending left behind.
  image.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(&raw[static_cast<size_t>(image.height - 1 - y) * row], row, &image.rgba[static_cast<size_t>(y) * row]);
  }
  for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

bool Window::SaveScreenshot(const std::string& pngPath, std::string* error) {
  Image image = CaptureLastFrame();
  if (image.Empty()) {
    if (error) *error = pngPath + ": no frame has been rendered yet";
    return false;
  }
  return WritePng(pngPath, image, error);
}

int Window::LastDrawCalls() const { return impl_->lastDrawCalls; }
int64_t Window::LastTriangles() const { return impl_->lastTriangles; }
bool Window::LastReusedStillScene() const { return impl_->reusedStill; }
bool Window::LastReusedUi() const { return impl_->reusedUi; }

void Window::SetTargetFrameRate(int fps) { impl_->pacer.SetTargetFrameRate(fps); }

void Window::PaceFrame() {
#ifdef __EMSCRIPTEN__
  return;  // the browser's animation frames pace the game
#endif
  // nanosleep overshoots by tens of microseconds, which the pacer's schedule
  // absorbs; spinning the rest away would cost a core for nothing.
  const double sleep = impl_->pacer.SleepFor(Now());
  if (sleep > 0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

// Seconds on SDL's high-resolution counter, from an arbitrary start, so only differences mean
// anything. The frequency does not change while running and is read once.
double Window::Now() const {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

std::unique_ptr<AudioBackend> Window::OpenAudio(std::string* warning) {
  // A new mixer has not been told to pause. Were the flag still true, SetAudioPaused(true) would
  // look like no change and be skipped.
  impl_->pausedAudio = false;
  return MixerAudio::Open(warning);
}

std::unique_ptr<AudioBackend> Window::OpenAudioInBackground(std::function<void(const std::string&)> onResult) {
  impl_->pausedAudio = false;
#ifdef __EMSCRIPTEN__
  // Opening Web Audio does not block; the page resumes it on the first gesture.
  std::string warning;
  if (std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(&warning)) {
    onResult("");
    return mixer;
  }
  onResult(warning);
  return MakeSilentAudioBackend();
#endif
  return MixerAudio::OpenInBackground(std::move(onResult));
}

void Window::ShowError(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), impl_->window);
}

bool Window::Vibrate(int ms) {
  Impl& m = *impl_;
  if (ms <= 0) return false;
  const Uint32 duration = static_cast<Uint32>(ms);
  if (m.haptic && SDL_HapticRumblePlay(m.haptic, 0.75f, duration) == 0) return true;
  if (m.controller && SDL_GameControllerRumble(m.controller, 0xC000, 0xC000, duration) == 0) return true;
#ifdef __EMSCRIPTEN__
  // A phone's browser buzzes through the vibration API; elsewhere it is missing.
  return EM_ASM_INT({ return typeof navigator != 'undefined' && navigator.vibrate && navigator.vibrate($0) ? 1 : 0; }, ms) != 0;
#else
  return false;
#endif
}

void Window::RequestQuit() { impl_->quit = true; }

void Window::SetFullscreen(bool on) {
  Impl& m = *impl_;
  if (SDL_SetWindowFullscreen(m.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log(LogLevel::Warning, std::string("cannot change the window mode: ") + SDL_GetError());
    return;
  }
  // Changed after SDL has agreed, so a failed switch leaves the remembered mode as it was. While
  // leaving fullscreen the old value also makes PumpEvents ignore sizes that belong to the
  // monitor.
  m.state.fullscreen = on;
}

// The desktop flag consists of several bits and includes the plain fullscreen one, so all of them
// are compared rather than testing for non-zero.
bool Window::Fullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP; }

// Leaves fullscreen first, as a size applies to a normal window. The clamped size is recorded at
// once, without waiting for the size event.
void Window::Resize(int width, int height) {
  Impl& m = *impl_;
  if (Fullscreen()) SetFullscreen(false);
  width = std::clamp(width, kMinWindowSide, kMaxWindowSide);
  height = std::clamp(height, kMinWindowSide, kMaxWindowSide);
  SDL_SetWindowSize(m.window, width, height);
  m.state.width = width;
  m.state.height = height;
}

const std::string& Window::PacingMode() const { return impl_->pacingMode; }

const std::vector<std::string>& Window::Warnings() const { return impl_->warnings; }

}  // namespace trawl::backend
