// Measurements of whole programs from outside: a private Xvfb, processes
// started and timed from here, the screen read back, X damage counted, and
// /proc read for memory and processor time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace bench {

using Clock = std::chrono::steady_clock;

using support::Child;

// A private Xvfb at 24-bit depth, as the tests use.
class XServer {
 public:
  XServer();
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  Child server_;
  int width_;
  int height_;
  std::string name_;  // after the server, which it comes from
};

// What one launch of the program gave.
struct ProgramRun {
  double first_picture_ms = 0;
  double period_start_ms = 0;  // median pass period at the start pace
  double period_mouse_ms = 0;  // median pass period in mouse-step mode
  double peak_rss_mib = 0;     // VmHWM at the end of the window below
  double cpu_percent = 0;      // processor time at the start pace, of one core
};

inline constexpr auto kMemoryWindow = std::chrono::seconds(5);

class Launcher {
 public:
  // assets: the folder of 00.jpg, the picture that both viewers show first.
  Launcher(const XServer& server, const std::string& assets);
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  // Milliseconds from exec to 00.jpg on screen in feh's own window.
  double FehFirstPicture();
  ProgramRun Program(const std::string& path);
  // VmHWM of `count` empty windows over the memory window, in MiB.
  std::vector<double> EmptyWindows(const std::string& path, int count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bench
