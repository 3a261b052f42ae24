/*
 * Encodes a canvas as PNG, JPEG or TGA and writes plain strings to disk. Each picture starts as
 * the row-by-row bytes of ToRgba8(), four per pixel; the JPEG and TGA writers leave out the alpha
 * byte without blending it. Failures found here go to Fail(), which ends the program, so the
 * writers have no result to check.
 */
#include "ArtFiles.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& path) {
  std::fprintf(stderr, "gen-art: cannot write %s\n", path.c_str());
  std::exit(1);
}

struct TFileCloser {
  // A unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void WritePng(const TCanvas& canvas, const std::string& path) {
  std::vector<uint8_t> rgba = canvas.ToRgba8();
  if (!stbi_write_png(path.c_str(), canvas.Width(), canvas.Height(), 4, rgba.data(), canvas.Width() * 4))
    Fail(path);
}

void WriteJpeg(const TCanvas& canvas, const std::string& path, int quality) {
  std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) Fail(path);
  std::vector<uint8_t> rgba = canvas.ToRgba8();
  std::vector<uint8_t> row(size_t(canvas.Width()) * 3);
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // Set before jpeg_create_compress, which can already report errors through it; the standard
  // handler prints a message and exits.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file.get());
  info.image_width = JDIMENSION(canvas.Width());
  info.image_height = JDIMENSION(canvas.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so they come after it, and before the quality, whose
  // tables they would overwrite.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x)
      for (int k = 0; k < 3; ++k) row[size_t(x) * 3 + k] = rgba[(size_t(y) * canvas.Width() + x) * 4 + k];
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Flushes the remaining compressed data, so the file must still be open here.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
}

void WriteTga(const TCanvas& canvas, const std::string& path) {
  std::vector<uint8_t> rgba = canvas.ToRgba8();
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;  // uncompressed true colour
  // Sizes are 16-bit, low byte first: a width of 300 is stored as 44, 1.
  bytes[12] = uint8_t(canvas.Width() & 255), bytes[13] = uint8_t(canvas.Width() >> 8);
  bytes[14] = uint8_t(canvas.Height() & 255), bytes[15] = uint8_t(canvas.Height() >> 8);
  bytes[16] = 24;
  bytes[17] = 0x20;  // first row is the top row
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // TGA keeps its pixels in blue, green, red order.
    bytes.push_back(rgba[i + 2]);
    bytes.push_back(rgba[i + 1]);
    bytes.push_back(rgba[i]);
  }
  std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) Fail(path);
}

void WriteText(const std::string& text, const std::string& path) {
  std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) Fail(path);
}
