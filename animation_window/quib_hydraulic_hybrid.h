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
  form::Variant k;   // delay: DelayStep makes floor(k) + 1 empty passes
  form::Variant l;   // frame number, 0 to 17
  form::Variant m;   // 1 while running backward
  form::Variant mm;  // 1 while running forward after "," or "+"
  form::Variant n;   // step command: 1 running, 0 or empty stopped, or a one-shot code
  form::Variant nn;
  form::Variant m1;  // m, mm and n saved on entering mouse-step mode
  form::Variant mm1;
  form::Variant n1;
  form::Variant st;
  form::Variant ke;
  form::Variant ke1;
  form::Variant nm;  // 1 in mouse-step mode
  form::Variant nmm;
  form::Variant yyy;  // pointer Y at the last move in mouse-step mode
  form::Variant hl;   // frame bank: the picture index is l + hl * v2
  form::Variant updo;
  form::Variant v1;   // 17: added to step one frame back
  form::Variant v2;   // 18: the number of frames
  form::Variant rrr;  // 1 shows the text panel in place of the frames

 private:
  static constexpr int kPictureCount = 19;
  std::array<form::PictureRef, kPictureCount> pics;

 public:
  // Fills pics, starts the playback and never returns.
  void Form_Activate() override;
  void Picture1_Click() override;
  void Picture1_DblClick() override;

 private:
  void DelayStep();

 public:
  void Picture1_KeyPress(std::int16_t& KeyAscii) override;
  void Picture1_MouseMove(std::int16_t& Button, std::int16_t& Shift, float& X, float& Y) override;

 private:
  friend class PictureTableProbe;  // lets tests see what activation stored

  form::FormRuntime& runtime_;
};
