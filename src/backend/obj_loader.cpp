#include "backend/obj_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace trawl::backend {

namespace {

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ParseFloat(std::string_view s, float* out) {
  // from_chars for float rejects a leading '+', which some writers emit.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(*out);
}

bool ParseInt(std::string_view s, long* out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// Resolves a 1-based (or negative, from the end) OBJ index into [0, count).
bool ResolveIndex(long index, size_t count, size_t* out) {
  if (index > 0 && static_cast<size_t>(index) <= count) {
    *out = static_cast<size_t>(index - 1);
    return true;
  }
  if (index < 0 && static_cast<size_t>(-index) <= count) {
    *out = count - static_cast<size_t>(-index);
    return true;
  }
  return false;
}

}  // namespace

bool ParseObj(std::string_view text, const std::string& sourceName, MeshData* out, std::string* error) {
  MeshData mesh;
  std::vector<MeshVertex> positions;
  size_t normalCount = 0, texCoordCount = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    if (error) *error = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
    *out = MeshData{};
    return false;
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string_view> w = SplitWords(line);
    if (w.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const std::string_view kw = w[0];
    if (kw == "v") {
      if (w.size() != 4 && w.size() != 7) return fail("a vertex needs 3 coordinates, optionally followed by r g b");
      MeshVertex v;
      for (int i = 0; i < 3; ++i) {
        if (!ParseFloat(w[1 + i], &v.position[i])) return fail("bad number '" + std::string(w[1 + i]) + "'");
      }
      if (w.size() == 7) {
        for (int i = 0; i < 3; ++i) {
          float c = 0;
          if (!ParseFloat(w[4 + i], &c)) return fail("bad colour '" + std::string(w[4 + i]) + "'");
          if (c < 0.0f || c > 1.0f) return fail("colour '" + std::string(w[4 + i]) + "' is outside 0..1");
          v.color[i] = c;
        }
      }
      positions.push_back(v);
    } else if (kw == "vn" || kw == "vt") {
      size_t need = kw == "vn" ? 3 : 2;
      if (w.size() < need + 1 || w.size() > 4) return fail(std::string(kw) + " has the wrong number of values");
      for (size_t i = 1; i < w.size(); ++i) {
        float f = 0;
        if (!ParseFloat(w[i], &f)) return fail("bad number '" + std::string(w[i]) + "'");
      }
      (kw == "vn" ? normalCount : texCoordCount)++;
    } else if (kw == "f") {
      if (w.size() < 4) return fail("a face needs at least 3 corners");
      std::vector<uint32_t> corners;
      for (size_t i = 1; i < w.size(); ++i) {
        std::string_view c = w[i];
        std::string_view parts[3];
        int partCount = 0;
        size_t start = 0;
        while (partCount < 3) {
          size_t slash = c.find('/', start);
          parts[partCount++] = c.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
          if (slash == std::string_view::npos) break;
          start = slash + 1;
          if (partCount == 3) return fail("bad face corner '" + std::string(c) + "'");
        }
        long vi = 0;
        size_t resolved = 0;
        if (!ParseInt(parts[0], &vi)) return fail("bad face corner '" + std::string(c) + "'");
        if (!ResolveIndex(vi, positions.size(), &resolved)) {
          return fail("vertex index " + std::to_string(vi) + " does not exist (" + std::to_string(positions.size()) +
                      " vertices so far)");
        }
        if (partCount >= 2 && !parts[1].empty()) {
          long ti = 0;
          size_t unused = 0;
          if (!ParseInt(parts[1], &ti) || !ResolveIndex(ti, texCoordCount, &unused)) {
            return fail("texture coordinate index in '" + std::string(c) + "' does not exist");
          }
        }
        if (partCount == 3) {
          long ni = 0;
          size_t unused = 0;
          if (!ParseInt(parts[2], &ni) || !ResolveIndex(ni, normalCount, &unused)) {
            return fail("normal index in '" + std::string(c) + "' does not exist");
          }
        }
        // Unshared corners: a face never blends into its neighbours.
        corners.push_back(static_cast<uint32_t>(mesh.vertices.size()));
        mesh.vertices.push_back(positions[resolved]);
      }
      for (size_t i = 1; i + 1 < corners.size(); ++i) mesh.AddTriangle(corners[0], corners[i], corners[i + 1]);
    } else if (kw == "o" || kw == "g" || kw == "s" || kw == "mtllib" || kw == "usemtl") {
      // Grouping and material names carry nothing we draw.
    } else {
      return fail("unknown statement '" + std::string(kw) + "'");
    }
    if (end == text.size()) break;
  }
  if (mesh.indices.empty()) {
    lineNumber = std::max(lineNumber, 1);
    return fail("no faces");
  }
  *out = std::move(mesh);
  return true;
}

bool LoadObjFile(const std::string& path, MeshData* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": cannot open the model file";
    *out = MeshData{};
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return ParseObj(buffer.str(), path, out, error);
}

}  // namespace trawl::backend
