/*
 * Draws one picture by index on a fresh surface: the panel index gets the text page, and every
 * other index an engine frame.
 */
#include "drawing.h"
#include "engine_model.h"

namespace artwork {

Surface renderPicture(int index) {
  Surface surface = makePictureSurface(kPictureWidth, kPictureHeight);
  const Context cr = makeContext(surface);
  if (index == kPanelIndex) {
    drawTextPanel(cr.get());
  } else {
    drawEngineFrame(cr.get(), index);
  }
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace artwork
