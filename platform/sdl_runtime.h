// The real form runtime: the window of the stored layout over SDL2, with its
// frame set through Xlib and its pictures decoded with TurboJPEG.
#pragma once

#include <memory>

#include "platform/form_runtime.h"

struct SDL_Window;

namespace form {

class SdlRuntime final : public FormRuntime {
 public:
  // Builds the window, hidden, with Picture1 and the 19 Image controls.
  // Raises kOperationFailed when SDL or the display fails.
  SdlRuntime();
  ~SdlRuntime() override;
  SdlRuntime(const SdlRuntime&) = delete;
  SdlRuntime& operator=(const SdlRuntime&) = delete;

  // Shows the window centred, raises Activate once it is shown, and from then
  // on dispatches events to `events`. Never returns; run-time errors from the
  // handlers pass through, and from then on no event reaches `events`.
  [[noreturn]] void Run(FormEvents& events);

  // The window on the screen, for a message box that belongs to it.
  SDL_Window* window() const;

  std::shared_ptr<PictureBox> Picture1() override;
  std::shared_ptr<ImageControl> Image(int number) override;
  void ProcessPendingEvents() override;
  void CountedLoop(Value& counter, Value start, Value end, Value step) override;
  Status HideWindow() override;
  [[noreturn]] void End() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace form
