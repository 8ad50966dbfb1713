/*
 * Runs a parsed script against the one live engine, command by command, until one returns a code
 * other than kExitOk. Commands that name something in the game go through ResolvePath, while input
 * commands queue an event and then run a frame so the game sees it. Answers are written to out_,
 * failures and notes to err_. The pointer position is kept between commands, because a release
 * carries no point of its own.
 */
#include "app/driver.h"

#include <ostream>
#include <sstream>

#include "app/autoplay.h"
#include "app/scene_path.h"
#include "app/value_match.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "platform/ui/canvas.h"
#include "platform/space.h"
#include "platform/ui/rect_transform.h"

namespace trawl {
namespace {

using OrderedJson = nlohmann::ordered_json;

// An indent of -1 keeps the JSON on one line, so each answer is one line of output. The replace
// handler turns invalid UTF-8 into U+FFFD, where the default handler would throw.
std::string Print(const OrderedJson& j) { return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); }

// The value `type.field` prints as, when the scene has one.
bool FieldValue(const std::string& type, const char* field, OrderedJson* out) {
  PathValue v = ResolvePath(type + "." + field);
  if (!v.ok) return false;
  *out = std::move(v.value);
  return true;
}

// Stream formatting drops trailing zeros: 2.5 prints as "2.5", where std::to_string would give
// "2.500000".
std::string Seconds(double s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

}  // namespace

// Hands `code` back unchanged, so a command can report and end the run in one return statement.
int Driver::Fail(const Script& script, const ScriptCommand& c, const std::string& what, int code) {
  err_ << script.name << ":" << c.line << ": " << what << "\n";
  err_.flush();
  return code;
}

// Writes `*screen` only on success and `*error` only on failure.
bool WidgetScreenPoint(GameObject* go, glm::vec2* screen, std::string* error) {
  auto* rect = dynamic_cast<RectTransform*>(go->transform());
  if (!rect) {
    *error = go->transform()->Path() + " is not a UI widget (it has no RectTransform)";
    return false;
  }
  Canvas* canvas = Canvas::Of(rect);
  if (!canvas) {
    *error = go->transform()->Path() + " is not on an enabled Canvas";
    return false;
  }
  if (canvas->worldSpace()) {
    *error = go->transform()->Path() + " is on a world-space canvas, which takes no taps";
    return false;
  }
  canvas->UpdateLayout();  // a canvas made this frame has not been laid out yet
  glm::vec2 corners[4];
  // Corners 0 and 2 are used as a diagonal, so their midpoint is the centre even when the rect is
  // rotated: (10, 20) and (50, 40) give (30, 30). The midpoint is in canvas units until
  // CanvasToScreen converts it.
  canvas->GetCanvasCorners(rect, corners);
  *screen = canvas->CanvasToScreen((corners[0] + corners[2]) * 0.5f);
  return true;
}

bool Driver::TapPoint(const std::string& path, glm::vec2* screen, std::string* error, GameObject** widget) const {
  PathValue v = ResolvePath(path);
  if (!v.ok) {
    *error = v.error;
    return false;
  }
  GameObject* go = dynamic_cast<GameObject*>(v.object);
  // A path may end at a component as well as at an object; the component stands for the object it
  // sits on.
  if (auto* c = dynamic_cast<Component*>(v.object)) go = c->gameObject();
  if (!go) {
    *error = "path " + path + ": " + (v.value.is_null() ? "is null" : "is not an object or component");
    return false;
  }
  std::string why;
  if (!WidgetScreenPoint(go, screen, &why)) {
    *error = "path " + path + ": " + why;
    return false;
  }
  if (widget) *widget = go;
  return true;
}

// Takes effect at once, without running a frame. The path is resolved on every call, so a player
// object replaced since the last teleport is picked up.
bool Driver::Teleport(glm::vec2 xz, std::string* error) const {
  PathValue v = ResolvePath(playerPath);
  if (!v.ok) {
    *error = v.error;
    return false;
  }
  Transform* t = dynamic_cast<Transform*>(v.object);
  if (auto* go = dynamic_cast<GameObject*>(v.object)) t = go->transform();
  if (!t) {
    *error = playerPath + " is " + (v.value.is_null() ? "null" : "not an object or transform") + "; nothing to move";
    return false;
  }
  Vec3 p = t->position();
  p.x = xz.x;
  // The second component of `xz` is world z; p.y keeps the height the transform already had.
  p.z = xz.y;
  t->SetPosition(p);
  // A body the physics moves (the Rigidbody) would carry the boat back on its
  // next step: whatever on the object has a settable position moves too.
  for (auto& c : t->gameObject()->components()) {
    // The transform was moved above, and a destroyed component can still be in the list.
    if (c.get() == t || c->IsDestroyed()) continue;
    const Component& each = *c;
    // typeid on a reference yields the component's dynamic type, which is what the lookup needs;
    // the static type here is just Component.
    const ComponentType* type = Registry::Get().Find(typeid(each));
    if (!type || !type->table) continue;
    const FieldInfo* f = type->table->Find("position");
    // A plain stored field that happens to be called `position` is left alone; only a property
    // with a setter is written.
    if (!f || !f->isProperty) continue;
    if (Node n = f->get(c.get()); n.setter) n.setter(Json::array({p.x, p.y, p.z}));
  }
  return true;
}

// Keys print in the order they are added. `state` and `screens` depend on a UIManager being found
// and the money and level keys on a GameManager; the time and frame keys are there regardless.
std::string Driver::DumpLine() {
  Engine& e = Engine::Get();
  OrderedJson d = OrderedJson::object();
  if (Component* ui = e.scene().FindComponentByTypeName("UIManager", true)) {
    OrderedJson state;
    if (FieldValue("UIManager", "currState", &state)) d["state"] = state;
    // The screen manager's object references are its screens: report whether
    // each is showing (null while a screen is not loaded yet).
    OrderedJson screens = OrderedJson::object();
    if (const ComponentType* t = Registry::Get().Find(typeid(*ui)); t && t->table) {
      for (const FieldInfo& f : t->table->fields()) {
        // Comparing the ops pointer picks out fields of exactly type Ref<GameObject>, which makes
        // the cast on the next line valid. Properties are passed over before their address is
        // asked for.
        if (f.isProperty || f.ops != OpsOf<Ref<GameObject>>()) continue;
        GameObject* go = static_cast<Ref<GameObject>*>(f.address(ui))->get();
        screens[f.name] = go ? OrderedJson(go->activeInHierarchy()) : OrderedJson(nullptr);
      }
    }
    d["screens"] = std::move(screens);
  }
  if (e.scene().FindComponentByTypeName("GameManager", true)) {
    static const std::pair<const char*, const char*> kKeys[] = {
        {"money", "Money"}, {"level", "Level"}, {"tempMoney", "TempMoney"}, {"isGameplay", "IsGameplay"}};
    for (auto [key, field] : kKeys) {
      OrderedJson v;
      // A field that does not resolve leaves its key out instead of printing null.
      if (FieldValue("GameManager", field, &v)) d[key] = std::move(v);
    }
  }
  d["timeScale"] = TidyFloats(e.timeScale);
  d["time"] = TidyFloats(static_cast<float>(e.time()));
  d["unscaledTime"] = TidyFloats(static_cast<float>(e.unscaledTime()));
  d["frame"] = e.frameCount();
  return Print(d);
}

int Driver::Step(const Script& script, const ScriptCommand& c) {
  Engine& e = Engine::Get();
  auto frame = [&] { e.Frame(Engine::kHeadlessStep); };
  switch (c.kind) {
    case CommandKind::Wait:
      e.RunFor(c.seconds);
      return kExitOk;
    case CommandKind::Frames:
      for (int64_t i = 0; i < c.count; ++i) frame();
      return kExitOk;
    case CommandKind::Until: {
      const double start = e.unscaledTime();
      PathValue v;
      while (true) {
        v = ResolvePath(c.path);
        if (v.ok && ValuesMatch(v.value, c.value)) return kExitOk;
        // Unscaled time keeps the limit running while the game is paused by its time scale. The
        // 1e-9 absorbs rounding in summed 1/60 s steps: a 1 s limit reached as 0.9999999999 ends
        // there instead of running one more frame. The value is tested before the clock, so a
        // match on the last frame still counts, and a limit of 0 tests exactly once.
        if (e.unscaledTime() - start >= c.seconds - 1e-9) break;
        frame();
      }
      // A path that does not resolve yet (a screen still loading) is waited on
      // like a value that does not match yet.
      std::string last = v.ok ? "the value is still " + Print(v.value) : "the path never resolved (" + v.error + ")";
      if (explain)
        if (std::string why = explain(); !why.empty()) last += "; the game reports: " + why;
      return Fail(script, c,
                  "until " + c.path + " " + Print(c.value) + ": timed out after " + Seconds(c.seconds) + " s; " + last,
                  kExitTimeout);
    }
    case CommandKind::Tap: {
      glm::vec2 p;
      std::string error;
      GameObject* go = nullptr;
      if (!TapPoint(c.path, &p, &error, &go)) return Fail(script, c, "tap: " + error, kExitFailed);
      // A hidden widget still has a point, so this is a note and not a failure.
      if (!go->activeInHierarchy())
        err_ << script.name << ":" << c.line << ": note: tap " << c.path
             << ": the widget is not showing; the tap lands on whatever is there\n";
      pointer_ = p;
      Input::QueuePointer({PointerEvent::Type::Press, p});
      // Press and release get a frame each, so the game sees the pointer down before it goes up.
      // Both use the point found before the press, even if the widget moves in between.
      frame();
      Input::QueuePointer({PointerEvent::Type::Release, p});
      frame();
      return kExitOk;
    }
    case CommandKind::Press:
    case CommandKind::Move:
      pointer_ = c.point;
      Input::QueuePointer(
          {c.kind == CommandKind::Press ? PointerEvent::Type::Press : PointerEvent::Type::Move, c.point});
      frame();
      return kExitOk;
    case CommandKind::Release:
      // Releases where the last tap, press or move left the pointer, or at (0, 0) if there was
      // none.
      Input::QueuePointer({PointerEvent::Type::Release, pointer_});
      frame();
      return kExitOk;
    case CommandKind::Key:
      Input::QueueKey(c.key);
      frame();
      return kExitOk;
    case CommandKind::Hold:
      Input::QueueKeyDown(c.key);
      e.RunFor(c.seconds);
      Input::QueueKeyUp(c.key);
      frame();  // the release, seen before the next command
      return kExitOk;
    // Runs no frame, so a `get` straight after reads the state before the game has reacted to the
    // new value.
    case CommandKind::Set: {
      std::string error;
      if (!SetPath(c.path, c.value, &error)) return Fail(script, c, "set: " + error, kExitFailed);
      return kExitOk;
    }
    case CommandKind::Teleport: {
      std::string error;
      if (!Teleport(c.point, &error)) return Fail(script, c, "teleport: " + error, kExitFailed);
      return kExitOk;
    }
    case CommandKind::Get: {
      PathValue v = ResolvePath(c.path);
      if (!v.ok) return Fail(script, c, "get: " + v.error, kExitFailed);
      // Two pairs with string keys make a JSON object, printed as {"path":...,"value":...} in that
      // order.
      OrderedJson line{{"path", c.path}, {"value", v.value}};
      out_ << Print(line) << "\n";
      out_.flush();
      return kExitOk;
    }
    case CommandKind::Expect: {
      PathValue v = ResolvePath(c.path);
      if (!v.ok) return Fail(script, c, "expect: " + v.error, kExitFailed);
      if (!ValuesMatch(v.value, c.value))
        return Fail(script, c, "expect " + c.path + ": got " + Print(v.value) + ", wanted " + Print(c.value),
                    kExitFailed);
      return kExitOk;
    }
    case CommandKind::Autoplay:
      if (!autoplay) return Fail(script, c, "autoplay: this run has no bot", kExitFailed);
      // The value must be a JSON boolean; get<bool> throws on any other type.
      autoplay->SetEnabled(c.value.get<bool>());
      return kExitOk;
    case CommandKind::Dump:
      out_ << DumpLine() << "\n";
      out_.flush();
      return kExitOk;
    case CommandKind::Screenshot: {
      if (!screenshot) {
        err_ << script.name << ":" << c.line << ": note: screenshot " << c.file
             << " skipped: no renderer in a headless run\n";
        return kExitOk;
      }
      std::string error;
      if (!screenshot(c.file, &error)) return Fail(script, c, "screenshot " + c.file + ": " + error, kExitFailed);
      return kExitOk;
    }
  }
  return kExitOk;
}

// An empty script succeeds. An exception thrown inside a frame, such as QuitSignalled, passes
// straight through to the caller, which still has its recording to finish.
int Driver::Run(const Script& script) {
  for (const ScriptCommand& c : script.commands)
    if (int code = Step(script, c); code != kExitOk) return code;
  return kExitOk;
}

}  // namespace trawl
