// What SDL cannot say to the window manager: the frame's buttons and
// functions, the gravity that keeps the client area where it was put, and an
// icon of more than one size. Set through Xlib on the window that SDL made.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Xlib's own names, kept out of every other file.
typedef struct _XDisplay Display;  // NOLINT(bugprone-reserved-identifier)
typedef unsigned long XID;

namespace form {

// One palette image of the window icon.
struct IconImage {
  int width;
  int height;
  std::span<const std::uint32_t> palette;  // 0xAARRGGBB
  std::span<const std::uint8_t> indices;   // width * height, row-major, top first
};

// _NET_WM_ICON's CARDINAL data: for each image its width, its height and its
// pixels as ARGB, one long each as Xlib wants format-32 data. An index past
// the palette, or a pixel count that is not width * height, raises kBadPicture.
std::vector<unsigned long> NetWmIconData(std::span<const IconImage> images);

// A frame with border and title only, that can be moved and nothing else.
void SetFrameHints(Display* display, XID window);

// Fixed client size and StaticGravity, keeping what SDL already put there.
void SetSizeHints(Display* display, XID window, int width, int height);

void SetIcon(Display* display, XID window, std::span<const IconImage> images);

}  // namespace form
