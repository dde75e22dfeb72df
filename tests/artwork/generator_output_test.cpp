// The committed pictures and icon must be exactly what the generator draws today:
// editing the drawing without regenerating, or a generator that varies from run to run,
// fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "jpeg_structure.h"

namespace artwork_test {
namespace {

// The pictures are named 00.jpg through 18.jpg.
constexpr int kPictureCount = 19;

class TempDir {
 public:
  // The process id keeps concurrent test runs apart; a leftover directory from an earlier run with
  // the same id is removed first.
  TempDir() : path_(std::filesystem::temp_directory_path() / ("artwork-test-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // A destructor must not throw, so removal errors are ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(GeneratorOutput, MatchesTheCommittedFiles) {
  const TempDir out;
  // Both paths are single-quoted so that spaces in them reach the generator intact.
  const std::string command = std::string("'") + ARTWORK_GENERATOR + "' --out '" + out.path().string() + "'";
  // ASSERT stops the test here, since comparing files the generator did not write would only add
  // noise.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::vector<std::string> names{"icon_images.h"};
  for (int i = 0; i < kPictureCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.jpg", i);
    names.emplace_back(name);
  }
  for (const auto& name : names) {
    // Byte-for-byte comparison; readFile throws if either file is missing.
    EXPECT_TRUE(readFile(out.path() / name) == readFile(std::filesystem::path(ARTWORK_ASSETS_DIR) / name))
        << name << " differs from the generator's output; regenerate assets (tools/artwork/README.md)";
  }
}

TEST(GeneratorOutput, RejectsAMissingOutputDirectory) {
  // No --out is given; the generator's complaint on stderr is silenced and only its exit status
  // counts.
  const std::string command = std::string("'") + ARTWORK_GENERATOR + "' --contact-sheet x.png 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace artwork_test
