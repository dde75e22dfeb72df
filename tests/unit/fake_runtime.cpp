#include "tests/unit/fake_runtime.h"

namespace fake {

class Runtime::Box final : public form::PictureBox {
 public:
  explicit Box(Runtime& runtime) : runtime_(runtime) {}
  form::Status SetPicture(form::PictureRef picture) override {
    // An empty picture is recorded as -1.
    const int index = picture ? static_cast<const fake::Picture&>(*picture).index : -1;
    runtime_.log.push_back("show " + std::to_string(index));
    // The show is logged before the status check, so a failing show appears in log but never in
    // shown.
    if (runtime_.set_picture_status != form::Status::kOk) return runtime_.set_picture_status;
    runtime_.shown.push_back(index);
    return form::Status::kOk;
  }

 private:
  Runtime& runtime_;
};

class Runtime::Control final : public form::ImageControl {
 public:
  Control(Runtime& runtime, int number)
      : runtime_(runtime), number_(number), picture_(std::make_shared<fake::Picture>(number - 1)) {}
  form::PictureRef picture() override {
    runtime_.log.push_back("image " + std::to_string(number_));
    if (runtime_.failing_image == number_) form::Raise(form::ErrorCode::kBadPicture, "Image" + std::to_string(number_));
    return picture_;
  }

 private:
  Runtime& runtime_;
  int number_;
  form::PictureRef picture_;
};

Runtime::Runtime() : picture_box_(std::make_shared<Box>(*this)) {
  for (int number = 1; number <= 19; ++number) images_[number] = std::make_shared<Control>(*this, number);
}

std::shared_ptr<form::ImageControl> Runtime::Image(int number) { return images_.at(number); }

void Runtime::ProcessPendingEvents() {
  ++event_processing_calls;
  log.emplace_back("events");
  if (const auto it = script_.find(event_processing_calls); it != script_.end()) {
    for (auto& action : it->second) action();
  }
  // The actions run before the check, so input queued for the stopping call still reaches the
  // window.
  if (event_processing_calls == stop_at_call) throw RunStopped{};
}

void Runtime::CountedLoop(form::Value& counter, form::Value start, form::Value end, form::Value step) {
  log.emplace_back("loop");
  passes.push_back(form::CountEmptyLoop(counter, start, end, step));
}

form::Status Runtime::HideWindow() {
  log.emplace_back("hide");
  return hide_status;
}

void Runtime::End() {
  log.emplace_back("end");
  throw ProgramEnded{};
}

}  // namespace fake
