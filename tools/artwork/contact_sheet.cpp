/*
 * Lays out the rendered pictures at half size in a grid four columns wide, each cell under a
 * caption, and writes the grid to a PNG file. Pictures are placed in vector order, so index i
 * lands in row i / 4 and column i % 4. Indexes below kFrameCount are captioned as frames, the rest
 * as panels. A failed write throws std::runtime_error.
 */
#include "contact_sheet.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "colours.h"
#include "engine_model.h"
#include "text.h"

namespace artwork {
namespace {

constexpr int kColumns = 4;
constexpr double kScale = 0.5;
constexpr int kGap = 10;
constexpr int kCaptionHeight = 18;
constexpr Colour kSheetBackground = rgb(48, 48, 52);
constexpr Colour kSheetCaption = rgb(230, 230, 230);

}  // namespace

void writeContactSheet(const std::vector<Surface>& pictures, const std::filesystem::path& file) {
  const int cellWidth = static_cast<int>(std::lround(kPictureWidth * kScale));
  const int cellHeight = static_cast<int>(std::lround(kPictureHeight * kScale));
  const int count = static_cast<int>(pictures.size());
  // Rounds up, so 19 pictures give (19 + 3) / 4 = 5 rows, the last holding three.
  const int rows = (count + kColumns - 1) / kColumns;
  // A gap sits before every column and after the last, so four columns need five gaps.
  const int width = kColumns * cellWidth + (kColumns + 1) * kGap;
  const int height = rows * (cellHeight + kCaptionHeight) + (rows + 1) * kGap;

  Surface sheet = makePictureSurface(width, height);
  const Context cr = makeContext(sheet);
  setColour(cr.get(), kSheetBackground);
  cairo_paint(cr.get());
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    const double x = kGap + column * (cellWidth + kGap);
    const double y = kGap + row * (cellHeight + kCaptionHeight + kGap);
    setColour(cr.get(), kSheetCaption);
    drawText(cr.get(), (i < kFrameCount ? "frame " : "panel ") + std::to_string(i), x, y, {.sizePx = 13});
    cairo_save(cr.get());
    // Translating before scaling keeps the offset in sheet pixels while the picture itself is
    // drawn at kScale; save and restore undo both for the next cell.
    cairo_translate(cr.get(), x, y + kCaptionHeight);
    cairo_scale(cr.get(), kScale, kScale);
    cairo_set_source_surface(cr.get(), pictures[static_cast<std::size_t>(i)].get(), 0, 0);
    cairo_paint(cr.get());
    cairo_restore(cr.get());
  }
  cairo_surface_flush(sheet.get());
  if (cairo_surface_write_to_png(sheet.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace artwork
