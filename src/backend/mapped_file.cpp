#include "backend/mapped_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TRAWL_CAN_MAP 1
#endif

namespace trawl::backend {

bool MappedFile::Open(const std::string& path) {
  Close();
#ifdef TRAWL_CAN_MAP
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return false;
  }
  {
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data_ = static_cast<const uint8_t*>(p);
      size_ = static_cast<size_t>(st.st_size);
      mapped_ = true;
    }
  }
  ::close(fd);
  if (mapped_) return true;
#endif
  // In one read of the known size: a byte at a time through a stream
  // iterator took longer than the rest of opening the fonts. A folder opens
  // as a stream too, with a size past any memory.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  copy_.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(copy_.data()), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) {
    copy_.clear();
    return false;
  }
  data_ = copy_.data();
  size_ = copy_.size();
  return true;
}

void MappedFile::Close() {
#ifdef TRAWL_CAN_MAP
  if (mapped_) ::munmap(const_cast<uint8_t*>(data_), size_);
#endif
  mapped_ = false;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
  copy_.shrink_to_fit();
}

}  // namespace trawl::backend
