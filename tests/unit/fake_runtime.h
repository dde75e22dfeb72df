// A form runtime with no display and no clock: it records what the window
// asks of it and runs scripted input inside chosen event-processing calls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation_window/quib_hydraulic_hybrid.h"
#include "platform/form_runtime.h"

namespace fake {

struct Picture final : form::Picture {
  explicit Picture(int index) : index(index) {}
  int index;  // which stored picture: 0 to 17 frames, 18 the text panel
};

// Thrown by End(): the program would have ended here.
struct ProgramEnded {};
// Thrown by ProcessPendingEvents() once the chosen number of calls is reached, so that a
// test gets control back from the endless playback loop.
struct RunStopped {};

class Runtime final : public form::FormRuntime {
 public:
  Runtime();

  std::shared_ptr<form::PictureBox> Picture1() override { return picture_box_; }
  std::shared_ptr<form::ImageControl> Image(int number) override;
  void ProcessPendingEvents() override;
  void CountedLoop(form::Value& counter, form::Value start, form::Value end, form::Value step) override;
  form::Status HideWindow() override;
  [[noreturn]] void End() override;

  // Runs action inside event-processing call number `call` (1-based).
  void At(int call, std::function<void()> action) { script_[call].push_back(std::move(action)); }

  // Settings of a test.
  int stop_at_call = 0;   // ProcessPendingEvents throws RunStopped on this call, after its actions
  int failing_image = 0;  // the Image control that cannot give its picture
  form::Status set_picture_status = form::Status::kOk;
  form::Status hide_status = form::Status::kOk;

  // What the window asked for.
  std::vector<std::string> log;       // "image N", "show P", "loop", "events", "hide", "end"
  std::vector<int> shown;             // every picture put into Picture1, in order
  std::vector<std::uint64_t> passes;  // empty passes of each counted loop
  int event_processing_calls = 0;

 private:
  class Box;
  class Control;

  std::shared_ptr<form::PictureBox> picture_box_;
  std::map<int, std::shared_ptr<form::ImageControl>> images_;
  std::map<int, std::vector<std::function<void()>>> script_;
};

}  // namespace fake

// Reaches the private picture table of the window for tests.
class PictureTableProbe {
 public:
  static const form::PictureRef& Entry(const QuibHydraulicHybrid& window, int index) {
    return window.pics.at(static_cast<std::size_t>(index));
  }
};
