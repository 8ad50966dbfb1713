/*
 * Turns a dotted path into a value of the running game, or into a place that can be written.
 * SplitPath cuts the text into segments, Walk feeds them one by one to a Walker, and the Walker
 * keeps its place as an object, a node of the field tables or a JSON copy. ResolvePath ends the
 * walk with Finish and SetPath with Settable, and both call these after a walk that succeeded.
 * Failure text made during the walk stays in the Walker until Walk or SetPath copies it out.
 */
#include "app/scene_path.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "app/value_match.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/registry.h"

namespace trawl {
namespace {

// Whatever is not listed belongs to a name, digits, dashes and the bytes of UTF-8 letters
// included. SplitPath ends a name at the first character refused here.
bool NameChar(char c) {
  return c != '.' && c != '[' && c != ']' && c != ' ' && c != '\t' && c != '"' && c != '#' && c != '\0';
}

// The lookup goes by the dynamic type of `c`, not by Component. An unregistered type, or one
// without a table, answers false, and FindMember relies on that.
bool InTable(Component* c, std::string_view name) {
  const ComponentType* t = Registry::Get().Find(typeid(*c));
  return t && t->table && t->table->Find(name);
}

// A member of `o`: what MemberOfObject finds, else a field of a component on
// the same object, so `play.Label.text` reads the label's TextLabel.
Node FindMember(Object* o, std::string_view name) {
  // The object's own members come first, so a field of the same name on a sibling component cannot
  // hide them.
  if (Node n = MemberOfObject(o, name)) return n;
  GameObject* go = dynamic_cast<GameObject*>(o);
  // A component is searched through the game object it sits on. An object that is neither kind
  // leaves `go` null and has no further members.
  if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
  if (!go) return {};
  for (auto& c : go->components()) {
    const Component& each = *c;
    // InTable has just shown that the type is registered and has a table, so both can be
    // dereferenced unchecked. The first component with the name wins.
    if (!each.IsDestroyed() && InTable(c.get(), name))
      return MemberOfTable(*Registry::Get().Find(typeid(each))->table, c.get(), name);
  }
  return {};
}

// The fixed roots, as JSON trees walked by name and index.
bool RootJson(const std::string& name, OrderedJson* out) {
  // Each tree is a snapshot taken at this call. Start asks here before it looks at component
  // types, so these three names win over a component type of the same name. As the walk is then in
  // JSON, Settable refuses the whole tree, `Time.timeScale` too.
  Engine& e = Engine::Get();
  if (name == "Time") {
    *out = OrderedJson{{"timeScale", e.timeScale},
                       {"time", e.time()},
                       {"unscaledTime", e.unscaledTime()},
                       {"deltaTime", e.deltaTime()},
                       {"unscaledDeltaTime", e.unscaledDeltaTime()},
                       {"frameCount", e.frameCount()}};
    return true;
  }
  if (name == "Device") {
    Device& d = e.Service<Device>();
    *out = OrderedJson{{"vibrations", d.vibrations()},
                       {"vibrationEnabled", d.vibrationEnabled},
                       {"targetFrameRate", d.targetFrameRate},
                       {"quitRequested", d.quitRequested()}};
    return true;
  }
  if (name == "Audio") {
    *out = OrderedJson{{"played", FieldTraits<std::vector<PlayedClip>>::Print(e.Service<AudioSystem>().played())}};
    return true;
  }
  return false;
}

std::vector<Component*> ComponentsOfType(const ComponentType& type);

// Walks one path, remembering what it has reached so far.
class Walker {
 public:
  // `path` is kept as a view and read again by Fail, so the text must outlive the walker.
  explicit Walker(std::string_view path) : path_(path) {}

  // The root; returns how many of its indexes it used up (the first one
  // picks among the components of a type root), or -1 on failure.
  int Start(const PathSegment& s) {
    reached_ = s.name;
    if (RootJson(s.name, &json_)) {
      mode_ = Mode::Json;
      // No index is used up: `Time[0]` goes on to Index, which refuses it because the tree is an
      // object, not a list.
      return 0;
    }
    mode_ = Mode::Object;
    if (s.indexes.empty()) {
      Component* c = Engine::Get().scene().FindComponentByTypeName(s.name, true);
      if (!c) {
        Fail("no component of type " + s.name + " in the scene");
        return -1;
      }
      object_ = c;
      return 0;
    }
    const ComponentType* type = Registry::Get().Find(s.name);
    if (!type) {
      Fail("no component of type " + s.name + " in the scene");
      return -1;
    }
    // The list is built afresh on each walk, so an index means a position in the scene as it is
    // now. With two components of the type, [1] is the last that works and [2] fails with "holds
    // 2".
    std::vector<Component*> all = ComponentsOfType(*type);
    const size_t i = s.indexes[0];
    if (i >= all.size()) {
      Fail("index " + std::to_string(i) + " is out of range: the scene holds " + std::to_string(all.size()) + " " +
           s.name + (all.size() == 1 ? "" : " components") + " (inactive ones included)");
      return -1;
    }
    object_ = all[i];
    reached_ += "[" + std::to_string(i) + "]";
    // Any second index is left to Index: `FishMovement[3][1]` fails there, since a component is
    // not a list.
    return 1;
  }

  // A settable place at the end of the walk, for `set`.
  bool Settable(Node* out) {
    // Past a step into JSON there is nothing left but a printed copy, so only a node can lead back
    // to the game.
    if (mode_ != Mode::Node) return Fail(reached_ + (mode_ == Mode::Object ? " is an object" : " is a part of a value") +
                                         "; only fields and properties can be set");
    if (!node_.setter && (node_.holder || throughHolder_ || !node_.ops->load))
      return Fail(reached_ + " is computed and cannot be set");
    // This comes after the setter test, so a reference is refused even when it has a setter.
    if (node_.ops->object) return Fail(reached_ + " is a reference; references cannot be set");
    *out = node_;
    return true;
  }

  // One step by name. On failure reached_ still names the last place that was found, which is what
  // the message needs.
  bool Member(const std::string& name) {
    Node n;
    bool inObject = true;  // members of an object are the real thing, not a copy
    switch (mode_) {
      case Mode::Json: return JsonMember(name);
      case Mode::Object: n = FindMember(object_, name); break;
      case Mode::Node:
        if (node_.ops->object) {
          // A reference is followed to its target, and the search then starts over as for any
          // object.
          Object* o = node_.ops->object(node_.ptr);
          if (!o) return Fail(reached_ + " is null, so it has no member \"" + name + "\"");
          n = FindMember(o, name);
        } else if (node_.ops->member) {
          n = node_.ops->member(node_.ptr, name);
          inObject = false;
        } else {
          // This kind of value has no member lookup, so the walk goes on in its printed form.
          // There is no way back from JSON to a node.
          json_ = node_.ops->print(node_.ptr);
          mode_ = Mode::Json;
          return JsonMember(name);
        }
        break;
    }
    if (!n) return Fail("no member \"" + name + "\" of " + reached_);
    Enter(std::move(n), inObject);
    reached_ += "." + name;
    return true;
  }

  bool Index(size_t i) {
    std::string here = reached_ + "[" + std::to_string(i) + "]";
    if (mode_ == Mode::Object) return Fail(reached_ + " is an object, not a list");
    if (mode_ == Mode::Node) {
      // Elements are entered as parts of the list, not of an object, so an element of a computed
      // list counts as part of a copy too.
      if (node_.ops->element) {
        Node n = node_.ops->element(node_.ptr, i);
        if (!n) return Fail("index " + std::to_string(i) + " is out of range: " + reached_ + " holds " +
                            std::to_string(node_.ops->print(node_.ptr).size()));
        Enter(std::move(n), false);
        reached_ = here;
        return true;
      }
      if (node_.ops->object) return Fail(reached_ + " is a reference, not a list");
      json_ = node_.ops->print(node_.ptr);
      mode_ = Mode::Json;
    }
    if (!json_.is_array()) return Fail(reached_ + " is not a list");
    if (i >= json_.size())
      return Fail("index " + std::to_string(i) + " is out of range: " + reached_ + " holds " +
                  std::to_string(json_.size()));
    // The element is copied out before it replaces the tree that holds it. Its siblings are gone
    // afterwards, so a walk can go deeper but never back.
    OrderedJson next = json_[i];
    json_ = std::move(next);
    reached_ = here;
    return true;
  }

  // Reports success without checking, so call it after a walk that did not fail. `object` is a
  // borrowed pointer, set for an object or a reference and left null for JSON.
  PathValue Finish() {
    PathValue v;
    v.ok = true;
    switch (mode_) {
      case Mode::Object:
        v.value = PrintObjectRef(object_);
        v.object = object_;
        break;
      case Mode::Node:
        v.value = TidyFloats(node_.ops->print(node_.ptr));
        if (node_.ops->object) v.object = node_.ops->object(node_.ptr);
        break;
      case Mode::Json: v.value = TidyFloats(json_); break;
    }
    return v;
  }

  const std::string& error() const { return error_; }

 private:
  // Says which of object_, node_ and json_ holds the current place; the other two may be left over
  // from earlier steps.
  enum class Mode { Object, Node, Json };

  // Returns false so that a step can fail in one statement.
  bool Fail(const std::string& what) {
    error_ = "path " + std::string(path_) + ": " + what;
    return false;
  }
  // The holder test must run before node_ is replaced, because it asks about the node being left.
  // Once set, throughHolder_ stays set through deeper parts of the value, until a reference leads
  // into a real object again.
  void Enter(Node n, bool inObject) {
    // A computed value lives in its holder; members reached through it point
    // inside, into a copy that setting would not reach.
    if (inObject) throughHolder_ = false;
    else if (mode_ == Mode::Node && node_.holder) throughHolder_ = true;
    // Nodes further down may point into this holder, so it has to live as long as the walker, not
    // just until the next step.
    if (n.holder) keep_.push_back(n.holder);
    node_ = std::move(n);
    mode_ = Mode::Node;
  }
  bool JsonMember(const std::string& name) {
    static const char* kAxes[] = {"x", "y", "z", "w"};
    if (json_.is_object() && json_.contains(name)) {
      OrderedJson next = json_[name];
      json_ = std::move(next);
    } else if (json_.is_array() && json_.size() >= 2 && json_.size() <= 4) {
      // Vectors print as arrays; let paths say `.position.y` too.
      size_t axis = 4;
      for (size_t a = 0; a < 4; ++a)
        if (name == kAxes[a]) axis = a;
      // One test covers both misses. An unknown name leaves axis at 4, which no size from 2 to 4
      // exceeds; `z` on a pair gives 2, and 2 >= 2 fails as well.
      if (axis >= json_.size()) return Fail("no member \"" + name + "\" of " + reached_);
      OrderedJson next = json_[axis];
      json_ = std::move(next);
    } else {
      return Fail("no member \"" + name + "\" of " + reached_);
    }
    reached_ += "." + name;
    return true;
  }

  std::string_view path_;
  // The part of the path walked so far, as messages quote it.
  std::string reached_;
  std::string error_;
  Mode mode_ = Mode::Object;
  Object* object_ = nullptr;
  Node node_;
  OrderedJson json_;
  std::vector<std::shared_ptr<void>> keep_;
  bool throughHolder_ = false;
};

// Every live component that is a `type`, in scene order, inactive objects included.
std::vector<Component*> ComponentsOfType(const ComponentType& type) {
  std::vector<Component*> out;
  // Two components of the type on one object take neighbouring indexes, in the object's own
  // component order.
  for (auto& o : Engine::Get().scene().objects()) {
    if (o->IsDestroyed()) continue;
    for (auto& c : o->components())
      if (!c->IsDestroyed() && type.isInstance(c.get())) out.push_back(c.get());
  }
  return out;
}

}  // namespace

// `Fish[3].pos` gives {Fish, [3]} and {pos, []}. After a failure `out` may hold the segments
// before the bad one.
bool SplitPath(std::string_view path, std::vector<PathSegment>* out, std::string* error) {
  out->clear();
  size_t i = 0, n = path.size();
  auto bad = [&](const std::string& what) {
    *error = "bad path \"" + std::string(path) + "\": " + what;
    return false;
  };
  if (n == 0) return bad("it is empty");
  while (true) {
    PathSegment seg;
    size_t start = i;
    while (i < n && NameChar(path[i])) ++i;
    // Characters count from 1 in messages: in `a..b` the second name is missing at character 3.
    if (i == start) return bad(i == 0 ? "it must start with a name" : "a name is missing at character " +
                                                                          std::to_string(i + 1));
    seg.name = std::string(path.substr(start, i - start));
    while (i < n && path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string_view::npos) return bad("'[' without ']'");
      std::string_view digits = path.substr(i + 1, close - i - 1);
      // Nine digits reach 999999999 at most, which fits an unsigned long of 32 bits, so std::stoul
      // below cannot throw.
      if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return bad("an index must be a whole number 0 or more, found [" + std::string(digits) + "]");
      seg.indexes.push_back(std::stoul(std::string(digits)));
      i = close + 1;
    }
    out->push_back(std::move(seg));
    if (i == n) return true;
    if (path[i] != '.')
      return bad("unexpected '" + std::string(1, path[i]) + "' at character " + std::to_string(i + 1));
    ++i;
    if (i == n) return bad("it ends with '.'");
  }
}

namespace {

// Walks the whole path; false with the walker's error.
bool Walk(Walker& w, std::string_view path, std::string* error) {
  std::vector<PathSegment> segs;
  if (!SplitPath(path, &segs, error)) return false;
  // A successful split yields at least one segment, so segs[0] exists.
  int used = w.Start(segs[0]);
  bool ok = used >= 0;
  for (size_t s = 0; ok && s < segs.size(); ++s) {
    if (s > 0) ok = w.Member(segs[s].name);
    // For `Fish[3].list[1]` Start has used up the 3 and returns 1, so this loop does nothing for
    // the root; it then runs Index(1) after Member("list").
    for (size_t k = s == 0 ? static_cast<size_t>(used) : 0; ok && k < segs[s].indexes.size(); ++k)
      ok = w.Index(segs[s].indexes[k]);
  }
  // A syntax error was already written by SplitPath; from here on the text is the walker's.
  if (!ok) *error = w.error();
  return ok;
}

}  // namespace

PathValue ResolvePath(std::string_view path) {
  PathValue fail;
  Walker w(path);
  if (!Walk(w, path, &fail.error)) return fail;
  return w.Finish();
}

bool SetPath(std::string_view path, const nlohmann::ordered_json& value, std::string* error) {
  // The walker must live to the end of the function: it owns the holders that n.ptr may point
  // into.
  Walker w(path);
  Node n;
  if (!Walk(w, path, error)) return false;
  if (!w.Settable(&n)) {
    *error = w.error();
    return false;
  }
  // Loading into the node checks the value; for a property that is a copy,
  // and the setter then hands it over.
  const Json j = Json::parse(value.dump());
  std::vector<std::string> problems;
  LoadContext ctx("<set>", &problems);
  n.ops->load(n.ptr, j, ctx, "");
  if (ctx.failed()) {
    std::string what = problems.empty() ? "unusable" : problems.front();
    // The loader's "<set>: /" prefix names no file here.
    for (const char* prefix : {"<set>: /: ", "<set>: "})
      if (what.rfind(prefix, 0) == 0) {
        // The longer prefix is tried first; the shorter one also matches such a message and would
        // leave "/: " at its start.
        what = what.substr(std::string_view(prefix).size());
        break;
      }
    *error = "path " + std::string(path) + ": cannot set it to " + value.dump() + ": " + what;
    return false;
  }
  // The loader clamps a saved value into the game's range and says so; a
  // script asking for a value outside it is refused, naming the range.
  if (j.is_number() && !(j.get<double>() >= n.lo && j.get<double>() <= n.hi)) {
    auto bound = [](double v) { return OrderedJson(static_cast<int64_t>(v)).dump(); };
    // An upper bound at or above the largest int counts as none, so the message reads "outside 0
    // and up" instead of quoting a huge number.
    const bool open = n.hi >= static_cast<double>(std::numeric_limits<int>::max());
    *error = "path " + std::string(path) + ": cannot set it to " + value.dump() + ": outside " + bound(n.lo) +
             (open ? " and up" : " to " + bound(n.hi));
    return false;
  }
  if (n.setter) n.setter(j);
  return true;
}

}  // namespace trawl
