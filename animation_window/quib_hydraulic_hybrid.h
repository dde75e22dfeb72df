// The animation window: 18 frames of the opposed-piston pump engine played
// over and over, a text panel, and the handlers of Picture1 that steer them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/form_runtime.h"

class QuibHydraulicHybrid final : public form::FormEvents {
 public:
  explicit QuibHydraulicHybrid(form::FormRuntime& runtime) : runtime_(runtime) {}

  // The state of the playback, read and written by the handlers and the loop.
  form::Value k;   // delay: DelayStep makes floor(k) + 1 empty passes
  form::Value l;   // frame number, 0 to 17
  form::Value m;   // 1 while running backward
  form::Value mm;  // 1 while running forward after "," or "+"
  form::Value n;   // step command: 1 running, 0 or empty stopped, or a one-shot code
  form::Value nn;
  form::Value m1;  // m, mm and n saved on entering mouse-step mode
  form::Value mm1;
  form::Value n1;
  form::Value st;
  form::Value ke;
  form::Value ke1;
  form::Value nm;  // 1 in mouse-step mode
  form::Value nmm;
  form::Value yyy;  // pointer Y at the last move in mouse-step mode
  form::Value hl;   // frame bank: the picture index is l + hl * v2
  form::Value updo;
  form::Value v1;   // 17: added to step one frame back
  form::Value v2;   // 18: the number of frames
  form::Value rrr;  // 1 shows the text panel in place of the frames

 private:
  static constexpr int kPictureCount = 19;
  std::array<form::PictureRef, kPictureCount> pics;

 public:
  // Fills pics, starts the playback and never returns.
  void OnActivate() override;
  void OnPicture1Click() override;
  void OnPicture1DblClick() override;

 private:
  void DelayStep();

 public:
  void OnPicture1KeyPress(std::int16_t& char_code) override;
  void OnPicture1MouseMove(std::int16_t& button, std::int16_t& shift, float& x, float& y) override;

 private:
  friend class PictureTableProbe;  // lets tests see what activation stored

  form::FormRuntime& runtime_;
};
