// Picture decoding into RGBA8 images: BMP, JPEG, TGA, DDS and PNG, chosen by the file's
// extension (letter case ignored). Damaged input gives an error value, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // RGBA8, rows from the top, Width * Height * 4 bytes
};

struct TPictureResult {
  std::shared_ptr<const TImage> Image;  // null on failure
  std::string Error;                    // why it failed; empty on success
  std::string Warning;                  // damage the decoder put up with; usually empty
  explicit operator bool() const { return Image != nullptr; }
};

enum class TPictureKind { Unknown, Bmp, Jpeg, Tga, Dds, Png };

TPictureKind PictureKindOfFile(const std::string& fileName);  // by extension
TPictureResult DecodePicture(TPictureKind kind, const uint8_t* data, size_t size);
// Finds the file as FindFileNoCase does. A picture decoded despite damage is reported in
// the warning log, naming the file.
TPictureResult LoadPicture(const std::string& fileName);

// Every pixel whose red, green and blue equal those of the top-left pixel gets alpha 0,
// every other pixel alpha 255.
void ApplyTopLeftTransparency(TImage& image);

// The next smaller mipmap level of RGBA8 pixels: each side halved (rounded down, at least
// 1), each pixel the rounded mean of the 2 x 2 pixels it covers, or of the 2 where a side
// is 1 pixel. A last odd row or column is left out, as the halved size leaves it no pixel
// of its own.
TImage HalfSizeImage(const uint8_t* rgba, int width, int height);
