/*
 * Starts a private Xvfb, runs the program under test on it, finds its window by caption and then
 * samples the window's client area to tell which reference picture it shows. Pictures decodes
 * every reference image once and matches a captured area against them, first by hash and then by
 * pixels. Session captures through shared memory when the server allows it, or else through
 * XGetImage. It counts passes by comparing the serial of each DAMAGE event with the serial of the
 * capture request. Read, ReadAfterUpdate and the recording loops build on that count, and MovesBy,
 * Close and the other assertions judge the samples they return. Input goes in through XTest, with
 * pauses so that key presses are not taken as repeats and clicks are not paired into
 * double-clicks.
 */
#include "tests/window/harness.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "platform/layout.h"
#include "tests/support/reference_pictures.h"

namespace window_test {

namespace {

// Geometry and count come from the program's own layout, so the harness reads the same picture
// size, border and number of images that the program draws.
constexpr int kPictureWidth = layout::kPictureWidth;
constexpr int kPictureHeight = layout::kPictureHeight;
constexpr int kBorder = layout::kPicture1.border_pixels;
constexpr int kPictureCount = layout::kImageCount;
// SDL pairs clicks within 500 ms, timed when it pumps events, so a pass of
// the playback loop adds to the gap that it sees.
constexpr auto kClickGap = 800ms;
// Injected presses of one key within about 1 ms count as a repeat.
constexpr auto kKeyGap = 8ms;

// Every harness failure is thrown as an exception carrying its message, so it leaves deep helper
// calls and reaches the test that made them.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The harness reads windows that may vanish under it (the program ending);
// such errors are expected, and Xlib's default handler would exit.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Multiply-xor hash over each pixel's low 24 bits, so a top byte left over from capture never
// changes the result; it only has to agree between the decoded pictures and Identify's area, both
// 0x00RRGGBB.
std::uint64_t Hash(const std::uint32_t* pixels, std::size_t count) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::size_t i = 0; i < count; ++i) h = (h ^ (pixels[i] & 0xFFFFFFu)) * 1099511628211ULL;
  return h;
}

// Reads an image's 32-bit pixels as 0x00RRGGBB from each channel's top eight
// bits: the whole channel at depth 24, its upper part at depth 30.
class RgbReader {
 public:
  // Accepts only 32-bit little-endian pixels whose three masks each hold at least eight bits
  // within 32; anything else yields nullopt, and callers then treat the image as unreadable.
  static std::optional<RgbReader> For(const XImage& image) {
    if (image.bits_per_pixel != 32 || image.byte_order != LSBFirst) return std::nullopt;
    const auto red = TopByteShift(image.red_mask), green = TopByteShift(image.green_mask),
               blue = TopByteShift(image.blue_mask);
    if (!red || !green || !blue) return std::nullopt;
    return RgbReader(*red, *green, *blue);
  }
  // Shifts each channel's top byte down to bit 0 and packs the three, discarding any bits below
  // the top eight.
  std::uint32_t operator()(std::uint32_t pixel) const {
    return ((pixel >> red_) & 0xFFu) << 16 | ((pixel >> green_) & 0xFFu) << 8 | ((pixel >> blue_) & 0xFFu);
  }
  // Row y of image, from column left, `count` pixels, into out.
  void ReadRow(const XImage& image, int y, int left, int count, std::uint32_t* out) const {
    // Rows are bytes_per_line apart, which can exceed width * 4 when rows are padded, so each row
    // starts from its own byte offset.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line);
    for (int x = 0; x < count; ++x) out[x] = (*this)(row[left + x]);
  }

 private:
  RgbReader(int red, int green, int blue) : red_(red), green_(green), blue_(blue) {}
  // Shift that brings the mask's highest eight bits down to bit 0. Depth 24, red 0xFF0000: 16
  // trailing zeros and 8 bits give shift 16. Depth 30, red 0x3FF00000: 20 trailing zeros and 10
  // bits give shift 22, keeping the top eight of ten.
  static std::optional<int> TopByteShift(unsigned long mask) {
    // A mask wider than 32 bits cannot fit the 32-bit pixel that operator() reads.
    if (mask == 0 || mask > 0xFFFFFFFFUL) return std::nullopt;
    const int bits = std::popcount(mask);
    // Fewer than eight bits cannot supply a top byte, so such visuals are refused.
    if (bits < 8) return std::nullopt;
    return std::countr_zero(mask) + bits - 8;
  }
  int red_, green_, blue_;
};

}  // namespace

// ---------------------------------------------------------------- Pictures

const Pictures& Pictures::Get() {
  // Built on first use and kept for the life of the process; later calls reuse the decoded
  // pictures.
  static const Pictures pictures;
  return pictures;
}

// Decodes the assets in index order, so picture i here is index i wherever Identify's answer is
// used.
Pictures::Pictures() {
  for (int i = 0; i < kPictureCount; ++i) {
    const std::string path = support::PicturePath(WINDOW_TEST_ASSETS, i);
    auto pixels = support::DecodeReference(path);
    // Identical pictures would make Identify's answer ambiguous, because it returns the first
    // index whose pixels match.
    for (const auto& other : pixels_) {
      if (other == pixels) Fail(path + " equals an earlier picture; pictures must differ to be told apart");
    }
    pixels_.push_back(std::move(pixels));
  }
  // Hashes are taken after all decoding is done, so that hashes_[i] lines up with pixels_[i].
  for (int i = 0; i < kPictureCount; ++i) {
    hashes_.push_back(Hash(pixels_[static_cast<std::size_t>(i)].data(), pixels_[static_cast<std::size_t>(i)].size()));
  }
}

// Returns kNone when the image's pixel format is unreadable or the picture-sized area at (left,
// top) does not fit inside it. Otherwise it converts that area to 0x00RRGGBB, hashes it, and
// compares pixels only for pictures whose hash agrees.
int Pictures::Identify(const XImage& image, int left, int top) const {
  const auto reader = RgbReader::For(image);
  if (!reader || image.width < left + kPictureWidth || image.height < top + kPictureHeight) return kNone;
  // A reused buffer saves an allocation on every read; because the buffer is shared, calls on the
  // one instance must not overlap.
  std::vector<std::uint32_t>& area = scratch_;
  area.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  for (int y = 0; y < kPictureHeight; ++y) {
    reader->ReadRow(image, top + y, left, kPictureWidth, area.data() + static_cast<std::ptrdiff_t>(y) * kPictureWidth);
  }
  const std::uint64_t h = Hash(area.data(), area.size());
  for (int i = 0; i < kPictureCount; ++i) {
    // A hash only nominates; the pixels decide.
    if (hashes_[static_cast<std::size_t>(i)] == h && pixels_[static_cast<std::size_t>(i)] == area) return i;
  }
  return kNone;
}

// Both samples must show a frame (not kNone or the text panel) and be 1 to 8 passes apart.
// kClosePasses is 9, so a gap of 4 passes counts and a gap of 9 does not.
bool Close(const Sample& a, const Sample& b) {
  auto frame = [](int picture) { return picture >= 0 && picture < kFrameCount; };
  const long passes = b.pass - a.pass;
  return frame(a.picture) && frame(b.picture) && passes > 0 && passes < kClosePasses;
}

// Walks the samples that show a picture and checks each consecutive pair, skipping pairs that
// involve the text panel, while counting the pairs that are close. Faults and a digest of what was
// seen go into the failure message.
testing::AssertionResult MovesBy(const std::vector<Sample>& samples, int step, int min_judged) {
  int judged = 0;
  std::string faults;
  auto fault = [&](const std::string& what) {
    // Stops adding faults once the text reaches 200 characters, so a long bad run keeps the
    // message readable.
    if (faults.size() < 200) faults += " " + what + ";";
  };
  const Sample* previous = nullptr;
  for (const Sample& sample : samples) {
    if (sample.picture == kNone) continue;
    // Any appearance of the text panel is a fault by itself, and it also removes the pair checks
    // on either side of it.
    if (sample.picture == kTextPanel) fault("text panel shown");
    if (previous != nullptr && previous->picture != kTextPanel && sample.picture != kTextPanel) {
      const long passes = sample.pass - previous->pass;
      // Expected advance over `passes` passes. For step -1 and 3 passes, -3 % 18 is -3 in C++ and
      // Forward(0, -3) maps it to 15; a move from frame 5 to frame 2 gives Forward(5, 2) = 15, so
      // it matches.
      const int want = Forward(0, static_cast<int>(step * passes % kFrameCount));
      if (Forward(previous->picture, sample.picture) != want) {
        fault(std::to_string(previous->picture) + "->" + std::to_string(sample.picture) + " in " +
              std::to_string(passes) + " passes");
      }
      // Distant pairs are still checked for consistency but do not count toward min_judged, since
      // a gap of 9 or more passes cannot tell one step from another.
      if (Close(*previous, sample)) ++judged;
    }
    previous = &sample;
  }
  std::string seen;
  int shown = 0;
  for (const Sample& sample : samples) {
    if (sample.picture == kNone) continue;
    // The digest lists at most 60 shown samples, then an ellipsis.
    if (++shown > 60) {
      seen += " ...";
      break;
    }
    seen += " " + std::to_string(sample.picture) + "@" + std::to_string(sample.pass);
  }
  if (!faults.empty()) return testing::AssertionFailure() << "not by " << step << ":" << faults << " seen:" << seen;
  if (judged < min_judged) {
    return testing::AssertionFailure() << "only " << judged << " pairs of frames seen close enough to judge, wanted "
                                       << min_judged << "; seen (picture@pass):" << seen;
  }
  return testing::AssertionSuccess();
}

// Counts the kNone samples; any at all is a failure, with the count in the message.
testing::AssertionResult EveryReadShowsAPicture(const std::vector<Sample>& samples) {
  const auto unmatched =
      std::count_if(samples.begin(), samples.end(), [](const Sample& sample) { return sample.picture == kNone; });
  if (unmatched == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << unmatched << " of " << samples.size() << " reads matched no picture";
}

// ---------------------------------------------------------------- Session

Session::Session(const SessionOptions& options) {
  (void)signal(SIGPIPE, SIG_IGN);
  // Installed before any connection is opened, so errors on every later request are ignored.
  XSetErrorHandler(IgnoreXError);
  Pictures::Get();  // fail before starting anything if the assets are unreadable
  // Server first, then keysyms: BindExtraKeysyms needs the display, and the bindings must be in
  // place before the program starts.
  StartServer(options.depth);
  BindExtraKeysyms(options.extra_keysyms);

  // A window that opens under a resting pointer gets a move event, which
  // would set the pace before the test does anything.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), 5, 5, CurrentTime);
  // The sync makes the server handle the pointer move before the program is launched.
  XSync(display_, False);

  // The program connects to this private display; the second entry and the caller's entries are
  // passed on as support::Child takes them.
  std::vector<std::string> env = {"DISPLAY=" + display_name_, "WAYLAND_DISPLAY"};
  env.insert(env.end(), options.env.begin(), options.env.end());
  program_.Start(options.command, env, -1, options.output);
  FindWindow(options.start_deadline);
  SetUpCapture();
  WatchUpdates();
  // Activation overwrites what keys stored while the pictures loaded, so the
  // tests begin once the loop runs: its first pass shows frame 1, not 0.
  if (options.await_playback && !WaitFor([](int p) { return p > 0 && p < kFrameCount; }, kStartDeadline)) {
    Fail("the playback never showed a frame other than 0");
  }
}

// Sets up a shared-memory image the size of the client area. Any step that fails returns with
// shm_image_ still null, and Capture then falls back to XGetImage.
void Session::SetUpCapture() {
  if (!XShmQueryExtension(display_)) return;
  const int screen = DefaultScreen(display_);
  XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), DefaultDepth(display_, screen), ZPixmap,
                                  nullptr, &shm_, layout::kClientWidth, layout::kClientHeight);
  if (image == nullptr) return;
  // The segment is sized from the image's own stride and height, so padded rows fit.
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  if (shm_.shmid < 0) {
    XDestroyImage(image);
    return;
  }
  void* address = shmat(shm_.shmid, nullptr, 0);
  const bool mapped = reinterpret_cast<std::intptr_t>(address) != -1;  // shmat fails with (void*)-1
  shm_.shmaddr = image->data = mapped ? static_cast<char*>(address) : nullptr;
  shm_.readOnly = False;
  // XShmAttach runs only when shmat has mapped the segment.
  const bool attached = mapped && XShmAttach(display_, &shm_);
  // The sync makes the server carry out the attach before the segment is marked for removal below.
  XSync(display_, False);
  // Marked for removal now, so the segment goes with the last detach even
  // if this process dies.
  shmctl(shm_.shmid, IPC_RMID, nullptr);
  // On a failed attach, the mapping is undone and data is cleared before XDestroyImage, so Xlib
  // does not free memory that malloc never handed out.
  if (!attached) {
    if (mapped) shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    return;
  }
  shm_image_ = image;
}

// DAMAGE is required, unlike shared memory, because without update events Read cannot count
// passes. Raw rectangles report each damage as it happens, so no XDamageSubtract is needed to keep
// the events coming.
void Session::WatchUpdates() {
  int error_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_base_, &error_base)) Fail("no DAMAGE extension on the server");
  damage_ = XDamageCreate(display_, window_, XDamageReportRawRectangles);
  XSync(display_, False);
}

// Drains every queued event without blocking. Only DAMAGE notifications are kept, each keyed by
// its serial, and all other events are dropped.
void Session::TakeUpdates() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == damage_event_base_ + XDamageNotify) updates_after_last_read_.push_back(event.xany.serial);
  }
}

// Both paths return images the session owns: the shared one is refilled in place, and the plain
// one is replaced on each call. A failed read, such as of a window that has gone, returns null,
// because X errors are ignored.
XImage* Session::Capture() {
  if (shm_image_ != nullptr) {
    return XShmGetImage(display_, window_, shm_image_, 0, 0, AllPlanes) ? shm_image_ : nullptr;
  }
  if (plain_image_ != nullptr) XDestroyImage(plain_image_);
  plain_image_ = XGetImage(display_, window_, 0, 0, layout::kClientWidth, layout::kClientHeight, AllPlanes, ZPixmap);
  return plain_image_;
}

// The program is killed first and the server-side resources are released while the connection is
// still open. The server is killed last, after the display is closed.
Session::~Session() {
  program_.Kill();
  if (damage_ != 0) XDamageDestroy(display_, damage_);
  if (plain_image_ != nullptr) XDestroyImage(plain_image_);
  if (shm_image_ != nullptr) {
    // Detaches on the server side before the local unmap, mirroring the order of the attach.
    XShmDetach(display_, &shm_);
    XDestroyImage(shm_image_);
    shmdt(shm_.shmaddr);
  }
  if (display_ != nullptr) XCloseDisplay(display_);
  server_.Kill();
}

// Starts Xvfb at the harness screen size and the requested depth, then insists on XTest, which
// every input method here needs.
void Session::StartServer(int depth) {
  display_name_ = support::StartXvfb(server_, kScreenWidth, kScreenHeight, depth, {}, kStartDeadline);
  display_ = XOpenDisplay(display_name_.c_str());
  if (display_ == nullptr) Fail("cannot open display " + display_name_);
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) Fail("no XTest on the server");
}

// Walks downward from the highest keycode and binds each extra keysym to the next code that
// carries no symbol at all. The keysym goes on both the unshifted and the shifted level, so Key
// never needs Shift for it.
void Session::BindExtraKeysyms(const std::vector<KeySym>& keysyms) {
  if (keysyms.empty()) return;
  int min_code, max_code;
  XDisplayKeycodes(display_, &min_code, &max_code);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(display_, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per_code);
  std::size_t next = 0;
  for (int code = max_code; code >= min_code && next < keysyms.size(); --code) {
    const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - min_code) * per_code;
    // A keycode with any symbol on any level is in use and is skipped.
    if (std::any_of(syms, syms + per_code, [](KeySym s) { return s != NoSymbol; })) continue;
    KeySym both[2] = {keysyms[next], keysyms[next]};
    // Two keysyms per code, one code changed: level 0 and level 1 both give the symbol.
    XChangeKeyboardMapping(display_, code, 2, both, 1);
    ++next;
  }
  XFree(map);
  XSync(display_, False);
  // Checked after the cleanup, so the map is freed and the partial bindings synced even when this
  // fails.
  if (next < keysyms.size()) Fail("no spare keycode to bind a keysym to");
}

// Checks only the direct children of the root and stops at the first viewable one whose WM_NAME
// bytes equal name. A window without a byte-format WM_NAME never matches. Returns 0 when nothing
// matches or the tree query fails.
Window Session::ShownWindowNamed(const std::string& name) {
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == 0; ++i) {
      if (IsShown(children[i]) && PropertyBytes(display_, children[i], "WM_NAME") == name) found = children[i];
    }
    if (children != nullptr) XFree(children);
  }
  return found;
}

// A failed attribute read, such as for a destroyed window, counts as not shown.
bool Session::IsShown(Window target) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display_, target, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Polls every 10 ms. It gives up with 0 at the deadline, or as soon as the program is no longer
// running, so a crash does not cost the whole wait.
Window Session::AwaitWindow(const std::string& name, Clock::duration deadline) {
  const auto end = Clock::now() + deadline;
  for (;;) {
    if (const Window found = ShownWindowNamed(name); found != 0) return found;
    if (Clock::now() >= end || !program_.Running()) return 0;
    std::this_thread::sleep_for(10ms);
  }
}

void Session::FindWindow(Clock::duration deadline) {
  // The caption is ASCII, which every text encoding of WM_NAME keeps as it is.
  window_ = AwaitWindow(std::string(layout::kCaption), deadline);
  if (window_ == 0) {
    Fail(program_.Running() ? "no window with the program's caption showed"
                            : "the program ended before its window showed");
  }
  Window child;
  // Root coordinates of the client origin, which MoveTo adds to client pixels to get screen
  // positions.
  XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &window_x_, &window_y_, &child);
  // No window manager runs here; one would give the new window the focus.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XSync(display_, False);
}

// Converts the whole capture row by row; the result is empty when the capture fails or its pixel
// format is not one RgbReader reads.
std::vector<std::uint32_t> Session::Grab() {
  const XImage* image = Capture();
  if (image == nullptr) return {};
  const auto reader = RgbReader::For(*image);
  if (!reader) return {};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(image->width) * image->height);
  for (int y = 0; y < image->height; ++y) {
    reader->ReadRow(*image, y, 0, image->width, out.data() + static_cast<std::ptrdiff_t>(y) * image->width);
  }
  return out;
}

// Counts the passes made before this capture: every queued DAMAGE event with a serial below the
// capture's serial came before it and counts as one pass. Events at or after that serial stay
// queued for the next read. The picture is identified inside the border, at (kBorder, kBorder).
Sample Session::Read() {
  // The capture is the read's first request.
  const unsigned long serial = NextRequest(display_);
  const XImage* image = Capture();
  // The capture's reply has arrived, and with it every event sent before it.
  TakeUpdates();
  // Example: with capture serial 500 and queued serials 480, 495 and 503, two are popped, passes_
  // grows by 2, and 503 waits for the next read.
  while (!updates_after_last_read_.empty() && updates_after_last_read_.front() < serial) {
    updates_after_last_read_.pop_front();
    ++passes_;
  }
  return {image == nullptr ? kNone : Pictures::Get().Identify(*image, kBorder, kBorder), passes_};
}

Sample Session::ReadAfterUpdate(Clock::time_point end) {
  // The screen holds still between updates; reading it now and then anyway
  // keeps a program that has stopped drawing from hanging a wait.
  constexpr auto kLongestWait = 100ms;
  // Waits at most 100 ms, and never past end.
  const auto until = std::min(end, Clock::now() + kLongestWait);
  // Drains the queue before each check. poll wakes on any data on the connection, and the next
  // TakeUpdates decides whether that data was an update.
  for (TakeUpdates(); updates_after_last_read_.empty(); TakeUpdates()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    // Also stops when less than 1 ms is left, since the truncated count is then 0.
    if (left <= 0) break;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
  return Read();
}

// Returns at least one sample, even for a zero span.
std::vector<Sample> Session::Record(Clock::duration span) {
  std::vector<Sample> seen{Read()};
  const auto end = Clock::now() + span;
  while (Clock::now() < end) seen.push_back(ReadAfterUpdate(end));
  return seen;
}

// Samples showing no picture are kept in the result, but they neither form pairs nor replace
// last_shown. The loop ends after `pairs` judged pairs or at the deadline, whichever comes first.
std::vector<Sample> Session::RecordPasses(int pairs, Clock::duration deadline) {
  std::vector<Sample> seen{Read()};
  const auto end = Clock::now() + deadline;
  std::optional<Sample> last_shown;
  if (seen.back().picture != kNone) last_shown = seen.back();
  for (int judged = 0; judged < pairs && Clock::now() < end;) {
    const Sample sample = ReadAfterUpdate(end);
    seen.push_back(sample);
    if (sample.picture == kNone) continue;
    if (last_shown && Close(*last_shown, sample)) ++judged;
    last_shown = sample;
  }
  return seen;
}

// since marks the start of the current run of one picture, and last is the latest sample; the
// method returns once such a run spans `passes` passes. Example with passes 8: frame 3 at pass 10
// and still frame 3 at pass 18 gives 18 - 10 = 8, so it returns 3.
int Session::WaitStill(int passes, Clock::duration deadline) {
  const auto end = Clock::now() + deadline;
  Sample since = Read(), last = since;
  for (;;) {
    // A run of kNone never counts as still, however long it lasts.
    if (since.picture != kNone && last.pass - since.pass >= passes) return since.picture;
    if (Clock::now() >= end) return kNone;
    const Sample sample = ReadAfterUpdate(end);
    // A frame seen again a whole cycle later may have moved in between.
    if (sample.picture != since.picture || sample.pass - last.pass >= kFrameCount) since = sample;
    last = sample;
  }
}

// Fails if no keycode yields the keysym. Shift is used only when level 0 of the found code is some
// other symbol and level 1 is this one.
void Session::Key(KeySym keysym) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) Fail(std::string("no key gives ") + XKeysymToString(keysym));
  const bool shifted =
      XkbKeycodeToKeysym(display_, code, 0, 0) != keysym && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  // Each event is synced and followed by kKeyGap, so separate presses never come close enough to
  // count as a repeat.
  auto send = [&](KeyCode c, bool down) {
    XTestFakeKeyEvent(display_, c, down ? True : False, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(kKeyGap);
  };
  if (shifted) send(shift, true);
  send(code, true);
  send(code, false);
  if (shifted) send(shift, false);
}

// Adds the client coordinates to the window origin found in FindWindow.
void Session::MoveTo(int x, int y) {
  XTestFakeMotionEvent(display_, DefaultScreen(display_), window_x_ + x, window_y_ + y, CurrentTime);
  XSync(display_, False);
}

// Sleeps until kClickGap has passed since the last click or double-click.
void Session::AwaitClickGap() {
  const auto ready = last_click_ + kClickGap;
  if (Clock::now() < ready) std::this_thread::sleep_until(ready);
}

void Session::Click() {
  AwaitClickGap();
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
  // Holds the button down for 20 ms between press and release.
  std::this_thread::sleep_for(20ms);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
  // The time is taken after the release, so the gap is measured from the end of the click.
  last_click_ = Clock::now();
}

void Session::DoubleClick() {
  AwaitClickGap();
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(20ms);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    // 60 ms between the two clicks keeps them well inside the 500 ms pairing window noted at
    // kClickGap.
    if (i == 0) std::this_thread::sleep_for(60ms);
  }
  last_click_ = Clock::now();
}

// Sends WM_DELETE_WINDOW only if the window lists it in WM_PROTOCOLS; otherwise it returns false
// without sending anything.
bool Session::RequestClose(Window target) {
  const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
  const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  Atom* list = nullptr;
  int count = 0;
  bool offered = false;
  if (XGetWMProtocols(display_, target, &list, &count) != 0) {
    offered = std::find(list, list + count, delete_window) != list + count;
    XFree(list);
  }
  if (!offered) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(delete_window);
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask, XSendEvent delivers the event to the client that created the target
  // window.
  XSendEvent(display_, target, False, NoEventMask, &event);
  XSync(display_, False);
  return true;
}

// Waits up to kExitDeadline. No status means the program is still running; an end by signal and a
// different exit code each fail with their own message.
testing::AssertionResult EndsWithStatus(Child& program, int code) {
  const auto status = program.WaitExit(kExitDeadline);
  if (!status) return testing::AssertionFailure() << "still running";
  if (!WIFEXITED(*status)) return testing::AssertionFailure() << "ended by signal " << WTERMSIG(*status);
  if (WEXITSTATUS(*status) != code) {
    return testing::AssertionFailure() << "ended with status " << WEXITSTATUS(*status) << ", not " << code;
  }
  return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- TempFile

namespace {
// The process id plus a per-process counter keep names apart across test processes and across
// files within one process.
std::string NewTempPath(const std::string& stem) {
  static int made = 0;
  return testing::TempDir() + stem + "-" + std::to_string(getpid()) + "-" + std::to_string(++made);
}
}  // namespace

TempFile::TempFile(const std::string& stem) : path_(NewTempPath(stem)) {}

// Removing a file that was never created just fails quietly.
TempFile::~TempFile() { std::remove(path_.c_str()); }

// Returns the file's bytes as a string, or an empty string when the file cannot be read yet.
std::string TempFile::Read() const {
  try {
    const std::vector<unsigned char> bytes = support::ReadFile(path_);
    return {bytes.begin(), bytes.end()};
  } catch (const std::runtime_error&) {
    return {};  // nothing has written it yet
  }
}

// ---------------------------------------------------------------- properties

namespace {

// Owns the buffer that XGetWindowProperty hands back and frees it on scope exit, including after
// the early returns in ReadProperty.
struct RawProperty {
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
  ~RawProperty() {
    if (data != nullptr) XFree(data);
  }
};

bool ReadProperty(Display* display, Window window, const char* name, RawProperty& out) {
  // Looks the atom up without creating it: if the name was never interned, no window can carry the
  // property.
  const Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  Atom type;
  unsigned long after;
  // Asks for the whole value in one request. The length is counted in 32-bit units, so LONG_MAX /
  // 4 covers any size.
  if (XGetWindowProperty(display, window, atom, 0, LONG_MAX / 4, False, AnyPropertyType, &type, &out.format, &out.count,
                         &after, &out.data) != Success) {
    return false;
  }
  // A returned type of None means the window does not have the property.
  return type != None;
}

}  // namespace

std::optional<std::string> PropertyBytes(Display* display, Window window, const char* name) {
  RawProperty p;
  // Only the 8-bit format counts as bytes; a 16- or 32-bit property yields nullopt.
  if (!ReadProperty(display, window, name, p) || p.format != 8) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(p.data), p.count);
}

std::optional<std::vector<long>> PropertyLongs(Display* display, Window window, const char* name) {
  RawProperty p;
  if (!ReadProperty(display, window, name, p) || p.format != 32) return std::nullopt;
  // Xlib hands 32-bit items over as longs.
  const long* items = reinterpret_cast<const long*>(p.data);
  // count is the number of items, not bytes, so this copies count longs.
  return std::vector<long>(items, items + p.count);
}

}  // namespace window_test
