#include "platform/error_report.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

namespace form {

namespace {

constexpr const char* kProgram = "hydraulic-hybrid";

// The process showing the box, 0 while none is shown. Read in a forked child.
std::atomic<pid_t> box_shower{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

// SDL shows the X11 box from a child that it forks; left alone, that child
// would keep the box on the screen after the program ended.
void DieWithBoxShower() {
  const pid_t shower = box_shower.load();
  if (shower == 0) return;
  // Whatever this child forks in turn is not the box.
  box_shower = 0;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The shower may have ended before the line above could take effect.
  if (getppid() != shower) _exit(1);
}

// The error is reported already: the signal dismisses the box, as closing
// it does. _exit, as little else is safe in a handler.
void EndOnSignal(int /*signal*/) { _exit(1); }

// While the box waits for the user, SIGTERM and SIGINT end the program and
// the box. SDL's own handlers only queue a quit event that nothing reads
// any more.
class SignalsEndTheBox {
 public:
  SignalsEndTheBox() {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(nullptr, nullptr, DieWithBoxShower); });
    box_shower = getpid();
    struct sigaction end {};
    end.sa_handler = EndOnSignal;
    sigemptyset(&end.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
      sigaction(kSignals[i], nullptr, &previous_[i]);
      // One ignored from the start (a background job of a script) stays
      // ignored, as SDL leaves it during play.
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &end, nullptr);
    }
  }
  SignalsEndTheBox(const SignalsEndTheBox&) = delete;
  SignalsEndTheBox& operator=(const SignalsEndTheBox&) = delete;
  ~SignalsEndTheBox() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    box_shower = 0;
  }

 private:
  static constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};
  std::array<struct sigaction, 2> previous_{};
};

void Report(const std::string& what, SDL_Window* owner) {
  std::fprintf(stderr, "%s: run-time error: %s\n", kProgram, what.c_str());
  std::fflush(stderr);
  if (owner == nullptr) return;
  const std::string message = "Run-time error:\n\n" + what;
  const SignalsEndTheBox signals;
  // The line on stderr stands alone when the box cannot be shown.
  static_cast<void>(SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kProgram, message.c_str(), owner));
}

}  // namespace

int RunReportingErrors(const std::function<void()>& program, const std::function<SDL_Window*()>& owner) {
  try {
    program();
    return 0;
  } catch (const std::exception& error) {
    Report(error.what(), owner ? owner() : nullptr);
  }
  return 1;
}

}  // namespace form
