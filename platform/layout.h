// The stored layout of the window: every setting of the window, of Picture1 and
// of the 19 hidden Image controls. The runtime builds the window from it; no
// code changes a setting at run time.
#pragma once

#include <array>
#include <string_view>

namespace layout {

inline constexpr int kTwipsPerPixel = 15;  // the pictures carry 96 dots per inch

inline constexpr std::string_view kCaption =
    "              Hydraulic hybrid \"heart\" (avoids unnecessary transformation of linear reciprocation to "
    "rotation)          Use: SpaceBar . , + - / * mouse ESC";

struct Window {
  std::string_view caption;
  int client_width_twips;
  int client_height_twips;
  bool fixed_single_border;  // thin frame with a title bar; cannot be resized
  bool control_box;          // system menu and close button
  bool min_button;
  bool max_button;
  bool start_centred;
};

inline constexpr Window kWindow{kCaption, 15060, 5280, true, false, false, false, true};

struct ScaleRect {
  float left, top, width, height;
};

struct PictureBoxSettings {
  int left_twips, top_twips, width_twips, height_twips;
  bool docked_top;  // as wide as the client area, keeping its own height
  int tab_index;
  ScaleRect scale;
  int border_pixels;  // a sunken edge, so that a picture fills the visible inside exactly
};

inline constexpr PictureBoxSettings kPicture1{0, 0, 15060, 11520, true, 0, {0.0F, 0.0F, 14.8828125F, 29.84375F}, 2};

enum class Parent { kWindow, kPicture1 };

struct ImageSettings {
  int number;  // Image1 ... Image19
  Parent parent;
  int left_twips, top_twips, width_twips, height_twips;
  bool visible;
  bool enabled;
  bool automatic_drag;
  int asset;  // index of its picture among the stored pictures, and of its entry in pics
};

inline constexpr int kImageCount = 19;

constexpr ImageSettings MakeImage(int number) {
  const bool first_ten = number <= 10;
  return ImageSettings{
      number,    number == 19 ? Parent::kWindow : Parent::kPicture1, 0, 0, 15000, 5250, false, !first_ten, first_ten,
      number - 1};
}

inline constexpr std::array<ImageSettings, kImageCount> kImages = [] {
  std::array<ImageSettings, kImageCount> images{};
  for (int i = 0; i < kImageCount; ++i) images[i] = MakeImage(i + 1);
  return images;
}();

// Pixel sizes that follow from the twips above.
inline constexpr int kClientWidth = kWindow.client_width_twips / kTwipsPerPixel;    // 1004
inline constexpr int kClientHeight = kWindow.client_height_twips / kTwipsPerPixel;  // 352
inline constexpr int kPictureWidth = 15000 / kTwipsPerPixel;                        // 1000
inline constexpr int kPictureHeight = 5250 / kTwipsPerPixel;                        // 350
inline constexpr int kPicture1InsideWidth = kPicture1.width_twips / kTwipsPerPixel - 2 * kPicture1.border_pixels;
inline constexpr int kPicture1InsideHeight = kPicture1.height_twips / kTwipsPerPixel - 2 * kPicture1.border_pixels;

static_assert(kCaption.size() == 155);
static_assert(kClientWidth == 1004 && kClientHeight == 352);
static_assert(kPicture1InsideWidth == 1000 && kPicture1InsideHeight == 764);

}  // namespace layout
