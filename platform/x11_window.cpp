#include "platform/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's Status macro would rewrite form::Status; its own functions are declared by now.
#undef Status

#include <array>
#include <memory>
#include <string>

#include "platform/runtime_error.h"

namespace form {
namespace {

// The Motif hints' property layout and bits, which no installed header gives.
constexpr unsigned long kMotifHintsFunctions = 1UL << 0;
constexpr unsigned long kMotifHintsDecorations = 1UL << 1;
constexpr unsigned long kMotifFunctionMove = 1UL << 2;
constexpr unsigned long kMotifDecorationBorder = 1UL << 1;
constexpr unsigned long kMotifDecorationTitle = 1UL << 3;
constexpr int kMotifHintsLongs = 5;  // flags, functions, decorations, input mode, status

struct XFreeDeleter {
  void operator()(void* data) const { XFree(data); }
};

Atom InternAtom(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, False);
  if (atom == None) Raise(ErrorCode::kOperationFailed, std::string("XInternAtom ") + name);
  return atom;
}

// Format-32 property data travels as longs, whatever their width.
void ReplaceProperty(Display* display, XID window, Atom name, Atom type, std::span<const unsigned long> data) {
  XChangeProperty(display, window, name, type, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
}

}  // namespace

std::vector<unsigned long> NetWmIconData(std::span<const IconImage> images) {
  std::vector<unsigned long> data;
  for (const IconImage& image : images) {
    data.push_back(static_cast<unsigned long>(image.width));
    data.push_back(static_cast<unsigned long>(image.height));
    if (image.indices.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      Raise(ErrorCode::kBadPicture, "window icon: pixel count does not match its size");
    }
    for (const std::uint8_t index : image.indices) {
      if (index >= image.palette.size()) Raise(ErrorCode::kBadPicture, "window icon: colour index past its palette");
      data.push_back(image.palette[index]);
    }
  }
  return data;
}

void SetFrameHints(Display* display, XID window) {
  const std::array<unsigned long, kMotifHintsLongs> hints{kMotifHintsFunctions | kMotifHintsDecorations,
                                                          kMotifFunctionMove,
                                                          kMotifDecorationBorder | kMotifDecorationTitle, 0, 0};
  const Atom name = InternAtom(display, "_MOTIF_WM_HINTS");
  ReplaceProperty(display, window, name, name, hints);
}

void SetSizeHints(Display* display, XID window, int width, int height) {
  const std::unique_ptr<XSizeHints, XFreeDeleter> hints(XAllocSizeHints());
  if (!hints) Raise(ErrorCode::kOperationFailed, "XAllocSizeHints");
  long supplied = 0;
  // Without hints yet there is nothing to keep.
  if (XGetWMNormalHints(display, window, hints.get(), &supplied) == 0) hints->flags = 0;
  hints->flags |= PMinSize | PMaxSize | PWinGravity;
  hints->min_width = hints->max_width = width;
  hints->min_height = hints->max_height = height;
  // The frame goes around the client area where it was put, so a centred
  // client area stays centred.
  hints->win_gravity = StaticGravity;
  XSetWMNormalHints(display, window, hints.get());
}

void SetIcon(Display* display, XID window, std::span<const IconImage> images) {
  ReplaceProperty(display, window, InternAtom(display, "_NET_WM_ICON"), XA_CARDINAL, NetWmIconData(images));
}

}  // namespace form
