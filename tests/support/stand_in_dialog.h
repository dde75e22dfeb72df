// A dialog program that a message box might fall back to, first on PATH in
// place of whichever one the machine holds: it says so on stderr, as a real
// one does when it finds no display, and leaves a mark.
#pragma once

#include <string>

namespace support {

class StandInDialog {
 public:
  // Throws std::runtime_error when it cannot be set up.
  StandInDialog();
  StandInDialog(const StandInDialog&) = delete;
  StandInDialog& operator=(const StandInDialog&) = delete;
  ~StandInDialog();

  // PATH with the stand-in's folder first.
  std::string Path() const;
  bool Ran() const;

 private:
  std::string bin_;
  std::string mark_;
};

}  // namespace support
