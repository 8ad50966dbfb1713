// A file's bytes as they are on disk, however it is held, and a clear no for
// what cannot be read (a folder by the font's name once took all memory).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backend/mapped_file.h"

namespace trawl::backend {
namespace {

std::string Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST(MappedFile, HoldsTheFileBytesOrSaysItCannot) {
  const auto dir = std::filesystem::temp_directory_path() / ("trawl_mapped_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  std::string big(3 * 4096 + 5, '\0');  // past a page, NULs included
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 % 251);
  struct Case {
    const char* name;
    std::string path;
    bool opens;
    std::string bytes;
  };
  const Case cases[] = {
      {"small", Write(dir / "small.bin", "abc"), true, "abc"},
      {"pages", Write(dir / "big.bin", big), true, big},
      {"empty", Write(dir / "empty.bin", ""), false, ""},
      {"missing", (dir / "nothing.bin").string(), false, ""},
      {"folder", dir.string(), false, ""},
  };
  MappedFile f;  // one object throughout: each Open replaces what it held
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.Open(c.path), c.opens);
    EXPECT_EQ(f.Empty(), !c.opens);
    ASSERT_EQ(f.Size(), c.bytes.size());
    if (c.opens) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.Data()), f.Size()), c.bytes);
    }
  }
  ASSERT_TRUE(f.Open((dir / "small.bin").string()));
  f.Close();
  EXPECT_TRUE(f.Empty());
  EXPECT_EQ(f.Data(), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace trawl::backend
