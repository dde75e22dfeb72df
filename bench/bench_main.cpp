// Runs every benchmark on one private Xvfb and prints one table: each figure
// beside its reference from the same run, the ratio, the target, a verdict.
//   hh-bench [--runs N]
#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/in_process.h"
#include "bench/launches.h"
#include "platform/layout.h"
#include "platform/paced_loop.h"

namespace {

// Default number of runs; `--runs N` replaces it, and any value below 1, including a non-numeric
// argument that atoi turns into 0, becomes 1.
constexpr int kMinRuns = 15;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kPictureFloorMiB =
    19.0 * layout::kPictureWidth * layout::kPictureHeight * 4 / kMiB;  // 19 pictures, 4 bytes a pixel
// The same two delays the window class stores in k: at activation, and on each pointer move in
// mouse-step mode.
constexpr long kStartDelay = 1000000;
constexpr long kMouseStepDelay = 10000;
constexpr double kStartupTarget = 1.5;
constexpr double kMemoryTargetMiB = 45.0;
constexpr double kPassTarget = 1.2;
constexpr double kStartPaceTolerance = 0.01;
constexpr double kMouseStepTolerance = 0.05;
constexpr double kDecodeTarget = 1.1;
constexpr double kStartPaceCpuTarget = 5.0;  // per cent of a core

// Takes the vector by value, so sorting leaves the caller's copy in order. Odd size {3, 1, 2}
// gives 2; even size {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The counted loop runs end + 1 passes, each paced to kLoopStepCost.
double LoopMs(long end) {
  // For example, end = 1000000 gives 1000001 times the step cost in milliseconds.
  return static_cast<double>(end + 1) * std::chrono::duration<double, std::milli>(form::kLoopStepCost).count();
}

// Only the first field, the one-minute average; "?" when the file cannot be read.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one.empty() ? "?" : one;
}

// Takes the text after the first "model name" line's colon and space. The Xvfb size is fixed text,
// not read from the server.
std::string Machine() {
  std::string cpu = "unknown processor";
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("model name", 0) == 0) {
      cpu = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname names{};
  uname(&names);
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  char text[512];
  std::snprintf(text, sizeof text, "%s, %u cores, Linux %s, SDL %d.%d.%d, Xvfb 1920x1080x24", cpu.c_str(),
                std::thread::hardware_concurrency(), names.release, sdl.major, sdl.minor, sdl.patch);
  return text;
}

// One table line, formatted in advance; figure, target and verdict point at string literals.
struct Row {
  const char* figure;
  std::string value;
  std::string reference;
  std::string ratio;
  const char* target;
  const char* verdict;
};

// Formats a single double; snprintf truncates anything past 63 characters.
std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  int runs = kMinRuns;
  // The only accepted argument is `--runs N`. Any other argument, or `--runs` as the last
  // argument, prints the usage line and exits with status 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
      return 2;
    }
  }
  // Failures from the server, the launcher or the benchmarks end the run here and exit with status
  // 1.
  try {
    const std::string load_before = LoadAverage();
    // The server must outlive the launcher, which keeps a reference to it, so both live for the
    // whole block.
    const bench::XServer server;
    std::fprintf(stderr, "Xvfb on %s\n", server.name().c_str());
    bench::Launcher launcher(server, BENCH_ASSETS);
    std::vector<double> feh, first, rss, period_start, period_mouse, cpu;
    std::vector<double> pass, bare_blit, observed_pass, observed_still_pass, decode, bare_decode;
    for (int i = 0; i < runs; ++i) {
      std::fprintf(stderr, "run %d of %d\r", i + 1, runs);
      // The in-process figures come from a forked child on every run, before the launches, so each
      // kind of figure is taken under the same load.
      const bench::InProcessFigures in = bench::RunInProcessApart(server.name(), BENCH_ASSETS);
      pass.push_back(in.pass);
      bare_blit.push_back(in.bare_blit);
      observed_pass.push_back(in.observed_pass);
      observed_still_pass.push_back(in.observed_still_pass);
      decode.push_back(in.decode);
      bare_decode.push_back(in.bare_decode);
      // Alternated, so that both see the same state of the machine.
      feh.push_back(launcher.FehFirstPicture());
      const bench::ProgramRun run = launcher.Program(BENCH_PROGRAM);
      first.push_back(run.first_picture_ms);
      rss.push_back(run.peak_rss_mib);
      period_start.push_back(run.period_start_ms);
      period_mouse.push_back(run.period_mouse_ms);
      cpu.push_back(run.cpu_percent);
    }
    std::fprintf(stderr, "\nempty windows...\n");
    // Taken once after the loop. EmptyWindows starts all `runs` of them side by side, since memory
    // does not depend on timing.
    const double empty_mib = Median(launcher.EmptyWindows(BENCH_EMPTY_WINDOW, runs));

    // In-process medians are in seconds and are scaled here to milliseconds. The launcher's
    // figures are already in milliseconds.
    const double pass_ms = Median(pass) * 1e3;
    const double blit_ms = Median(bare_blit) * 1e3;
    const double observed_pass_ms = Median(observed_pass) * 1e3;
    const double observed_still_ms = Median(observed_still_pass) * 1e3;
    const double decode_ms = Median(decode) * 1e3;
    const double bare_decode_ms = Median(bare_decode) * 1e3;
    const double first_ms = Median(first);
    const double feh_ms = Median(feh);
    const double rss_mib = Median(rss);
    const double floor_mib = kPictureFloorMiB + empty_mib;
    const double start_ms = Median(period_start);
    // The reference period is the counted loop plus one pass as measured under a damage observer,
    // because the period itself is timed through damage events.
    const double start_ref = LoopMs(kStartDelay) + observed_pass_ms;
    const double mouse_ms = Median(period_mouse);
    // Mouse-step mode shows the same picture again, so its reference uses the still-pass cost.
    const double mouse_ref = LoopMs(kMouseStepDelay) + observed_still_ms;
    const double cpu_percent = Median(cpu);
    // What the processor must do at the least: show a picture and handle events once a pass.
    const double floor_percent = 100.0 * pass_ms / start_ref;

    // For most rows the verdict compares the ratio with its target. The memory and processor rows
    // compare the absolute figure, 45 MiB and 5 % of a core, and show their ratio only for
    // reference.
    const std::vector<Row> rows{
        {"exec to first picture on screen", Format("%.1f ms", first_ms), Format("feh %.1f ms", feh_ms),
         Format("%.2f", first_ms / feh_ms), "<= 1.5 x", Verdict(first_ms <= kStartupTarget * feh_ms)},
        {"peak resident memory, first 5 s", Format("%.1f MiB", rss_mib),
         Format("%.1f MiB", kPictureFloorMiB) + " + empty window " + Format("%.1f MiB", empty_mib) + " = " +
             Format("%.1f MiB", floor_mib),
         Format("%.2f", rss_mib / floor_mib), "<= 45 MiB", Verdict(rss_mib <= kMemoryTargetMiB)},
        {"one pass outside the counted loop", Format("%.1f us", pass_ms * 1e3),
         Format("bare blit + update %.1f us", blit_ms * 1e3), Format("%.2f", pass_ms / blit_ms), "<= 1.2 x",
         Verdict(pass_ms <= kPassTarget * blit_ms)},
        {"pass period, k = 1000000", Format("%.3f ms", start_ms), Format("%.3f ms", start_ref),
         Format("%.4f", start_ms / start_ref), "within 1 %",
         Verdict(std::abs(start_ms / start_ref - 1) <= kStartPaceTolerance)},
        {"pass period, k = 10000 (mouse step)", Format("%.4f ms", mouse_ms), Format("%.4f ms", mouse_ref),
         Format("%.3f", mouse_ms / mouse_ref), "within 5 %",
         Verdict(std::abs(mouse_ms / mouse_ref - 1) <= kMouseStepTolerance)},
        {"decoding the 19 pictures", Format("%.1f ms", decode_ms), Format("bare TurboJPEG %.1f ms", bare_decode_ms),
         Format("%.2f", decode_ms / bare_decode_ms), "<= 1.1 x", Verdict(decode_ms <= kDecodeTarget * bare_decode_ms)},
        {"processor time at the start pace", Format("%.1f %% of a core", cpu_percent),
         Format("one pass outside the loop every %.1f ms: ", start_ref) + Format("%.1f %%", floor_percent),
         Format("%.1f", cpu_percent / floor_percent), "<= 5 % of a core", Verdict(cpu_percent <= kStartPaceCpuTarget)},
    };
    // The load average is read again here, so the reader can see whether the machine's load
    // changed during the run.
    std::printf("Medians of %d runs each; machine: %s; load average %s at the start, %s at the end\n\n", runs,
                Machine().c_str(), load_before.c_str(), LoadAverage().c_str());
    std::printf(
        "Pass periods are timed by X damage events, which add to each pass; their references add the pass "
        "cost under the same watch: %.1f us playing, %.1f us showing the same picture again after mouse-step "
        "mode's wait.\n\n",
        observed_pass_ms * 1e3, observed_still_ms * 1e3);
    // A Markdown table, one line for each row.
    std::printf("| figure | measured | reference, same run | ratio | target | verdict |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
      std::printf("| %s | %s | %s | %s | %s | %s |\n", row.figure, row.value.c_str(), row.reference.c_str(),
                  row.ratio.c_str(), row.target, row.verdict);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hh-bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
