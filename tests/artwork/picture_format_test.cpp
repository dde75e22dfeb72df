/*
 * Checks the committed artwork against formatProblems in three ways. Each of the numbered pictures
 * must yield no problem, and a fixture written against the rules must yield a message for each of
 * its faults. Single faults written into a copy of picture 00 must each be reported. The planted
 * faults find a segment by walking marker lengths with segmentAt, then either insert a new segment
 * before that marker or overwrite one byte at a fixed offset into it. Every check looks for a
 * phrase in the joined messages, so formatProblems' wording and these phrases must change
 * together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "jpeg_structure.h"

namespace artwork_test {
namespace {

// Pictures 00.jpg through 18.jpg are checked, so a new committed picture needs this count raised.
constexpr int kPictureCount = 19;

// Pads to two digits under ARTWORK_ASSETS_DIR, so index 7 gives 07.jpg.
std::filesystem::path committedPicture(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.jpg", index);
  return std::filesystem::path(ARTWORK_ASSETS_DIR) / name;
}

// Each message is followed by "; ", so one substring search covers all of them, and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const auto& p : problems) all += p + "; ";
  return all;
}

TEST(PictureFormat, EveryCommittedPictureHasTheRequiredMarkers) {
  for (int i = 0; i < kPictureCount; ++i) {
    const auto problems = formatProblems(readFile(committedPicture(i)));
    EXPECT_TRUE(problems.empty()) << committedPicture(i) << ": " << joined(problems);
  }
}

// A small file written on purpose against the rules: progressive, 72 dpi, 4:4:4, 16 x 16,
// with a comment.
TEST(PictureFormat, BrokenFixtureIsRejectedForEachFault) {
  const auto problems = formatProblems(readFile(std::filesystem::path(ARTWORK_FIXTURES_DIR) / "broken.jpg"));
  // Each phrase may appear anywhere in the joined text, so the order of the messages does not
  // matter.
  for (const char* expected : {"not baseline", "density", "comment", "size is 16 x 16", "4:2:0"}) {
    EXPECT_TRUE(joined(problems).find(expected) != std::string::npos)
        << "no \"" << expected << "\" among: " << joined(problems);
  }
}

// ---- single faults planted in a good picture ----------------------------------------

std::size_t segmentAt(const Bytes& b, std::uint8_t marker) {
  std::size_t at = 2;
  // Offset 2 skips SOI. Each step jumps over the 2-byte marker plus the big-endian length, which
  // counts itself but not the marker, so a length of 0x0010 moves 18 bytes. The walk stops at a
  // byte that is not 0xFF, so it only reaches markers before the entropy-coded data.
  while (at + 4 <= b.size() && b[at] == 0xFF && b[at + 1] != marker) {
    at += 2 + ((b[at + 2] << 8) | b[at + 3]);
  }
  // Throws when the walk runs off the end or stops on another marker; the four-byte bound keeps
  // the length bytes read above inside the buffer.
  if (at + 4 > b.size() || b[at + 1] != marker) throw std::runtime_error("marker not found");
  return at;
}

// The segment lands at the start of the marker's segment, so a later walk meets it before that
// marker.
void insertBefore(Bytes& b, std::uint8_t marker, const Bytes& segment) {
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(segmentAt(b, marker)), segment.begin(), segment.end());
}

constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSos = 0xDA;
// Offsets from a segment's first byte, where 4 skips marker and length. The JFIF payload holds a
// 5-byte identifier, major and minor version, units, 2-byte X density, Y density, then thumbnail
// width and height. The SOF payload holds precision, 2-byte height, 2-byte width, component count,
// then each component's id and sampling byte.
constexpr std::size_t kJfifVersionMinor = 4 + 6;
constexpr std::size_t kJfifDensityX = 4 + 8;
constexpr std::size_t kJfifThumbWidth = 4 + 12;
constexpr std::size_t kSofWidth = 4 + 3;
constexpr std::size_t kSofLumaSampling = 4 + 6 + 1;

// name labels the generated test, plant edits a good picture in place, and expected is a phrase
// that must then appear among the problems.
struct Fault {
  const char* name;
  std::function<void(Bytes&)> plant;
  const char* expected;
};

// gtest prints a parameter through this, so failures show the fault's name instead of its bytes.
void PrintTo(const Fault& fault, std::ostream* os) { *os << fault.name; }

class PlantedFault : public testing::TestWithParam<Fault> {};

TEST_P(PlantedFault, IsReported) {
  Bytes jpeg = readFile(committedPicture(0));
  // The untouched picture must pass first; otherwise a matched phrase could come from a fault that
  // was already there.
  ASSERT_TRUE(formatProblems(jpeg).empty());
  GetParam().plant(jpeg);
  const std::string problems = joined(formatProblems(jpeg));
  EXPECT_TRUE(problems.find(GetParam().expected) != std::string::npos)
      << "no \"" << GetParam().expected << "\" among: " << problems;
}

INSTANTIATE_TEST_SUITE_P(
    GoodPicture, PlantedFault,
    testing::Values(Fault{"Comment",
                          [](Bytes& b) {
                            // A COM segment whose length 4 covers its two length bytes and "hi",
                            // placed before the first DQT (0xDB).
                            insertBefore(b, 0xDB, {0xFF, 0xFE, 0x00, 0x04, 'h', 'i'});
                          },
                          "comment"},
                    Fault{"ExifSegment",
                          [](Bytes& b) {
                            // An APP1 segment of length 2, that is, with an empty payload.
                            insertBefore(b, 0xDB, {0xFF, 0xE1, 0x00, 0x02});
                          },
                          "APP1"},
                    Fault{"RestartInterval",
                          [](Bytes& b) {
                            // A DRI segment setting a restart interval of 16, placed before the
                            // scan header.
                            insertBefore(b, kSos, {0xFF, 0xDD, 0x00, 0x04, 0x00, 0x10});
                          },
                          "restart"},
                    Fault{"Jfif102", [](Bytes& b) { b[segmentAt(b, kApp0) + kJfifVersionMinor] = 2; }, "not 1.01"},
                    Fault{"Density72", [](Bytes& b) { b[segmentAt(b, kApp0) + kJfifDensityX + 1] = 72; }, "density"},
                    Fault{"Thumbnail", [](Bytes& b) { b[segmentAt(b, kApp0) + kJfifThumbWidth] = 1; }, "thumbnail"},
                    Fault{"Progressive", [](Bytes& b) { b[segmentAt(b, kSof0) + 1] = 0xC2; }, "not baseline"},
                    Fault{"Width", [](Bytes& b) { b[segmentAt(b, kSof0) + kSofWidth + 1] ^= 1; }, "size is"},
                    Fault{"Sampling444", [](Bytes& b) { b[segmentAt(b, kSof0) + kSofLumaSampling] = 0x11; }, "4:2:0"},
                    Fault{"Truncated", [](Bytes& b) { b.resize(b.size() - 2); }, "EOI"}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace artwork_test
