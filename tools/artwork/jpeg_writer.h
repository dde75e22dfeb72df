// Writes a drawn picture as a baseline JFIF file: 96 dpi, 4:2:0, standard Huffman
// tables, nothing but the markers the viewer's pictures are meant to carry.
#pragma once

#include <cairo.h>

#include <filesystem>

namespace artwork {

void writeJpeg(cairo_surface_t* rgbSurface, const std::filesystem::path& file);

}  // namespace artwork
