/*
 * Turns a Cairo RGB24 image surface into a JPEG file through libjpeg. writeJpeg opens the file and
 * builds a Compressor whose error handler throws instead of exiting. It sets the size, colour
 * space, quality and density, then repacks each row of 32-bit pixels into three-byte RGB samples
 * and hands libjpeg one scanline at a time. Both the FILE and the compressor are scope-owned. A
 * throw from libjpeg or from the flush check therefore releases both: the compressor goes first,
 * then the file closes.
 */
#include "jpeg_writer.h"

#include <jpeglib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace artwork {
namespace {

constexpr int kQuality = 92;
constexpr int kDotsPerInch = 96;
constexpr UINT8 kDensityUnitDotsPerInch = 1;
constexpr int kRgbComponents = 3;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Installed as error_exit, so a fatal libjpeg error becomes a C++ exception carrying libjpeg's own
// formatted message rather than ending the process.
[[noreturn]] void throwJpegError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  throw std::runtime_error(std::string("libjpeg: ") + message);
}

// Owns the compressor so that an error thrown mid-way still releases it.
class Compressor {
 public:
  // The error manager is hooked up before jpeg_create_compress, so an error during creation
  // already reaches throwJpegError.
  Compressor() {
    info_.err = jpeg_std_error(&errors_);
    errors_.error_exit = throwJpegError;
    jpeg_create_compress(&info_);
  }
  ~Compressor() { jpeg_destroy_compress(&info_); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  jpeg_compress_struct* operator->() { return &info_; }
  jpeg_compress_struct* get() { return &info_; }

 private:
  jpeg_error_mgr errors_{};
  jpeg_compress_struct info_{};
};

}  // namespace

void writeJpeg(cairo_surface_t* rgbSurface, const std::filesystem::path& file) {
  cairo_surface_flush(rgbSurface);
  const int width = cairo_image_surface_get_width(rgbSurface);
  const int height = cairo_image_surface_get_height(rgbSurface);
  const int stride = cairo_image_surface_get_stride(rgbSurface);
  const unsigned char* pixels = cairo_image_surface_get_data(rgbSurface);

  // Binary mode keeps the JPEG bytes unaltered.
  File out{std::fopen(file.c_str(), "wb")};
  if (!out) throw std::runtime_error("cannot write " + file.string());

  Compressor jpeg;
  jpeg_stdio_dest(jpeg.get(), out.get());
  jpeg->image_width = static_cast<JDIMENSION>(width);
  jpeg->image_height = static_cast<JDIMENSION>(height);
  jpeg->input_components = kRgbComponents;
  jpeg->in_color_space = JCS_RGB;
  // The defaults already give JFIF 1.01, YCbCr 4:2:0, two quantisation and four
  // Huffman tables, one sequential scan and no restart markers.
  jpeg_set_defaults(jpeg.get());
  // TRUE forces baseline-compatible quantisation tables, with every entry kept within 8 bits.
  jpeg_set_quality(jpeg.get(), kQuality, TRUE);
  // These follow jpeg_set_defaults because the defaults reset the density fields; unit 1 means
  // dots per inch in JFIF.
  jpeg->density_unit = kDensityUnitDotsPerInch;
  jpeg->X_density = kDotsPerInch;
  jpeg->Y_density = kDotsPerInch;
  // Without optimisation libjpeg keeps the standard Huffman tables rather than computing tables
  // per image.
  jpeg->optimize_coding = FALSE;
  jpeg_start_compress(jpeg.get(), TRUE);

  // Cairo keeps RGB24 as native-endian 32-bit words 0x00RRGGBB.
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * kRgbComponents);
  // jpeg_write_scanlines advances next_scanline by one per call, which ends the loop after the
  // last row.
  while (jpeg->next_scanline < jpeg->image_height) {
    const auto* words =
        reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(jpeg->next_scanline) * stride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = words[x];
      // For example, the word 0x00336699 yields the samples 0x33, 0x66 and 0x99.
      row[x * kRgbComponents + 0] = static_cast<JSAMPLE>((p >> 16) & 0xFF);
      row[x * kRgbComponents + 1] = static_cast<JSAMPLE>((p >> 8) & 0xFF);
      row[x * kRgbComponents + 2] = static_cast<JSAMPLE>(p & 0xFF);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(jpeg.get(), rows, 1);
  }
  // jpeg_finish_compress writes the end marker and empties libjpeg's buffer into the FILE; fflush
  // then reports any failed write as an error.
  jpeg_finish_compress(jpeg.get());
  if (std::fflush(out.get()) != 0) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace artwork
