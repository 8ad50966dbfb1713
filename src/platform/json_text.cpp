#include "platform/json_text.h"

#include <set>
#include <string>
#include <vector>

namespace trawl {
namespace {

using Json = nlohmann::json;

// Follows a parse without building anything, to say where it stopped: at a
// syntax error, past the nesting limit, or at a key an object holds twice
// (which the real parse takes silently, the last one winning).
class PointerTracker {
 public:
  explicit PointerTracker(int maxDepth) : maxDepth_(maxDepth) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool string(Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool key(Json::string_t& k) {
    Frame& f = frames_.back();
    f.key = k;
    f.hasKey = true;
    if (!f.keys.insert(k).second) {
      Stop("the key " + Json(k).dump() + " is given twice in this object");
      error_.keyTwice = true;
      return false;
    }
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    Stop(e.what());
    return false;
  }

  bool stopped() const { return stopped_; }
  const JsonTextError& error() const { return error_; }

 private:
  struct Frame {
    bool array = false;
    size_t count = 0;  // values started in an array
    std::string key;   // the member being read in an object
    bool hasKey = false;
    std::set<std::string> keys;  // the members read so far
  };
  // A scalar is read whole before its callback: in an object, its member is done.
  bool Value() {
    if (frames_.empty()) return true;
    if (frames_.back().array) ++frames_.back().count;
    else frames_.back().hasKey = false;
    return true;
  }
  bool Open(bool array) {
    if (static_cast<int>(frames_.size()) >= maxDepth_) {
      Stop("objects and arrays nest deeper than " + std::to_string(maxDepth_) + " levels");
      return false;
    }
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    frames_.push_back({array, 0, {}, false, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    if (!frames_.empty() && !frames_.back().array) frames_.back().hasKey = false;
    return true;
  }
  void Stop(std::string what) {
    if (stopped_) return;
    stopped_ = true;
    // "[json.exception.parse_error.101] parse error at ..." -> "parse error at ..."
    if (what.rfind("[json.exception.", 0) == 0)
      if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    error_.what = std::move(what);
    error_.pointer.clear();
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      // The innermost array is reading its next element; outer ones hold an open one.
      if (f.array) error_.pointer += "/" + std::to_string(i + 1 == frames_.size() ? f.count : f.count - 1);
      else if (f.hasKey) error_.pointer += "/" + JsonPointerStep(f.key);
      else break;  // before the first member: the object itself
    }
  }

  int maxDepth_;
  std::vector<Frame> frames_;
  bool stopped_ = false;
  JsonTextError error_;
};

}  // namespace

std::string JsonTextError::Message() const {
  return (pointer.empty() ? "/" : pointer) + ": " + (keyTwice ? "" : "not valid JSON: ") + what;
}

std::string JsonPointerStep(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

bool ParseJsonText(std::string_view text, Json* out, JsonTextError* error, int maxDepth) {
  if (!JsonNestingTooDeep(text, maxDepth)) {
    try {
      Json j = Json::parse(text, nullptr, false);
      if (!j.is_discarded()) {
        PointerTracker twice(maxDepth);
        Json::sax_parse(text, &twice);
        if (twice.stopped()) {
          *error = twice.error();
          return false;
        }
        *out = std::move(j);
        return true;
      }
    } catch (const Json::exception&) {
      // Said again, with its place, by the tracker below.
    }
  }
  PointerTracker tracker(maxDepth);
  try {
    Json::sax_parse(text, &tracker);
  } catch (const Json::exception& e) {
    if (!tracker.stopped()) {
      error->pointer.clear();
      error->what = e.what();
      return false;
    }
  }
  if (tracker.stopped()) *error = tracker.error();
  else *error = {"", "not valid JSON"};
  return false;
}

}  // namespace trawl
