/*
 * Tests the input conversions. KeyCodesFromText turns SDL's UTF-8 text into signed 16-bit
 * character codes for the key press handler. PointerInScale turns window pixels into Picture1's
 * user scale. ButtonState and ShiftState fold SDL button and modifier masks into three-bit values.
 */
#include "platform/input_mapping.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct TextCase {
  const char* name;
  const char* utf8;
  std::vector<std::int16_t> codes;
};

// Code points from U+8000 upward become negative, as their 16-bit pattern read signed, so U+FFFF
// gives -1. Code points beyond U+FFFF give no code, and neither do stray, cut, overlong or
// surrogate sequences, while the characters around them still come through.
const TextCase kTexts[] = {
    {"Ascii", "+", {43}},
    {"SeveralInOneEvent", ". /", {46, 32, 47}},
    {"TwoBytes", "\xC3\xA9", {0xE9}},                  // é
    {"ThreeBytes", "\xE2\x82\xAC", {0x20AC}},          // €
    {"HighHalfIsNegative", "\xE8\x80\x80", {-32768}},  // U+8000
    {"LastOf16Bits", "\xEF\xBF\xBF", {-1}},            // U+FFFF
    {"Beyond16BitsIsDropped",
     "a\xF0\x9F\x98\x80"
     "b",
     {97, 98}},  // U+1F600 between
    {"StrayContinuationSkipped", "\x80-", {45}},
    {"CutSequenceSkipped", "\xE2\x82", {}},
    {"OverlongSlashIsNotASlash", "\xC0\xAF", {}},
    {"SurrogateIsNotACharacter", "\xED\xA0\x80", {}},
};

class KeyCodes : public testing::TestWithParam<TextCase> {};

TEST_P(KeyCodes, FromTypedText) { EXPECT_EQ(form::KeyCodesFromText(GetParam().utf8), GetParam().codes); }

INSTANTIATE_TEST_SUITE_P(Text, KeyCodes, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// cx and cy are window pixels; x and y are the expected position in Picture1's scale.
struct PointerCase {
  int cx, cy;
  float x, y;
};

// The inside starts past the 2-pixel border and is 1000 x 764 pixels; each
// coordinate is rounded once, from the exact quotient.
const PointerCase kPointers[] = {
    {2, 2, 0.0F, 0.0F},
    {0, 0, -14.8828125F * 2 / 1000, -29.84375F * 2 / 764},
    {1002, 766, 14.8828125F, 29.84375F},
    {502, 2, 7.44140625F, 0.0F},
    {2, 352, 0.0F, 13.671875F},  // the client area's bottom edge
    {1003, 351, static_cast<float>(14.8828125 * 1001 / 1000), static_cast<float>(29.84375 * 349 / 764)},
};

// 1000 pixels span 14.8828125 units, so cx 502 gives 500 x 14.8828125 / 1000 = 7.44140625. 764
// pixels span 29.84375, so cy 352 gives 350 x 29.84375 / 764 = 13.671875. Pixels outside the
// inside area come out negative or beyond the full scale, not clamped.
TEST(PointerInScale, FollowsPicture1sUserScale) {
  for (const PointerCase& c : kPointers) {
    const form::PointerPosition p = form::PointerInScale(c.cx, c.cy);
    // Floats are compared exactly, so computing the quotient in another order, with an extra
    // rounding, can fail by one unit in the last place.
    EXPECT_EQ(p.x, c.x) << "cx " << c.cx;
    EXPECT_EQ(p.y, c.y) << "cy " << c.cy;
  }
}

// Left, right and middle give 1, 2 and 4, and other buttons such as X1 are dropped. Shift, Ctrl
// and Alt give 1, 2 and 4 whichever side is held, and Num Lock is ignored.
TEST(ButtonAndShiftState, UseTheHandlersBits) {
  EXPECT_EQ(form::ButtonState(0), 0);
  EXPECT_EQ(form::ButtonState(SDL_BUTTON_LMASK), 1);
  EXPECT_EQ(form::ButtonState(SDL_BUTTON_RMASK), 2);
  EXPECT_EQ(form::ButtonState(SDL_BUTTON_MMASK), 4);
  EXPECT_EQ(form::ButtonState(SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_X1MASK), 3);
  EXPECT_EQ(form::ShiftState(KMOD_NONE), 0);
  EXPECT_EQ(form::ShiftState(KMOD_RSHIFT), 1);
  EXPECT_EQ(form::ShiftState(KMOD_LCTRL), 2);
  EXPECT_EQ(form::ShiftState(KMOD_RALT), 4);
  EXPECT_EQ(form::ShiftState(KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_NUM), 7);
}

}  // namespace
