/*
 * Turns OBJ text into a triangle list in two passes over the same content. The strict pass walks
 * the text line by line, counts the vertices, texture coordinates and normals seen so far, and
 * stops at the first statement it does not accept. What it keeps is rewritten into a second
 * string, and only that string reaches tinyobjloader, so the geometry code can index the reader's
 * arrays without range checks of its own. The caller's mesh is emptied first and filled only once
 * everything has succeeded.
 */
#include "backend/obj_loader.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace trawl::backend {

namespace {

// tinyobjloader stores a face's corner count in a byte.
constexpr size_t kMaxCorners = 255;

// The words are views into the caller's text, not copies, so they are valid only while that text
// is.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of a line leave start equal to i; without this test they would add an
    // empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseFloat(std::string_view s, float* out) {
  // from_chars for float rejects a leading '+', which some writers emit.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // The whole word must be consumed, so '1.5x' fails, and isfinite refuses 'inf' and 'nan', which
  // from_chars accepts.
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(*out);
}

bool ParseInt(std::string_view s, long* out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// A 1-based (or negative, from the end) OBJ index that names one of `count`.
bool IndexExists(long index, size_t count) {
  // With a count of 8 this accepts 1 to 8 and -8 to -1; 0 names nothing in OBJ and is refused.
  return (index > 0 && static_cast<size_t>(index) <= count) || (index < 0 && static_cast<size_t>(-index) <= count);
}

// tinyobjloader reads leniently: an unknown statement is skipped, a bad number
// reads as 0, an index past the end is only a warning naming the last line.
// Our models are written by our tools, so anything off is a fault worth
// stopping at; this pass finds the first one with its line, and hands the
// reader the statements it checked, comments and grouping stripped.
class Checker {
 public:
  explicit Checker(const std::string& sourceName) : sourceName_(sourceName) {}

  bool Run(std::string_view text, std::string* checked, std::string* error) {
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(pos, end - pos);
      pos = end + 1;
      // Counted before the statement is checked, since both error messages and firstVertexLine_
      // read it.
      ++lineNumber_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
      std::vector<std::string_view> w = SplitWords(line);
      if (!w.empty()) {
        std::string what;
        bool keep = false;
        if (!Statement(w, &what, &keep)) return Fail(what, error);
        if (keep) {
          // Words are rejoined with single spaces, so tabs and repeated blanks never reach the
          // reader.
          for (size_t i = 0; i < w.size(); ++i) {
            if (i) checked->push_back(' ');
            checked->append(w[i]);
          }
          checked->push_back('\n');
        }
      }
      if (end == text.size()) break;
    }
    if (faceCount_ == 0) {
      lineNumber_ = std::max(lineNumber_, 1);
      return Fail("no faces", error);
    }
    return true;
  }

  bool Fail(const std::string& what, std::string* error) const {
    if (error) *error = sourceName_ + ":" + std::to_string(lineNumber_) + ": " + what;
    return false;
  }
  int LineNumber() const { return lineNumber_; }

 private:
  bool Statement(const std::vector<std::string_view>& w, std::string* what, bool* keep) {
    const std::string_view kw = w[0];
    *keep = true;
    if (kw == "v") {
      // The sizes include the keyword: 4 words is x y z, 7 adds r g b. A fourth coordinate (5
      // words) is refused.
      if (w.size() != 4 && w.size() != 7) return Bad("a vertex needs 3 coordinates, optionally followed by r g b", what);
      float f = 0;
      for (int i = 1; i < 4; ++i) {
        if (!ParseFloat(w[i], &f)) return Bad("bad number '" + std::string(w[i]) + "'", what);
      }
      for (size_t i = 4; i < w.size(); ++i) {
        if (!ParseFloat(w[i], &f)) return Bad("bad colour '" + std::string(w[i]) + "'", what);
        if (f < 0.0f || f > 1.0f) return Bad("colour '" + std::string(w[i]) + "' is outside 0..1", what);
      }
      // The reader colours a mesh only when every vertex has a colour: one
      // without among coloured ones would turn the whole model white.
      const bool coloured = w.size() == 7;
      if (positionCount_ > 0 && coloured != firstColoured_)
        return Bad(std::string("vertex ") + std::to_string(positionCount_ + 1) + (coloured ? " has" : " has no") +
                       " colour, but vertex 1 (line " + std::to_string(firstVertexLine_) + ")" +
                       (coloured ? " has none" : " has one") + ": give every vertex r g b, or none",
                   what);
      if (positionCount_ == 0) {
        firstColoured_ = coloured;
        firstVertexLine_ = lineNumber_;
      }
      ++positionCount_;
    } else if (kw == "vn" || kw == "vt") {
      // A normal takes exactly 3 values, a texture coordinate 2 or 3. They are counted so that
      // face corners can be checked against them, but their values never reach the mesh.
      size_t need = kw == "vn" ? 3 : 2;
      if (w.size() < need + 1 || w.size() > 4) return Bad(std::string(kw) + " has the wrong number of values", what);
      for (size_t i = 1; i < w.size(); ++i) {
        float f = 0;
        if (!ParseFloat(w[i], &f)) return Bad("bad number '" + std::string(w[i]) + "'", what);
      }
      (kw == "vn" ? normalCount_ : texCoordCount_)++;
    } else if (kw == "f") {
      if (w.size() < 4) return Bad("a face needs at least 3 corners", what);
      // A count of 256 would wrap to 0 in the reader's byte.
      if (w.size() - 1 > kMaxCorners) return Bad("a face has at most " + std::to_string(kMaxCorners) + " corners", what);
      for (size_t i = 1; i < w.size(); ++i) {
        // Corners are checked against the counts at this point in the text, so a face may only
        // name vertices defined above it, and a negative index counts back from here.
        if (!Corner(w[i], what)) return false;
      }
      ++faceCount_;
    } else if (kw == "o" || kw == "g" || kw == "s" || kw == "mtllib" || kw == "usemtl") {
      // Grouping and material names carry nothing we draw.
      *keep = false;
    } else {
      return Bad("unknown statement '" + std::string(kw) + "'", what);
    }
    return true;
  }

  bool Corner(std::string_view c, std::string* what) const {
    std::string_view parts[3];
    int partCount = 0;
    size_t start = 0;
    // Splits at the slashes: '7' gives one part, '7/2' two, and '7//3' three with the middle one
    // empty. A slash after the third part is an error.
    while (partCount < 3) {
      size_t slash = c.find('/', start);
      parts[partCount++] = c.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (slash == std::string_view::npos) break;
      start = slash + 1;
      if (partCount == 3) return Bad("bad face corner '" + std::string(c) + "'", what);
    }
    long vi = 0;
    if (!ParseInt(parts[0], &vi)) return Bad("bad face corner '" + std::string(c) + "'", what);
    if (!IndexExists(vi, positionCount_)) {
      return Bad("vertex index " + std::to_string(vi) + " does not exist (" + std::to_string(positionCount_) +
                     " vertices so far)",
                 what);
    }
    long index = 0;
    // An empty middle part is allowed because 'i//n' has no texture coordinate; the normal below
    // has no such exception, so '7//' is refused.
    if (partCount >= 2 && !parts[1].empty() && (!ParseInt(parts[1], &index) || !IndexExists(index, texCoordCount_))) {
      return Bad("texture coordinate index in '" + std::string(c) + "' does not exist", what);
    }
    if (partCount == 3 && (!ParseInt(parts[2], &index) || !IndexExists(index, normalCount_))) {
      return Bad("normal index in '" + std::string(c) + "' does not exist", what);
    }
    return true;
  }

  // Returns false so that a check can set the message and leave in one statement.
  static bool Bad(std::string message, std::string* what) {
    *what = std::move(message);
    return false;
  }

  // A reference, so the name passed in must outlive the checker.
  const std::string& sourceName_;
  int lineNumber_ = 0;
  size_t positionCount_ = 0, normalCount_ = 0, texCoordCount_ = 0, faceCount_ = 0;
  // This and firstVertexLine_ mean something only once positionCount_ is above 0.
  bool firstColoured_ = false;
  int firstVertexLine_ = 0;
};

}  // namespace

bool ParseObj(std::string_view text, const std::string& sourceName, MeshData* out, std::string* error) {
  *out = MeshData{};
  std::string checked;
  Checker checker(sourceName);
  if (!checker.Run(text, &checked, error)) return false;

  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::string warn, err;
  std::istringstream in(checked);
  // No triangulation by the reader: we fan each face from its first corner,
  // which keeps the colour blend across quads the way our models were drawn.
  if (!tinyobj::LoadObj(&attrib, &shapes, nullptr, &warn, &err, &in, nullptr, /*triangulate=*/false,
                        /*default_vcols_fallback=*/true)) {
    // No line number here: the reader saw the stripped text, whose lines no longer match the
    // source.
    if (error) *error = sourceName + ": " + (err.empty() ? "the OBJ reader rejected the model" : err);
    return false;
  }

  MeshData mesh;
  // Colours come as three floats per vertex, like positions, so equal sizes mean one offset serves
  // both arrays.
  const bool colored = attrib.colors.size() == attrib.vertices.size();
  for (const tinyobj::shape_t& shape : shapes) {
    // Start of the current face in the shape's flat index list. Faces differ in size, so it
    // advances by each one's corner count: a quad followed by a triangle uses entries 0 to 3, then
    // 4 to 6.
    size_t next = 0;
    for (unsigned char corners : shape.mesh.num_face_vertices) {
      // Unshared corners: a face never blends into its neighbours.
      const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
      for (size_t k = 0; k < corners; ++k) {
        // The reader has already made the index 0-based, negative ones included; vertex 2 starts
        // at float 6.
        const size_t v = static_cast<size_t>(shape.mesh.indices[next + k].vertex_index) * 3;
        MeshVertex vertex;
        vertex.position = {attrib.vertices[v], attrib.vertices[v + 1], attrib.vertices[v + 2]};
        if (colored) vertex.color = {attrib.colors[v], attrib.colors[v + 1], attrib.colors[v + 2], 1.0f};
        mesh.vertices.push_back(vertex);
      }
      // A face of n corners gives n - 2 triangles: a quad becomes (0, 1, 2) and (0, 2, 3), counted
      // from first.
      for (uint32_t k = 1; k + 1 < corners; ++k) mesh.AddTriangle(first, first + k, first + k + 1);
      next += corners;
    }
  }
  *out = std::move(mesh);
  return true;
}

bool LoadObjFile(const std::string& path, MeshData* out, std::string* error) {
  // Binary mode leaves line endings as they are; the checker drops a trailing carriage return
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the model file";
    *out = MeshData{};
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // The temporary string lives until the call returns, which is as long as the views into it are
  // used.
  return ParseObj(buffer.str(), path, out, error);
}

}  // namespace trawl::backend
