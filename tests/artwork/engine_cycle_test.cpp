// The cycle as the generator models it, and as the committed frames show it.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine_model.h"
#include "jpeg_structure.h"

namespace artwork_test {
namespace {

using artwork::Charge;
using artwork::frameState;
using artwork::kFrameCount;
using artwork::Stroke;
namespace geom = artwork::geom;

constexpr int kClosestFrame = kFrameCount / 2;

TEST(EngineModel, PistonsFarthestApartAtFrameZeroAndClosestHalfWay) {
  for (int f = 1; f <= kClosestFrame; ++f) {
    EXPECT_LT(artwork::crownGap(f), artwork::crownGap(f - 1)) << "frame " << f;
  }
  for (int f = kClosestFrame + 1; f <= kFrameCount; ++f) {
    EXPECT_GT(artwork::crownGap(f), artwork::crownGap(f - 1)) << "frame " << f;
  }
  EXPECT_DOUBLE_EQ(artwork::crownGap(0), 2 * geom::kMaxCrownOffset);
  EXPECT_DOUBLE_EQ(artwork::crownGap(kClosestFrame), 2 * geom::kMinCrownOffset);
}

// A smooth cycle repeats exactly and takes small steps at the ends of the stroke: the
// step into frame 0 matches the step out of it.
TEST(EngineModel, MotionLoopsWithoutAJump) {
  EXPECT_DOUBLE_EQ(frameState(kFrameCount).crownOffset, frameState(0).crownOffset);
  for (int f = 0; f < kFrameCount; ++f) {
    EXPECT_NEAR(artwork::crownGap(f), artwork::crownGap(kFrameCount - f), 1e-9) << "frame " << f;
  }
  const double stepIn = std::abs(artwork::crownGap(0) - artwork::crownGap(kFrameCount - 1));
  const double largestStep = std::abs(artwork::crownGap(kFrameCount / 4) - artwork::crownGap(kFrameCount / 4 + 1));
  EXPECT_LT(stepIn, largestStep / 2);
}

// The valves and the arrows must agree with where the pistons actually go next.
TEST(EngineModel, ValvesFollowTheDirectionOfMotion) {
  for (int f = 0; f < kFrameCount; ++f) {
    const auto s = frameState(f);
    const double change = artwork::crownGap(f + 1) - artwork::crownGap(f - 1);
    SCOPED_TRACE("frame " + std::to_string(f));
    if (f == 0 || f == kClosestFrame) {
      EXPECT_FALSE(s.inletValveOpen);
      EXPECT_FALSE(s.outletValveOpen);
    } else if (change < 0) {
      EXPECT_EQ(s.stroke, Stroke::Inward);
      EXPECT_TRUE(s.inletValveOpen);
      EXPECT_FALSE(s.outletValveOpen);
    } else {
      EXPECT_EQ(s.stroke, Stroke::Outward);
      EXPECT_FALSE(s.inletValveOpen);
      EXPECT_TRUE(s.outletValveOpen);
    }
  }
}

TEST(EngineModel, PortsOpenOnlyNearTheOuterPositionsAndFlameOnlyNearTheClosest) {
  for (int f = 0; f < kFrameCount; ++f) {
    const auto s = frameState(f);
    const int fromClosest = std::abs(f - kClosestFrame);
    SCOPED_TRACE("frame " + std::to_string(f));
    if (s.intakeOpen > 0 || s.exhaustOpen > 0) {
      EXPECT_GE(fromClosest, kFrameCount / 3);
    }
    // Exhaust leads: it is open whenever the intake is.
    if (s.intakeOpen > 0) {
      EXPECT_GT(s.exhaustOpen, 0);
    }
    if (s.charge == Charge::Flame) {
      EXPECT_LE(fromClosest, 2);
    }
  }
  EXPECT_DOUBLE_EQ(frameState(0).intakeOpen, 1.0);
  EXPECT_DOUBLE_EQ(frameState(0).exhaustOpen, 1.0);
  EXPECT_EQ(frameState(kClosestFrame).charge, Charge::Flame);
}

// Offsets of each moving part's ends, checked against the fixed parts they run beside.
TEST(EngineModel, MovingPartsNeverCollide) {
  for (int f = 0; f < kFrameCount; ++f) {
    const double crown = frameState(f).crownOffset;
    const double back = crown + geom::kPistonLength;
    const double crosshead = back + geom::kRodLength;
    const double plungerStart = crosshead + geom::kCrossheadLength;
    const double tip = plungerStart + geom::kPlungerLength;
    SCOPED_TRACE("frame " + std::to_string(f));
    EXPECT_GT(crown, 0);                             // crowns never meet
    EXPECT_LT(back, geom::kCoverInner);              // piston stays inside the liner
    EXPECT_GT(crosshead, geom::kCoverOuter);         // crosshead clear of the cover ...
    EXPECT_LT(plungerStart, geom::kPumpGlandInner);  // ... and of the pump's gland
    EXPECT_GT(tip, geom::kPumpGlandOuter);           // plunger always through the gland
    EXPECT_LT(tip, geom::kPumpHeadInner);            // and short of the pump head
  }
}

// ---- the committed frames ------------------------------------------------------------------

struct Decompressor {
  Decompressor() {
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  jpeg_error_mgr errors{};
  jpeg_decompress_struct info{};
};

std::vector<std::uint8_t> decodeFrame(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.jpg", index);
  Bytes data = readFile(std::filesystem::path(ARTWORK_ASSETS_DIR) / name);
  Decompressor d;
  jpeg_mem_src(&d.info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d.info);
  const std::size_t rowBytes = static_cast<std::size_t>(d.info.output_width) * d.info.output_components;
  std::vector<std::uint8_t> pixels(rowBytes * d.info.output_height);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = pixels.data() + d.info.output_scanline * rowBytes;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return pixels;
}

double meanDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

TEST(CommittedFrames, CycleClosesLikeAnyOtherStep) {
  std::vector<std::vector<std::uint8_t>> frames;
  for (int f = 0; f < kFrameCount; ++f) frames.push_back(decodeFrame(f));
  std::vector<double> steps;
  for (int f = 0; f + 1 < kFrameCount; ++f) steps.push_back(meanDifference(frames[f], frames[f + 1]));
  const double closing = meanDifference(frames[kFrameCount - 1], frames[0]);
  const auto [smallest, largest] = std::minmax_element(steps.begin(), steps.end());
  // Every step moves something; the closing step neither stalls nor jumps.
  EXPECT_GT(*smallest, 0.5);
  EXPECT_GE(closing, *smallest * 0.75);
  EXPECT_LE(closing, *largest * 1.25);
  // Frames 1 and 17 stand symmetrically about frame 0, so their steps match.
  EXPECT_NEAR(closing, steps[0], steps[0] * 0.5);
}

}  // namespace
}  // namespace artwork_test
