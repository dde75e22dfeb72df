// hydraulic-hybrid-artwork --out DIR [--contact-sheet FILE.png]
// Draws the viewer's 19 pictures as DIR/00.jpg .. DIR/18.jpg and its icon as
// DIR/icon_images.h.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contact_sheet.h"
#include "drawing.h"
#include "icon.h"
#include "jpeg_writer.h"

namespace {

constexpr const char* kUsage = "usage: hydraulic-hybrid-artwork --out DIR [--contact-sheet FILE.png]\n";

struct Options {
  std::filesystem::path out;
  std::optional<std::filesystem::path> contactSheet;
};

// Every option must be followed by a value, so a trailing flag fails. With "--out dir
// --contact-sheet", at i = 3 we get i + 1 = 4 >= argc, and the result is nullopt. A repeated
// option keeps its last value, and an unknown option or a missing --out also yields nullopt.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  bool haveOut = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    if (arg == "--out") {
      options.out = argv[++i];
      haveOut = true;
    } else if (arg == "--contact-sheet") {
      options.contactSheet = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!haveOut) return std::nullopt;
  return options;
}

// Zero-pads to two digits: index 7 becomes "07.jpg".
std::string pictureName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.jpg", index);
  return name;
}

// Binary mode writes the header text byte for byte; the flush check turns a failed write into an
// exception.
void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = parse(argc, argv);
  // Exit status 2 marks a usage error; status 1, below, marks a failure while drawing or writing.
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    std::filesystem::create_directories(options->out);
    // Every surface is kept until the end because the contact sheet, if requested, is built from
    // all of them after the loop.
    std::vector<artwork::Surface> pictures;
    for (int i = 0; i < artwork::kPictureCount; ++i) {
      pictures.push_back(artwork::renderPicture(i));
      artwork::writeJpeg(pictures.back().get(), options->out / pictureName(i));
    }
    writeText(options->out / "icon_images.h", artwork::iconHeader(artwork::iconImages()));
    if (options->contactSheet) artwork::writeContactSheet(pictures, *options->contactSheet);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hydraulic-hybrid-artwork: %s\n", e.what());
    return 1;
  }
  return 0;
}
