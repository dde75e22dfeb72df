#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib's Status macro would rewrite form::Status; its own functions are declared by now.
#undef Status

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "icon_images.h"
#include "platform/embedded_pictures.h"
#include "platform/input_mapping.h"
#include "platform/jpeg_decoder.h"
#include "platform/layout.h"
#include "platform/paced_loop.h"
#include "platform/sdl_handles.h"
#include "platform/x11_window.h"

namespace form {
namespace {

constexpr std::int16_t kEscapeCode = 27;
constexpr Uint8 kDoubleClick = 2;
constexpr Uint32 kShowTimeoutMs = 5000;

// Picture1 fills the client width and keeps its own height, most of which
// lies below the window.
constexpr int kBoxWidth = layout::kClientWidth;
constexpr int kBoxHeight = layout::kPicture1.height_twips / layout::kTwipsPerPixel;
constexpr int kBorder = layout::kPicture1.border_pixels;
static_assert(kBorder == 2, "the sunken edge is drawn as two one-pixel rings");

struct Rgb {
  Uint8 r, g, b;
};
// The classic sunken edge: shadow outside and dark shadow inside at the top
// and left, highlight outside and light inside at the bottom and right.
constexpr Rgb kFace{192, 192, 192};
constexpr Rgb kShadow{128, 128, 128};
constexpr Rgb kDarkShadow{0, 0, 0};
constexpr Rgb kLight{223, 223, 223};
constexpr Rgb kHighlight{255, 255, 255};

// The two 16-colour images of the program icon become the window's icon.
constexpr std::array kIconImages{0, 1};
static_assert(icon::kImages[0].width == 32 && icon::kImages[0].height == 32 && icon::kImages[0].colours == 16);
static_assert(icon::kImages[1].width == 16 && icon::kImages[1].height == 16 && icon::kImages[1].colours == 16);

[[noreturn]] void SdlFailed(const char* call) {
  Raise(ErrorCode::kOperationFailed, std::string(call) + ": " + SDL_GetError());
}

// A decoded picture: a surface in the window surface's format, so that
// showing it is a plain copy.
class SurfacePicture final : public Picture {
 public:
  explicit SurfacePicture(SurfacePtr surface) : surface_(std::move(surface)) {}
  // SDL's blit takes a non-const source but only reads it.
  SDL_Surface* surface() const { return surface_.get(); }

 private:
  SurfacePtr surface_;
};

class SdlImage final : public ImageControl {
 public:
  SdlImage(const layout::ImageSettings& settings, Uint32 pixel_format)
      : settings_(settings), pixel_format_(pixel_format) {}

  // Decoded on first use and kept: one decode before the first frame shows,
  // and a broken picture fails where its reference is taken.
  PictureRef picture() override {
    if (!picture_) {
      const std::string what =
          "Image" + std::to_string(settings_.number) + " (" + std::string(embedded::PictureName(settings_.asset)) + ")";
      picture_ = std::make_shared<const SurfacePicture>(
          DecodePicture(embedded::PictureBytes(settings_.asset), pixel_format_, what));
    }
    return picture_;
  }

 private:
  layout::ImageSettings settings_;
  Uint32 pixel_format_;
  PictureRef picture_;
};

class SdlPictureBox final : public PictureBox {
 public:
  explicit SdlPictureBox(SDL_Window* window) : window_(window) {}

  Status SetPicture(PictureRef picture) override {
    const auto* shown = dynamic_cast<const SurfacePicture*>(picture.get());
    if (picture && !shown) return Status::kFailed;
    picture_ = std::move(picture);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr || !DrawInside(*target)) return Status::kFailed;
    const SDL_Rect inside = InsideRect();
    return SDL_UpdateWindowSurfaceRects(window_, &inside, 1) == 0 ? Status::kOk : Status::kFailed;
  }

  // The whole box, for an exposed or new window.
  void Redraw() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) SdlFailed("SDL_GetWindowSurface");
    if (!DrawEdge(*target) || !DrawInside(*target)) SdlFailed("drawing Picture1");
    if (SDL_UpdateWindowSurface(window_) != 0) SdlFailed("SDL_UpdateWindowSurface");
  }

 private:
  static SDL_Rect InsideRect() { return SDL_Rect{kBorder, kBorder, layout::kPictureWidth, layout::kPictureHeight}; }

  static bool Fill(SDL_Surface& target, SDL_Rect rect, Rgb colour) {
    return SDL_FillRect(&target, &rect, SDL_MapRGB(target.format, colour.r, colour.g, colour.b)) == 0;
  }

  static bool DrawEdge(SDL_Surface& target) {
    constexpr int w = kBoxWidth;
    constexpr int h = kBoxHeight;
    return Fill(target, {0, 0, w, h}, kFace) && Fill(target, {0, 0, w - 1, 1}, kShadow) &&
           Fill(target, {0, 0, 1, h - 1}, kShadow) && Fill(target, {0, h - 1, w, 1}, kHighlight) &&
           Fill(target, {w - 1, 0, 1, h}, kHighlight) && Fill(target, {1, 1, w - 3, 1}, kDarkShadow) &&
           Fill(target, {1, 1, 1, h - 3}, kDarkShadow) && Fill(target, {1, h - 2, w - 2, 1}, kLight) &&
           Fill(target, {w - 2, 1, 1, h - 2}, kLight);
  }

  // The picture at its own size at the top-left of the inside, or the
  // background where there is none.
  bool DrawInside(SDL_Surface& target) const {
    SDL_Rect inside = InsideRect();
    if (!picture_) return Fill(target, inside, kFace);
    const auto& shown = static_cast<const SurfacePicture&>(*picture_);
    return SDL_BlitSurface(shown.surface(), nullptr, &target, &inside) == 0;
  }

  SDL_Window* window_;
  PictureRef picture_;
};

void SetWindowManagerHints(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) SdlFailed("SDL_GetWindowWMInfo");
  // Only X11 takes these hints; on another video driver SDL's defaults stay.
  if (info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const XID xwindow = info.info.x11.window;

  SetFrameHints(display, xwindow);
  SetSizeHints(display, xwindow, layout::kClientWidth, layout::kClientHeight);
  std::array<IconImage, kIconImages.size()> images{};
  for (std::size_t i = 0; i < kIconImages.size(); ++i) {
    const icon::Image& image = icon::kImages[kIconImages[i]];
    images[i] =
        IconImage{image.width,
                  image.height,
                  {image.palette, static_cast<std::size_t>(image.colours)},
                  {image.indices, static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)}};
  }
  SetIcon(display, xwindow, images);
}

// SDL_SetHint is false where the user's environment sets the hint: theirs
// takes precedence, as SDL means it to.
void SetFramebufferHint(const char* value) {
  if (SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, value) != SDL_TRUE &&
      std::getenv(SDL_HINT_FRAMEBUFFER_ACCELERATION) == nullptr) {
    SdlFailed("SDL_SetHint");
  }
}

// The colour depth of the window's X screen, or 0 off X11.
int ScreenDepth(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return DefaultDepth(info.info.x11.display, DefaultScreen(info.info.x11.display));
}

// An environment variable's value, empty when unset.
std::string_view Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// SDL tries Wayland even where no compositor is named, and libwayland then
// prints a complaint of its own whenever it cannot form the socket's path: a
// name that is not absolute and no absolute XDG_RUNTIME_DIR to put it in.
bool WaylandWithinReach() {
  if (!Env("WAYLAND_SOCKET").empty()) return true;
  const std::string_view name = Env("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  return name.starts_with('/') || Env("XDG_RUNTIME_DIR").starts_with('/');
}

// Points the runtime at the handlers while Run has them: an error that leaves
// Run takes their owner with it, and a dangling pointer must not outlive it.
class HandlersInUse {
 public:
  HandlersInUse(FormEvents*& slot, FormEvents& events) : slot_(slot) { slot_ = &events; }
  ~HandlersInUse() { slot_ = nullptr; }
  HandlersInUse(const HandlersInUse&) = delete;
  HandlersInUse& operator=(const HandlersInUse&) = delete;

 private:
  FormEvents*& slot_;
};

}  // namespace

struct SdlRuntime::State {
  // SDL's lifetime spans everything below it.
  struct Video {
    Video() {
      // The window surface, not an OpenGL one: quicker to start and pixel-exact.
      SetFramebufferHint("0");
      // Out of Wayland's reach, X11 alone, then the off-screen driver, so that
      // a missing X server ends in the plain message below. False only where
      // the user's SDL_VIDEODRIVER takes precedence, which is theirs to pick.
      if (!WaylandWithinReach()) static_cast<void>(SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen"));
      if (SDL_Init(SDL_INIT_VIDEO) != 0) SdlFailed("SDL_Init");
      // With no display SDL falls back to drawing off screen: a window nobody
      // sees, and no way for the user to end it.
      const char* name = SDL_GetCurrentVideoDriver();
      const std::string_view driver = name != nullptr ? name : "";
      if (driver.empty() || driver == "offscreen" || driver == "dummy") {
        SDL_Quit();
        Raise(ErrorCode::kOperationFailed, "no display to open the window on");
      }
    }
    ~Video() { SDL_Quit(); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
  } video;

  WindowPtr window;
  Uint32 pixel_format = SDL_PIXELFORMAT_UNKNOWN;
  std::shared_ptr<SdlPictureBox> picture1;
  std::array<std::shared_ptr<SdlImage>, layout::kImageCount> images;
  FormEvents* events = nullptr;
  bool left_pressed_once = false;

  void Dispatch(const SDL_Event& event, SdlRuntime& runtime);
};

SdlRuntime::SdlRuntime() : state_(std::make_unique<State>()) {
  static_assert(layout::kWindow.fixed_single_border && !layout::kWindow.control_box && layout::kWindow.start_centred);
  const std::string caption(layout::kWindow.caption);
  state_->window.reset(SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        layout::kClientWidth, layout::kClientHeight, SDL_WINDOW_HIDDEN));
  if (!state_->window) SdlFailed("SDL_CreateWindow");

  // SDL's plain X11 surface knows no pixel format for a 30-bit screen, the
  // one on an OpenGL texture does. SDL reads the hint at the first surface,
  // so only such a screen pays for OpenGL's start.
  const bool no_format = SDL_GetWindowPixelFormat(state_->window.get()) == SDL_PIXELFORMAT_UNKNOWN;
  if (no_format) SetFramebufferHint("1");
  const SDL_Surface* surface = SDL_GetWindowSurface(state_->window.get());
  if (surface == nullptr) {
    if (const int depth = ScreenDepth(state_->window.get()); no_format && depth != 0) {
      Raise(ErrorCode::kOperationFailed,
            "cannot draw on a screen of colour depth " + std::to_string(depth) + " without OpenGL");
    }
    SdlFailed("SDL_GetWindowSurface");
  }
  state_->pixel_format = surface->format->format;

  // After the surface: the OpenGL one may have made the X window anew.
  SetWindowManagerHints(state_->window.get());
  SDL_StartTextInput();

  state_->picture1 = std::make_shared<SdlPictureBox>(state_->window.get());
  for (std::size_t i = 0; i < state_->images.size(); ++i) {
    state_->images[i] = std::make_shared<SdlImage>(layout::kImages[i], state_->pixel_format);
  }
}

SdlRuntime::~SdlRuntime() = default;

void SdlRuntime::Run(FormEvents& events) {
  const HandlersInUse in_use(state_->events, events);
  SDL_Window* window = state_->window.get();
  SDL_ShowWindow(window);
  const Uint32 give_up = SDL_GetTicks() + kShowTimeoutMs;
  while ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) == 0) {
    if (SDL_TICKS_PASSED(SDL_GetTicks(), give_up)) Raise(ErrorCode::kOperationFailed, "the window was never shown");
    SDL_PumpEvents();
  }
  state_->picture1->Redraw();

  events.OnActivate();

  // Activate never returns; should it, the window still answers.
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) SdlFailed("SDL_WaitEvent");
    state_->Dispatch(event, *this);
  }
}

SDL_Window* SdlRuntime::window() const { return state_->window.get(); }

std::shared_ptr<PictureBox> SdlRuntime::Picture1() { return state_->picture1; }

std::shared_ptr<ImageControl> SdlRuntime::Image(int number) {
  if (number < 1 || number > layout::kImageCount) {
    Raise(ErrorCode::kIndexOutOfRange, "Image" + std::to_string(number));
  }
  return state_->images[static_cast<std::size_t>(number - 1)];
}

void SdlRuntime::ProcessPendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) state_->Dispatch(event, *this);
}

void SdlRuntime::State::Dispatch(const SDL_Event& event, SdlRuntime& runtime) {
  switch (event.type) {
    case SDL_QUIT: runtime.End();
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) runtime.End();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) picture1->Redraw();
      return;
    default: break;
  }
  // Input reaches the handlers only once Run has them.
  if (events == nullptr) return;
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (std::int16_t code : KeyCodesFromText(event.text.text)) events->OnPicture1KeyPress(code);
      return;
    case SDL_KEYDOWN:
      // Esc types no text, so it comes from the key itself.
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        std::int16_t code = kEscapeCode;
        events->OnPicture1KeyPress(code);
      }
      return;
    case SDL_MOUSEMOTION: {
      PointerPosition position = PointerInScale(event.motion.x, event.motion.y);
      std::int16_t button = ButtonState(event.motion.state);
      std::int16_t shift = ShiftState(static_cast<std::uint16_t>(SDL_GetModState()));
      events->OnPicture1MouseMove(button, shift, position.x, position.y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      left_pressed_once = event.button.clicks == 1;
      if (event.button.clicks == kDoubleClick) events->OnPicture1DblClick();
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || !left_pressed_once) return;
      left_pressed_once = false;
      events->OnPicture1Click();
      return;
    default: return;
  }
}

void SdlRuntime::CountedLoop(Value& counter, Value start, Value end, Value step) {
  RunPacedLoop(counter, start, end, step);
}

Status SdlRuntime::HideWindow() {
  SDL_HideWindow(state_->window.get());
  return (SDL_GetWindowFlags(state_->window.get()) & SDL_WINDOW_HIDDEN) != 0 ? Status::kOk : Status::kFailed;
}

void SdlRuntime::End() {
  SDL_Quit();
  std::exit(EXIT_SUCCESS);
}

}  // namespace form
