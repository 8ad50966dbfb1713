/*
 * Splits marked-up label text into runs, each with one colour or one sprite. ParseRichText scans
 * left to right for tags and feeds a Builder, whose colour stack decides how the next piece of
 * text is coloured. The small parsers return nullopt on bad input, which sends the whole tag back
 * into the text, so bad markup never stops the parse.
 */
#include "platform/ui/rich_text.h"

#include <optional>

namespace trawl {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHexColor(std::string_view s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  // Alpha starts at 255, so the six-digit form is opaque. i steps through 1, 3, 5 and 7, and i / 2
  // picks component 0 to 3: "#FF8000" gives 255, 128, 0, 255.
  int comps[4] = {0, 0, 0, 255};
  for (size_t i = 1; i + 1 < s.size(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    comps[i / 2] = hi * 16 + lo;
  }
  return Color{comps[0] / 255.0f, comps[1] / 255.0f, comps[2] / 255.0f, comps[3] / 255.0f};
}

std::optional<int> ParseSpriteIndex(std::string_view s) {
  // Nine digits at most: keeps the value in an int without overflow checks.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only s is folded to lower case, so callers must pass a lower-case prefix.
    char a = s[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

class Builder {
 public:
  explicit Builder(Color base) : base_(base) { stack_.push_back(base); }

  void Text(std::string_view s) {
    if (s.empty()) return;
    const Color& c = stack_.back();
    // Extends the last run if it is text of the same colour; a sprite run (index 0 or more) always
    // ends a merge.
    if (!runs_.empty() && runs_.back().sprite < 0 && runs_.back().color == c) runs_.back().text.append(s);
    else runs_.push_back(TextRun{std::string(s), c, -1});
  }
  void Sprite(int n) { runs_.push_back(TextRun{"", Color{1, 1, 1, base_.a}, n}); }
  void Push(Color c) { stack_.push_back(c); }
  bool Pop() {
    // The base colour must stay at the bottom, because Text reads the top of the stack. The false
    // result makes the caller keep the tag as text.
    if (stack_.size() <= 1) return false;
    stack_.pop_back();
    return true;
  }
  std::vector<TextRun> Take() { return std::move(runs_); }

 private:
  Color base_;
  std::vector<Color> stack_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color base) {
  Builder out(base);
  size_t i = 0;
  while (i < text.size()) {
    size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) {
      out.Text(text.substr(i));
      break;
    }
    out.Text(text.substr(i, lt - i));
    // The tag ends at the first '>', unless another '<' comes first: then this
    // '<' is just a character and the next one may start a real tag.
    size_t gt = text.find_first_of("<>", lt + 1);
    if (gt == std::string_view::npos || text[gt] == '<') {
      // Emits just the '<' and resumes after it. "a<b<sprite=2>" becomes the run "a<b", merged
      // from three pieces, and then sprite 2.
      out.Text(text.substr(lt, 1));
      i = lt + 1;
      continue;
    }
    std::string_view body = text.substr(lt + 1, gt - lt - 1);
    bool handled = false;
    if (StartsWithNoCase(body, "color=")) {
      if (auto c = ParseHexColor(body.substr(6))) {
        out.Push(*c);
        handled = true;
      }
    } else if (StartsWithNoCase(body, "sprite=")) {
      if (auto n = ParseSpriteIndex(body.substr(7))) {
        out.Sprite(*n);
        handled = true;
      }
    } else if (body.size() == 6 && StartsWithNoCase(body, "/color")) {
      handled = out.Pop();
    }
    if (!handled) out.Text(text.substr(lt, gt - lt + 1));
    i = gt + 1;
  }
  return out.Take();
}

}  // namespace trawl
