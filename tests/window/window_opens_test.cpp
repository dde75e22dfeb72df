// The window as it opens and plays, untouched.
#include <memory>
#include <set>
#include <utility>

#include "platform/layout.h"
#include "tests/window/harness.h"
// After the harness, which includes gtest ahead of Xlib.
#include <X11/Xutil.h>

namespace window_test {
namespace {

class WindowOpens : public testing::Test {
 protected:
  void SetUp() override { session_ = std::make_unique<Session>(); }
  Session& s() { return *session_; }

  std::unique_ptr<Session> session_;
};

TEST_F(WindowOpens, CaptionIsTheFullText) {
  // Compared as bytes: the caption is ASCII, which every text encoding of
  // WM_NAME keeps as it is.
  EXPECT_EQ(PropertyBytes(s().display(), s().window(), "WM_NAME"), std::string(layout::kCaption));
}

TEST_F(WindowOpens, ClientAreaIsFixedAndCentred) {
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(s().display(), s().window(), &attributes), 0);
  EXPECT_EQ(attributes.width, layout::kClientWidth);
  EXPECT_EQ(attributes.height, layout::kClientHeight);
  // No window manager runs, so the position is the program's own choice.
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(s().display(), s().window(), DefaultRootWindow(s().display()), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, (kScreenWidth - layout::kClientWidth) / 2);
  EXPECT_EQ(y, (kScreenHeight - layout::kClientHeight) / 2);

  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(s().display(), s().window(), &hints, &supplied), 0) << "no WM_NORMAL_HINTS";
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(std::make_pair(hints.min_width, hints.min_height),
            std::make_pair(layout::kClientWidth, layout::kClientHeight));
  EXPECT_EQ(std::make_pair(hints.max_width, hints.max_height),
            std::make_pair(layout::kClientWidth, layout::kClientHeight));
}

TEST_F(WindowOpens, FrameMayOnlyBeMovedAndHasTitleWithoutButtons) {
  constexpr long kFunctionsGiven = 1, kDecorationsGiven = 2;
  constexpr long kFunctionMove = 4;
  constexpr long kDecorationBorder = 2, kDecorationTitle = 8;
  const auto hints = PropertyLongs(s().display(), s().window(), "_MOTIF_WM_HINTS");
  ASSERT_TRUE(hints) << "no _MOTIF_WM_HINTS";
  ASSERT_GE(hints->size(), 3U);
  EXPECT_EQ((*hints)[0] & (kFunctionsGiven | kDecorationsGiven), kFunctionsGiven | kDecorationsGiven);
  EXPECT_EQ((*hints)[1], kFunctionMove);
  EXPECT_EQ((*hints)[2], kDecorationBorder | kDecorationTitle);
}

TEST_F(WindowOpens, IconHas32And16PixelImages) {
  const auto icon = PropertyLongs(s().display(), s().window(), "_NET_WM_ICON");
  ASSERT_TRUE(icon) << "no _NET_WM_ICON";
  std::set<std::pair<long, long>> sizes;
  for (std::size_t i = 0; i + 2 <= icon->size();) {
    const long w = (*icon)[i], h = (*icon)[i + 1];
    ASSERT_TRUE(w > 0 && h > 0 && i + 2 + static_cast<std::size_t>(w * h) <= icon->size())
        << "malformed icon entry at item " << i;
    sizes.emplace(w, h);
    i += 2 + static_cast<std::size_t>(w * h);
  }
  EXPECT_TRUE(sizes.count({32, 32})) << "no 32x32 image";
  EXPECT_TRUE(sizes.count({16, 16})) << "no 16x16 image";
}

TEST_F(WindowOpens, PicturesShowPixelExactInsideASunkenBorder) {
  constexpr int kWidth = layout::kClientWidth, kHeight = layout::kClientHeight;
  constexpr int kBorder = layout::kPicture1.border_pixels;
  // The border of two different pictures: it must not change with them.
  std::vector<std::uint32_t> first, second;
  int first_picture = kNone;
  const auto end = Clock::now() + kReactDeadline;
  while (second.empty() && Clock::now() < end) {
    auto pixels = s().Grab();
    if (pixels.empty()) continue;
    const int shown = s().Shown();
    // Grab and Shown are two reads; keep the grab only if it is the picture
    // read right after it, so that a frame change between them can't mislead.
    if (shown == kNone) continue;
    const auto& picture = Pictures::Get().pixels(shown);
    bool exact = true;
    for (int y = 0; y < layout::kPictureHeight && exact; ++y) {
      for (int x = 0; x < layout::kPictureWidth; ++x) {
        if (pixels[(static_cast<std::size_t>(y) + kBorder) * kWidth + x + kBorder] !=
            picture[static_cast<std::size_t>(y) * layout::kPictureWidth + x]) {
          exact = false;
          break;
        }
      }
    }
    if (!exact) continue;
    if (first.empty()) {
      first = std::move(pixels);
      first_picture = shown;
    } else if (shown != first_picture) {
      second = std::move(pixels);
    }
  }
  ASSERT_FALSE(second.empty()) << "never saw two different pictures exactly at client (2,2)";

  auto at = [&](const std::vector<std::uint32_t>& p, int x, int y) {
    return p[static_cast<std::size_t>(y) * kWidth + x];
  };
  auto luminance = [](std::uint32_t c) { return ((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF); };
  auto border = [&](int x, int y) {
    EXPECT_EQ(at(first, x, y), at(second, x, y)) << "border pixel (" << x << "," << y << ") changes with the picture";
  };
  for (int x = 0; x < kWidth; ++x) {
    for (int y = 0; y < kBorder; ++y) border(x, y);
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kBorder; ++x) border(x, y);
    for (int x = kWidth - kBorder; x < kWidth; ++x) border(x, y);
  }
  // Each side's lines are one colour along their length (corners aside).
  for (int line = 0; line < kBorder; ++line) {
    for (int x = kBorder; x < kWidth - kBorder; ++x) EXPECT_EQ(at(first, x, line), at(first, kBorder, line));
    for (int y = kBorder; y < kHeight; ++y) {
      EXPECT_EQ(at(first, line, y), at(first, line, kBorder));
      EXPECT_EQ(at(first, kWidth - 1 - line, y), at(first, kWidth - 1 - line, kBorder));
    }
  }
  // Sunken: shadow on the top and left, light on the right.
  for (int line = 0; line < kBorder; ++line) {
    EXPECT_LT(luminance(at(first, line, kBorder)), luminance(at(first, kWidth - 1 - line, kBorder)));
    EXPECT_LT(luminance(at(first, kBorder, line)), luminance(at(first, kWidth - 1 - line, kBorder)));
  }
}

TEST_F(WindowOpens, FramesAdvanceOneAPassAndWrapFrom17To0) {
  // Two cycles' worth of close pairs pass the wrap twice.
  const auto samples = s().RecordPasses(2 * kFrameCount);
  // Across the wrap the frame number falls, from 17 back to 0.
  bool wrapped = false;
  const Sample* previous = nullptr;
  for (const Sample& sample : samples) {
    if (sample.picture == kNone) continue;
    if (previous != nullptr && Close(*previous, sample) && sample.picture < previous->picture) wrapped = true;
    previous = &sample;
  }
  EXPECT_TRUE(wrapped) << "no close pair of frames across the wrap from 17 to 0";
  EXPECT_TRUE(MovesBy(samples, +1, 2 * kFrameCount));
}

// The ways a user ends the program; each ends it with status 0.
enum class Ending { kEscape, kDoubleClick, kCloseRequest };

class EndsTheProgram : public testing::TestWithParam<Ending> {};

TEST_P(EndsTheProgram, WithStatusZero) {
  Session s;
  switch (GetParam()) {
    case Ending::kEscape: s.Key(XK_Escape); break;
    case Ending::kDoubleClick:
      s.MoveTo(500, 175);
      s.DoubleClick();
      break;
    case Ending::kCloseRequest:
      ASSERT_TRUE(s.RequestClose()) << "WM_PROTOCOLS lacks WM_DELETE_WINDOW: a window manager could not ask";
      break;
  }
  EXPECT_TRUE(EndsWithStatus(s.program(), 0));
}

void PrintTo(Ending e, std::ostream* os) {
  *os << (e == Ending::kEscape ? "Escape" : e == Ending::kDoubleClick ? "DoubleClick" : "CloseRequest");
}

INSTANTIATE_TEST_SUITE_P(Ways, EndsTheProgram,
                         testing::Values(Ending::kEscape, Ending::kDoubleClick, Ending::kCloseRequest),
                         [](const testing::TestParamInfo<Ending>& info) {
                           switch (info.param) {
                             case Ending::kEscape: return "Escape";
                             case Ending::kDoubleClick: return "DoubleClick";
                             case Ending::kCloseRequest: return "CloseRequest";
                           }
                           return "";
                         });

}  // namespace
}  // namespace window_test
