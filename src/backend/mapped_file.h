#pragma once
// A file's bytes, read-only, for as long as the object lives. Where the
// system can, the file is mapped rather than copied: only the pages read
// become resident, and they are the page cache's own (a font's glyph table,
// say, of which a screen's text touches a small part).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace trawl::backend {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // False (and empty) when the file cannot be read or is empty.
  bool Open(const std::string& path);
  void Close();
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;
  std::vector<uint8_t> copy_;  // where it could not be mapped
};

}  // namespace trawl::backend
