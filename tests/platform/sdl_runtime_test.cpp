// The real runtime in this process, on a private X server: once a run-time
// error has left Run, the handlers it was given hear nothing more, since their
// owner may be gone by then.
#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

// Handlers whose activation fails, as a broken picture's does; every call
// after that is counted.
class FailingActivation final : public form::FormEvents {
 public:
  void OnActivate() override { form::Raise(form::ErrorCode::kBadPicture, "Image7"); }
  void OnPicture1Click() override { ++calls; }
  void OnPicture1DblClick() override { ++calls; }
  void OnPicture1KeyPress(std::int16_t& /*char_code*/) override { ++calls; }
  void OnPicture1MouseMove(std::int16_t& /*button*/, std::int16_t& /*shift*/, float& /*x*/, float& /*y*/) override {
    ++calls;
  }

  int calls = 0;
};

TEST(SdlRuntime, HandlersHearNoEventOnceAnErrorHasLeftRun) {
  // Declared first so that it goes last: the runtime's X connection must not
  // lose its server.
  support::Child server;
  const std::string display = support::StartXvfb(server, 1920, 1080, 24, {}, 30s);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");

  form::SdlRuntime runtime;
  FailingActivation handlers;
  EXPECT_THROW(runtime.Run(handlers), form::RuntimeError);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "a");
  ASSERT_EQ(SDL_PushEvent(&text), 1) << SDL_GetError();
  runtime.ProcessPendingEvents();
  EXPECT_EQ(handlers.calls, 0);
}

}  // namespace
