#include "bench/in_process.h"

// Google Benchmark before Xlib, whose macros clash with its names.
#include <benchmark/benchmark.h>
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/Xdamage.h>
// clang-format on
// Xlib's Status macro would rewrite form::Status.
#undef Status
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/embedded_pictures.h"
#include "platform/jpeg_decoder.h"
#include "platform/layout.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_runtime.h"
#include "tests/support/reference_pictures.h"

namespace bench {
namespace {

constexpr int kPictureCount = embedded::kPictureCount;
constexpr int kFrameCount = 18;
constexpr double kMinTimeSeconds = 0.2;
constexpr const char* kPass = "pass";
constexpr const char* kBareBlit = "bare_blit";
constexpr const char* kDecode = "decode_19";
constexpr const char* kBareDecode = "bare_decode_19";
constexpr const char* kObservedPass = "observed_pass";
constexpr const char* kObservedStillPass = "observed_still_pass";
constexpr int kObserverPollMs = 10;
constexpr std::int16_t kMouseStepDelay = 10000;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Keeps every run's time per iteration, in seconds, by benchmark; prints nothing.
class MedianReporter final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& /*context*/) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime() /
                                                   benchmark::GetTimeUnitMultiplier(run.time_unit));
    }
  }
  double Median(const std::string& name) const {
    const auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) Fail("no runs of " + name);
    std::vector<double> times = found->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> times_;
};

struct TurboJpegDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};

// What the program must do at the least to hold its 19 pictures: decode each
// into memory of its own, with one decoder.
void BareDecode(benchmark::State& state, const std::vector<std::vector<unsigned char>>& files) {
  const std::unique_ptr<void, TurboJpegDeleter> decoder(tjInitDecompress());
  if (!decoder) Fail("tjInitDecompress");
  constexpr std::size_t kBytes = std::size_t{layout::kPictureWidth} * layout::kPictureHeight * 4;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    std::array<std::unique_ptr<unsigned char[]>, kPictureCount> held;
    for (std::size_t i = 0; i < files.size(); ++i) {
      held[i].reset(new unsigned char[kBytes]);
      if (tjDecompress2(decoder.get(), files[i].data(), files[i].size(), held[i].get(), layout::kPictureWidth, 0,
                        layout::kPictureHeight, TJPF_BGRX, 0) != 0) {
        Fail("bare decode failed");
      }
    }
    benchmark::DoNotOptimize(held);
  }
}

void ProgramDecode(benchmark::State& state, Uint32 pixel_format) {
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
    std::array<form::SurfacePtr, kPictureCount> held;
    for (int i = 0; i < kPictureCount; ++i) {
      held[static_cast<std::size_t>(i)] = form::DecodePicture(embedded::PictureBytes(i), pixel_format, "bench");
    }
    benchmark::DoNotOptimize(held);
  }
}

// A plain window away from the program's, and as many surfaces to copy in
// turn as the playback has frames: a single one would stay in the cache,
// which the program's 18 pictures cannot.
class BareWindow {
 public:
  BareWindow() {
    window_.reset(SDL_CreateWindow("bare blit", 0, 0, layout::kClientWidth, layout::kClientHeight, SDL_WINDOW_SHOWN));
    if (!window_) Fail(std::string("SDL_CreateWindow: ") + SDL_GetError());
    const SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (target == nullptr) Fail(std::string("SDL_GetWindowSurface: ") + SDL_GetError());
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      sources_[i].reset(SDL_CreateRGBSurfaceWithFormat(0, layout::kPictureWidth, layout::kPictureHeight,
                                                       target->format->BitsPerPixel, target->format->format));
      if (!sources_[i] || SDL_SetSurfaceBlendMode(sources_[i].get(), SDL_BLENDMODE_NONE) != 0) Fail("source surface");
      const auto shade = static_cast<Uint8>(i * 255 / sources_.size());
      SDL_FillRect(sources_[i].get(), nullptr, SDL_MapRGB(sources_[i]->format, shade, 90, 160));
    }
  }
  Uint32 pixel_format() const { return sources_[0]->format->format; }
  SDL_Window* window() const { return window_.get(); }
  void Show() {
    SDL_Rect inside{layout::kPicture1.border_pixels, layout::kPicture1.border_pixels, layout::kPictureWidth,
                    layout::kPictureHeight};
    SDL_Surface* target = SDL_GetWindowSurface(window_.get());
    if (target == nullptr || SDL_BlitSurface(sources_[next_].get(), nullptr, target, &inside) != 0 ||
        SDL_UpdateWindowSurfaceRects(window_.get(), &inside, 1) != 0) {
      Fail(std::string("bare blit: ") + SDL_GetError());
    }
    next_ = (next_ + 1) % sources_.size();
  }

 private:
  form::WindowPtr window_;
  std::array<form::SurfacePtr, kFrameCount> sources_;
  std::size_t next_ = 0;
};

// What the pace measurement adds to every pass: a client that takes an X
// damage event for each picture shown, as the launch benchmarks do.
class DamageObserver {
 public:
  explicit DamageObserver(Window window) {
    display_ = XOpenDisplay(nullptr);
    int event_base = 0;
    int error_base = 0;
    if (display_ == nullptr || !XDamageQueryExtension(display_, &event_base, &error_base)) Fail("damage observer");
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
    reader_ = std::thread([this] {
      pollfd p{ConnectionNumber(display_), POLLIN, 0};
      while (!stop_) {
        poll(&p, 1, kObserverPollMs);
        while (XPending(display_) > 0) {
          XEvent event;
          XNextEvent(display_, &event);
        }
      }
    });
  }
  ~DamageObserver() {
    stop_ = true;
    reader_.join();
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }
  DamageObserver(const DamageObserver&) = delete;
  DamageObserver& operator=(const DamageObserver&) = delete;

 private:
  Display* display_ = nullptr;
  Damage damage_ = 0;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The X window of the program's window: the runtime keeps its SDL window to
// itself, and it is the one made before the bare one.
Window ProgramXWindow(SDL_Window* bare) {
  for (Uint32 id = 1; id < SDL_GetWindowID(bare); ++id) {
    SDL_Window* window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      return info.info.x11.window;
    }
  }
  Fail("the program's window is not an X11 window");
}

struct Finished {};

// Runs the benchmarks once the runtime has shown the program's window, as
// the window class would run its loop; ends by throwing Finished.
class BenchEvents final : public form::FormEvents {
 public:
  BenchEvents(form::SdlRuntime& runtime, const std::vector<std::vector<unsigned char>>& files, int repetitions,
              MedianReporter& reporter)
      : runtime_(runtime), files_(files), repetitions_(repetitions), reporter_(reporter) {}

  void OnActivate() override {
    std::array<form::PictureRef, kPictureCount> pics;
    for (int i = 0; i < kPictureCount; ++i) pics[static_cast<std::size_t>(i)] = runtime_.Image(i + 1)->picture();
    const auto box = runtime_.Picture1();
    BareWindow bare;
    // Window surfaces on one screen share its format.
    const Uint32 pixel_format = bare.pixel_format();

    // Playing shows the next frame each pass; mouse-step mode shows the same
    // picture again. Mouse-step mode also waits half a millisecond before
    // each pass, asleep for the most part, and a pass that follows a sleep
    // costs less than one in a tight loop (the X server can run where the
    // program just was); at the start pace the pass is too small a share of
    // the period for its wait to matter, so it is timed in a tight loop.
    auto passes = [&](std::size_t step, std::optional<std::int16_t> wait_steps = std::nullopt) {
      return [&, step, wait_steps](benchmark::State& state) {
        std::size_t frame = 0;
        for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's loop idiom
          if (wait_steps) {
            state.PauseTiming();
            form::Value counter;
            runtime_.CountedLoop(counter, form::Value::Int16(0), form::Value::Int16(*wait_steps),
                                 form::Value::Int16(1));
            state.ResumeTiming();
          }
          if (box->SetPicture(pics[frame]) != form::Status::kOk) Fail("SetPicture failed");
          runtime_.ProcessPendingEvents();
          frame = (frame + step) % kFrameCount;
        }
      };
    };
    const Window program_window = ProgramXWindow(bare.window());
    auto observed = [&](std::size_t step, std::optional<std::int16_t> wait_steps = std::nullopt) {
      return [&, step, wait_steps](benchmark::State& state) {
        const DamageObserver observer(program_window);
        passes(step, wait_steps)(state);
      };
    };
    auto blit = [&](benchmark::State& state) {
      for (auto _ : state) bare.Show();
    };
    // Each figure's runs alternate with its reference's, so that both see
    // the same load on the machine.
    for (int i = 0; i < repetitions_; ++i) {
      for (auto* b : {benchmark::RegisterBenchmark(kPass, passes(1)), benchmark::RegisterBenchmark(kBareBlit, blit),
                      benchmark::RegisterBenchmark(kObservedPass, observed(1)),
                      benchmark::RegisterBenchmark(kObservedStillPass, observed(0, kMouseStepDelay)),
                      benchmark::RegisterBenchmark(kDecode, ProgramDecode, pixel_format),
                      benchmark::RegisterBenchmark(kBareDecode, BareDecode, files_)}) {
        b->UseRealTime()->MinTime(kMinTimeSeconds);
      }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter_);
    benchmark::ClearRegisteredBenchmarks();
    throw Finished{};
  }
  void OnPicture1Click() override {}
  void OnPicture1DblClick() override {}
  void OnPicture1KeyPress(std::int16_t& /*char_code*/) override {}
  void OnPicture1MouseMove(std::int16_t& /*button*/, std::int16_t& /*shift*/, float& /*x*/, float& /*y*/) override {}

 private:
  form::SdlRuntime& runtime_;
  const std::vector<std::vector<unsigned char>>& files_;
  int repetitions_;
  MedianReporter& reporter_;
};

}  // namespace

InProcessFigures RunInProcess(const std::string& display, const std::string& assets, int repetitions) {
  std::vector<std::vector<unsigned char>> files;
  files.reserve(kPictureCount);
  for (int i = 0; i < kPictureCount; ++i) {
    files.push_back(support::ReadFile(support::PicturePath(assets, i)));
  }
  setenv("DISPLAY", display.c_str(), 1);
  MedianReporter reporter;
  {
    form::SdlRuntime runtime;
    BenchEvents events(runtime, files, repetitions, reporter);
    try {
      runtime.Run(events);
    } catch (const Finished&) {
    }
  }
  return {reporter.Median(kPass),         reporter.Median(kBareBlit),
          reporter.Median(kObservedPass), reporter.Median(kObservedStillPass),
          reporter.Median(kDecode),       reporter.Median(kBareDecode)};
}

InProcessFigures RunInProcessApart(const std::string& display, const std::string& assets) {
  int fds[2];
  if (pipe(fds) != 0) Fail("pipe failed");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    close(fds[0]);
    // Only plain numbers cross the pipe; _exit leaves the parent's X
    // connection and files alone.
    try {
      const InProcessFigures figures = RunInProcess(display, assets, 1);
      const bool sent = write(fds[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
      _exit(sent ? 0 : 1);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "in-process benchmarks: %s\n", error.what());
      _exit(1);
    }
  }
  close(fds[1]);
  InProcessFigures figures;
  const bool got = read(fds[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the in-process benchmarks failed");
  return figures;
}

}  // namespace bench
