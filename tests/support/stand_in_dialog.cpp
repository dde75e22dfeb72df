/*
 * Sets up a private folder holding a shell script named zenity that prints a no-display message on
 * stderr and touches a mark file. Path puts that folder ahead of the current PATH, and Ran tells
 * whether the mark exists. The destructor removes the mark, then the script, then the folder,
 * which rmdir needs to be empty.
 */
#include "tests/support/stand_in_dialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace support {

namespace {

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/";
}

}  // namespace

StandInDialog::StandInDialog() {
  std::string folder = TempDir() + "stand-in-dialog-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so each object gets a folder of its own.
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("cannot make a folder for the stand-in dialog");
  bin_ = folder;
  mark_ = bin_ + "/ran";
  const std::string program = bin_ + "/zenity";
  std::ofstream(program) << "#!/bin/sh\necho 'zenity: cannot open display' >&2\ntouch '" << mark_ << "'\n";
  if (chmod(program.c_str(), 0700) != 0) throw std::runtime_error("cannot make the stand-in dialog runnable");
}

StandInDialog::~StandInDialog() {
  std::remove(mark_.c_str());
  std::remove((bin_ + "/zenity").c_str());
  rmdir(bin_.c_str());
}

std::string StandInDialog::Path() const {
  const char* path = std::getenv("PATH");
  return bin_ + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

bool StandInDialog::Ran() const { return access(mark_.c_str(), F_OK) == 0; }

}  // namespace support
