// What the window class sees of the form runtime: its controls, the event
// processing, the counted loop, the window operation of the end sequence and
// the end of the program. The real runtime works over SDL2; tests use a fake.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime_error.h"
#include "platform/value.h"

namespace form {

// A decoded picture. Its pixels belong to the runtime; the window class only
// passes references around.
class Picture {
 public:
  virtual ~Picture() = default;
};
using PictureRef = std::shared_ptr<const Picture>;

// A hidden Image control of the layout, holding one stored picture.
class ImageControl {
 public:
  virtual ~ImageControl() = default;
  // The very picture that the control holds. Raises a run-time error when the
  // control cannot give one.
  virtual PictureRef picture() = 0;
};

class PictureBox {
 public:
  virtual ~PictureBox() = default;
  // Shows the picture at its own size at the top-left of the box's inside.
  virtual Status SetPicture(PictureRef picture) = 0;
};

// The handlers that the runtime raises, bound to their control and event.
class FormEvents {
 public:
  virtual void OnActivate() = 0;
  virtual void OnPicture1Click() = 0;
  virtual void OnPicture1DblClick() = 0;
  virtual void OnPicture1KeyPress(std::int16_t& char_code) = 0;
  virtual void OnPicture1MouseMove(std::int16_t& button, std::int16_t& shift, float& x, float& y) = 0;

 protected:
  ~FormEvents() = default;
};

class FormRuntime {
 public:
  virtual ~FormRuntime() = default;

  virtual std::shared_ptr<PictureBox> Picture1() = 0;
  // Image1 to Image19, by the number in their name.
  virtual std::shared_ptr<ImageControl> Image(int number) = 0;

  // Handles every window event pending now, running the bound handlers, and
  // returns when none is left.
  virtual void ProcessPendingEvents() = 0;

  // An empty counted loop from start to end by step over counter.
  virtual void CountedLoop(Value& counter, Value start, Value end, Value step) = 0;

  // The window operation that the end sequence makes just before the end.
  virtual Status HideWindow() = 0;

  // Ends the program; no further code of the window runs.
  [[noreturn]] virtual void End() = 0;
};

}  // namespace form
