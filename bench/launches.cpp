#include "bench/launches.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
// clang-format on
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/layout.h"
#include "tests/support/reference_pictures.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kPictureWidth = layout::kPictureWidth;
constexpr int kPictureHeight = layout::kPictureHeight;
constexpr int kBorder = layout::kPicture1.border_pixels;
constexpr auto kStartDeadline = 10s;
// Leaves the server free between reads, so that polling does not hold back
// the program being timed.
constexpr auto kPollGap = 200us;
// A sparse grid is enough to tell the picture from an empty or grey window.
constexpr int kGridStep = 7;
// feh decodes with its own loader, so its pixels may differ slightly.
constexpr int kChannelTolerance = 8;
constexpr double kMatchingShare = 0.97;
// The program decodes the other 18 pictures, then its loop runs.
constexpr auto kSettle = 400ms;
constexpr auto kStartPaceSpan = 1500ms;
constexpr auto kMouseStepSpan = 500ms;
constexpr auto kPointerGap = 60ms;
constexpr int kMinPasses = 10;
constexpr double kMiB = 1024.0 * 1024.0;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Quietly, on the bench's own server only.
void StartOn(Child& child, const std::vector<std::string>& argv, const std::string& display) {
  child.Start(argv, {"DISPLAY=" + display, "WAYLAND_DISPLAY"}, -1, "/dev/null");
}

// Windows measured here may vanish under a request (their program ending);
// Xlib's default handler would exit.
int IgnoreXError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string StatusField(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
  }
  return {};
}

double PeakRssMiB(pid_t pid) {
  const std::string value = StatusField(pid, "VmHWM");
  if (value.empty()) Fail("no VmHWM for process " + std::to_string(pid));
  return std::stod(value) * 1024.0 / kMiB;  // reported in kB
}

// Processor time of every thread of the process, in seconds: the scheduler's
// own count in nanoseconds, where /proc/<pid>/stat gives only clock ticks.
double CpuSeconds(pid_t pid) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  double ns = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    double on_cpu = 0;
    if (in >> on_cpu) ns += on_cpu;
  }
  if (error) Fail("cannot read " + tasks.string());
  return ns / 1e9;
}

}  // namespace

// ---------------------------------------------------------------- XServer

XServer::XServer()
    : width_(kScreenWidth),
      height_(kScreenHeight),
      // -br: a black root, so that nothing on it looks like a picture.
      name_(support::StartXvfb(server_, width_, height_, 24, {"-br"}, kStartDeadline)) {}

// ---------------------------------------------------------------- Launcher

struct Launcher::Impl {
  const XServer& server;
  std::string assets;
  Display* display = nullptr;
  std::vector<std::uint32_t> first_picture;
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
  int damage_event = 0;

  Impl(const XServer& s, const std::string& folder)
      : server(s), assets(folder), first_picture(support::DecodeReference(support::PicturePath(folder, 0))) {
    XSetErrorHandler(IgnoreXError);
    display = XOpenDisplay(server.name().c_str());
    if (display == nullptr) Fail("cannot open " + server.name());
    int ignored = 0;
    if (!XShmQueryExtension(display)) Fail("no MIT-SHM on the server");
    if (!XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) Fail("no XTest on the server");
    if (!XDamageQueryExtension(display, &damage_event, &ignored)) Fail("no DAMAGE on the server");
    const int screen = DefaultScreen(display);
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                            &shm, kPictureWidth, kPictureHeight);
    if (image == nullptr || image->bits_per_pixel != 32) Fail("no 32-bit shared-memory image");
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (shm.shmid < 0) Fail("shmget");
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    // shmat reports failure as the address -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (shm.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shm)) Fail("shmat");
    XSync(display, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);
  }

  ~Impl() {
    if (image != nullptr) {
      XShmDetach(display, &shm);
      XDestroyImage(image);
      shmdt(shm.shmaddr);
    }
    if (display != nullptr) XCloseDisplay(display);
  }

  // Whether the area at (left, top) of the screen shows 00.jpg now.
  bool ShowsFirstPicture(int left, int top) {
    if (!XShmGetImage(display, DefaultRootWindow(display), image, left, top, AllPlanes)) return false;
    int near = 0;
    int total = 0;
    for (int y = 0; y < kPictureHeight; y += kGridStep) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
      const std::uint32_t* want = first_picture.data() + static_cast<std::ptrdiff_t>(y) * kPictureWidth;
      for (int x = 0; x < kPictureWidth; x += kGridStep) {
        ++total;
        bool close = true;
        for (int shift = 0; shift < 24; shift += 8) {
          const int a = static_cast<int>((row[x] >> shift) & 0xFFU);
          const int b = static_cast<int>((want[x] >> shift) & 0xFFU);
          close = close && std::abs(a - b) <= kChannelTolerance;
        }
        near += close ? 1 : 0;
      }
    }
    return near >= kMatchingShare * total;
  }

  // Milliseconds from `start` until 00.jpg shows at (left, top).
  double AwaitFirstPicture(Clock::time_point start, Child& child, int left, int top) {
    const auto end = start + kStartDeadline;
    while (Clock::now() < end) {
      const bool shown = ShowsFirstPicture(left, top);
      const auto got = Clock::now();
      if (shown) return Ms(got - start);
      if (!child.Running()) Fail("the program ended before it showed a picture");
      std::this_thread::sleep_for(kPollGap);
    }
    Fail("no first picture within the deadline");
  }

  void AwaitEmpty(int left, int top) {
    const auto end = Clock::now() + kStartDeadline;
    while (ShowsFirstPicture(left, top)) {
      if (Clock::now() > end) Fail("a picture stayed on screen after its program ended");
      std::this_thread::sleep_for(1ms);
    }
  }

  void PointerTo(int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
  }

  void Click() {
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(20ms);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
  }

  Window TopLevelAt(int x, int y) {
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) != 0) {
      for (unsigned i = count; i-- > 0 && found == 0;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable && a.x <= x &&
            x < a.x + a.width && a.y <= y && y < a.y + a.height) {
          found = children[i];
        }
      }
      if (children != nullptr) XFree(children);
    }
    if (found == 0) Fail("no window at the picture");
    return found;
  }

  // The median time between picture updates of the window over `span`: each
  // pass shows a picture, and each showing damages the picture's rectangle.
  // A median, so that a pass stretched by another process taking the
  // processor does not count as the program's pace.
  double PassPeriodMs(Damage damage, Clock::duration span) {
    XSync(display, False);
    // Damage that queued up before the span is not timed.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    std::vector<Clock::time_point> seen;
    const auto end = Clock::now() + span;
    const int fd = ConnectionNumber(display);
    while (Clock::now() < end) {
      if (XPending(display) == 0) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 1);
        continue;
      }
      XEvent event;
      XNextEvent(display, &event);
      const auto now = Clock::now();
      if (event.type != damage_event + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (notify.damage == damage && notify.area.width == kPictureWidth && notify.area.height == kPictureHeight) {
        seen.push_back(now);
      }
    }
    if (static_cast<int>(seen.size()) < kMinPasses) Fail("too few passes seen to time them");
    std::vector<double> periods;
    for (std::size_t i = 1; i < seen.size(); ++i) periods.push_back(Ms(seen[i] - seen[i - 1]));
    std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2), periods.end());
    return periods[periods.size() / 2];
  }
};

Launcher::Launcher(const XServer& server, const std::string& assets) : impl_(std::make_unique<Impl>(server, assets)) {}

Launcher::~Launcher() = default;

double Launcher::FehFirstPicture() {
  // feh puts its window at the top-left corner: no window manager runs here.
  Child feh;
  const auto start = Clock::now();
  StartOn(feh, {"feh", "--geometry", "+0+0", impl_->assets + "/00.jpg"}, impl_->server.name());
  const double ms = impl_->AwaitFirstPicture(start, feh, 0, 0);
  feh.Kill();
  impl_->AwaitEmpty(0, 0);
  return ms;
}

ProgramRun Launcher::Program(const std::string& path) {
  const int client_left = (impl_->server.width() - layout::kClientWidth) / 2;
  const int client_top = (impl_->server.height() - layout::kClientHeight) / 2;
  // A window that opens under a resting pointer gets a move event, which
  // would set the pace.
  impl_->PointerTo(impl_->server.width() - 1, impl_->server.height() - 1);

  ProgramRun run;
  Child program;
  const auto start = Clock::now();
  StartOn(program, {path}, impl_->server.name());
  run.first_picture_ms = impl_->AwaitFirstPicture(start, program, client_left + kBorder, client_top + kBorder);

  const Window window = impl_->TopLevelAt(client_left + kBorder, client_top + kBorder);
  const Damage damage = XDamageCreate(impl_->display, window, XDamageReportRawRectangles);
  std::this_thread::sleep_for(kSettle);
  const double cpu_from = CpuSeconds(program.pid());
  const auto cpu_wall_from = Clock::now();
  run.period_start_ms = impl_->PassPeriodMs(damage, kStartPaceSpan);
  run.cpu_percent = 100.0 * (CpuSeconds(program.pid()) - cpu_from) /
                    std::chrono::duration<double>(Clock::now() - cpu_wall_from).count();

  // Click into mouse-step mode; the next move sets the mouse-step pace.
  const int x = client_left + layout::kClientWidth / 2;
  const int y = client_top + layout::kClientHeight / 2;
  impl_->PointerTo(x, y);
  std::this_thread::sleep_for(kPointerGap);
  impl_->Click();
  std::this_thread::sleep_for(kPointerGap);
  impl_->PointerTo(x, y + 1);
  std::this_thread::sleep_for(kPointerGap);
  run.period_mouse_ms = impl_->PassPeriodMs(damage, kMouseStepSpan);
  XDamageDestroy(impl_->display, damage);

  std::this_thread::sleep_until(start + kMemoryWindow);
  if (!program.Running()) Fail("the program ended while being measured");
  run.peak_rss_mib = PeakRssMiB(program.pid());
  program.Kill();
  impl_->PointerTo(impl_->server.width() - 1, impl_->server.height() - 1);
  impl_->AwaitEmpty(client_left + kBorder, client_top + kBorder);
  return run;
}

std::vector<double> Launcher::EmptyWindows(const std::string& path, int count) {
  // Memory does not depend on timing, so they run side by side.
  std::vector<std::unique_ptr<Child>> windows;
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    windows.push_back(std::make_unique<Child>());
    StartOn(*windows.back(), {path}, impl_->server.name());
  }
  std::this_thread::sleep_until(start + kMemoryWindow);
  std::vector<double> peaks;
  for (auto& window : windows) {
    if (!window->Running()) Fail("an empty window ended early");
    peaks.push_back(PeakRssMiB(window->pid()));
    window->Kill();
  }
  return peaks;
}

}  // namespace bench
