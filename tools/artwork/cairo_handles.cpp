/*
 * Creates the owning Cairo surface and context handles and turns any failed creation into a
 * std::runtime_error. Each context from makeContext draws onto the surface it was given.
 */
#include "cairo_handles.h"

#include <stdexcept>

namespace artwork {

Surface makePictureSurface(int width, int height) {
  Surface surface{cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)};
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot create a drawing surface");
  }
  return surface;
}

Context makeContext(const Surface& surface) {
  Context cr{cairo_create(surface.get())};
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot create a drawing context");
  }
  return cr;
}

}  // namespace artwork
